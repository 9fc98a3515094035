// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "catalogue/catalogue.h"
#include "cli/cli.h"
#include "support/fixture.h"

// The --json outputs are an interface scripts depend on: these pin their field names and types.
// Fields may be added later; none may be renamed, retyped or dropped.
namespace vastrel {
namespace {

using json = nlohmann::json;

// The JSON types a field can be pinned to. A new enumerator needs its own case in isKind, or it
// falls through to false there and every field declared with it fails.
enum class Kind { string, integer, boolean, null, array, object };

struct Field {
    std::string name;
    Kind kind;
    // Two-value initialisers such as {"id", Kind::string} therefore mean a mandatory field. False
    // only permits absence: when the field is present its type is still checked.
    bool required = true;
};
using Shape = std::vector<Field>;

bool isKind(const json& value, Kind kind) {
    switch (kind) {
        case Kind::string: return value.is_string();
        // True for signed and unsigned integers but not for floating point, so 4096 passes and
        // 4096.0 fails.
        case Kind::integer: return value.is_number_integer();
        case Kind::boolean: return value.is_boolean();
        case Kind::null: return value.is_null();
        case Kind::array: return value.is_array();
        case Kind::object: return value.is_object();
    }
    return false;
}

// Every field of `shape` is there (unless optional) with its type, and nothing else is.
void expectShape(const json& object, const Shape& shape, const std::string& where) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(object.is_object()) << where << ": " << object.dump();
    for (const Field& field : shape) {
        if (!object.contains(field.name)) {
            EXPECT_FALSE(field.required) << where << " lacks \"" << field.name << "\": " << object.dump();
            continue;
        }
        EXPECT_TRUE(isKind(object.at(field.name), field.kind)) << where << ".\"" << field.name << "\" has the wrong type: "
                                                                << object.dump();
    }
    for (const auto& [key, value] : object.items()) {
        // The init-capture gives the structured binding a plain name, as not every compiler lets a
        // lambda capture a binding directly.
        const bool known = std::any_of(shape.begin(), shape.end(), [&key = key](const Field& f) { return f.name == key; });
        EXPECT_TRUE(known) << where << " has an unexpected field \"" << key << "\": " << object.dump();
    }
}

// Returns a value, so only EXPECT works in here: ASSERT needs a void function. A wrong status is
// recorded and the output is parsed regardless.
json runJson(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, int status = 0) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::run(args, categories, {out, err, false}), status) << err.str();
    // Throws unless standard output is exactly one JSON document, so a stray message printed there
    // fails the test too.
    json parsed = json::parse(out.str());
    EXPECT_TRUE(parsed.is_array()) << out.str();
    return parsed;
}

const Shape kListCategory{{"id", Kind::string},           {"group", Kind::string},
                          {"name", Kind::string},         {"detail", Kind::string},
                          {"caution", Kind::boolean},     {"advancedOnly", Kind::boolean},
                          {"needsAdmin", Kind::boolean},  {"linuxLocations", Kind::boolean}};
// Present only when some folder could not be read: {"unreadableFolders": N, "first": [paths]}.
const Field kIncomplete{"incomplete", Kind::object, false};
// Checked by a separate expectShape call, which looks at one level only and does not descend into
// nested objects or arrays.
const Shape kIncompleteShape{{"unreadableFolders", Kind::integer}, {"first", Kind::array}};
const Field kNotFollowed{"notFollowed", Kind::array, false};
// Present only when a tool or process uses some of it: [{"path", "tool", "pid"}], pid null when unknown.
const Field kInUse{"inUse", Kind::array, false};
// Copies the Field constants, so they must stay defined above: objects at namespace scope are
// initialised from top to bottom within a file.
const Shape kScanMeasured{
    {"id", Kind::string}, {"bytes", Kind::integer}, {"items", Kind::integer}, kIncomplete, kNotFollowed, kInUse};
// "inUseBy" only when the tool that owns it holds its lock.
const Shape kScanFailed{{"id", Kind::string},
                        {"bytes", Kind::null},
                        {"items", Kind::null},
                        {"failure", Kind::string},
                        {"inUseBy", Kind::string, false},
                        kInUse};
// Here "items" is the array of entries, while in a scan the same name holds their count.
const Shape kPreviewCategory{
    {"id", Kind::string}, {"bytes", Kind::integer}, {"items", Kind::array}, kIncomplete, kNotFollowed, kInUse};
const Shape kPreviewItem{{"path", Kind::string}, {"bytes", Kind::integer}, {"pathBytes", Kind::string, false}};

TEST(JsonSchema, ListGivesEveryCategoryWithItsFlags) {
    const std::vector<CleanCategory> categories = homeCatalogue("/nonexistent");
    const json list = runJson({"list", "--json"}, categories);
    // Compared with the catalogue's own filter instead of a fixed number, so new categories do not
    // break the test.
    ASSERT_EQ(list.size(), onlyThoseHere(categories).size());
    const json all = runJson({"list", "--all", "--json"}, categories);
    ASSERT_EQ(all.size(), categories.size());
    // The "?" fallback keeps the label buildable when "id" is missing, leaving expectShape to
    // report it.
    for (const json& category : all) expectShape(category, kListCategory, "list[" + category.value("id", "?") + "]");
}

TEST(JsonSchema, ScanGivesFiguresOrTheFailure) {
    // Captures by value because the returned callable outlives the parameter m.
    auto measured = [](Measurement m) { return [m] { return m; }; };
    const std::vector<CleanCategory> categories{
        {.id = "whole", .name = "Whole", .kind = CustomKind{{}, measured({4096, 2}), {}}},
        {.id = "cut", .name = "Cut Short", .kind = CustomKind{{}, measured({1024, 1, "Too many open files"}), {}}},
        {.id = "part",
         .name = "Part",
         .kind = CustomKind{{}, measured({1024, 1, std::nullopt, 5, {"/a", "/b", "/c"}}), {}}},
        {.id = "busy",
         .name = "Busy",
         .kind = CustomKind{{}, measured({.failure = "In use by apt \u2014 try again when it finishes", .inUseBy = "apt"}),
                            {}}}};
    // "cut" and "busy" fail, hence status 1, yet the array must still hold all four in the order
    // given.
    const json scan = runJson({"scan", "--json"}, categories, 1);
    ASSERT_EQ(scan.size(), 4u);
    expectShape(scan.at(0), kScanMeasured, "scan[whole]");
    expectShape(scan.at(1), kScanFailed, "scan[cut]");
    expectShape(scan.at(2), kScanMeasured, "scan[part]");
    // The shape lists "incomplete" as optional and would pass without it, so its presence is
    // demanded here.
    ASSERT_TRUE(scan.at(2).contains("incomplete")) << scan.dump();
    expectShape(scan.at(2).at("incomplete"), kIncompleteShape, "scan[part].incomplete");
    expectShape(scan.at(3), kScanFailed, "scan[busy]");
    EXPECT_EQ(scan.at(3).at("inUseBy"), "apt");
}

TEST(JsonSchema, PreviewGivesCategoriesWithTheirItems) {
    test::TempDir home;
    test::writeFile(home / ".local/share/Trash/files/plain name", 1000);
    test::writeFile(home / ".local/share/Trash/files/latin\xE9", 1000);  // not UTF-8: the exact bytes come as pathBytes
    const json preview = runJson({"preview", "trash", "--json"}, homeCatalogue(home.path()));
    ASSERT_EQ(preview.size(), 1u);
    expectShape(preview.at(0), kPreviewCategory, "preview[trash]");
    const json& items = preview.at(0).at("items");
    ASSERT_EQ(items.size(), 2u) << preview.dump();
    int withBytes = 0;
    for (const json& item : items) {
        expectShape(item, kPreviewItem, "preview[trash].items");
        // Adds 1 for an item with the field and 0 otherwise. Being optional in the shape, it would
        // pass on both items or neither; the total of 1 rules that out.
        withBytes += item.contains("pathBytes");
    }
    EXPECT_EQ(withBytes, 1) << items.dump();
}

}  // namespace
}  // namespace vastrel
