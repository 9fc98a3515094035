#include "model/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

std::vector<std::string> idsWhere(const std::vector<CleanCategory>& list, bool CleanCategory::*flag) {
    std::vector<std::string> ids;
    for (const CleanCategory& c : list)
        if (c.*flag) ids.push_back(c.id);
    return ids;
}

const ContentsKind& contents(const CleanCategory& c) { return std::get<ContentsKind>(c.kind); }

const CleanCategory& byId(const std::vector<CleanCategory>& list, std::string_view id) {
    for (const CleanCategory& c : list)
        if (c.id == id) return c;
    throw std::runtime_error("no category " + std::string(id));
}

TEST(HomeCatalogue, FolderRecordsInCatalogueOrder) {
    const auto list = homeCatalogue("/home/u");
    std::vector<std::string> ids;
    std::vector<CategoryGroup> groups;
    for (const CleanCategory& c : list) {
        ids.push_back(c.id);
        if (groups.empty() || groups.back() != c.group) groups.push_back(c.group);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"derived", "devicesupport", "archives", "xcodecaches", "simcaches",
                                             "swiftpm", "gradle", "android", "dotcache", "npm", "brew", "pip",
                                             "usercaches", "iosbackups", "maildownloads", "logs", "trash"}));
    EXPECT_EQ(groups,
              (std::vector<CategoryGroup>{CategoryGroup::xcode, CategoryGroup::devTools, CategoryGroup::system}));
    EXPECT_EQ(idsWhere(list, &CleanCategory::advancedOnly),
              (std::vector<std::string>{"swiftpm", "android", "iosbackups", "maildownloads"}));
    EXPECT_EQ(idsWhere(list, &CleanCategory::caution), (std::vector<std::string>{"archives", "android", "iosbackups"}));
    EXPECT_TRUE(idsWhere(list, &CleanCategory::needsAdmin).empty());
    EXPECT_EQ(idsWhere(list, &CleanCategory::defaultOn).size(), 14u);
}

TEST(HomeCatalogue, EveryPathLiesInTheGivenHome) {
    for (const CleanCategory& c : homeCatalogue("/home/u")) {
        ASSERT_TRUE(std::holds_alternative<ContentsKind>(c.kind)) << c.id;
        EXPECT_FALSE(contents(c).paths.empty()) << c.id;
        for (const auto* list : {&contents(c).paths, &contents(c).excluding})
            for (const fs::path& p : *list) EXPECT_TRUE(p.string().starts_with("/home/u/")) << c.id << " " << p;
    }
}

TEST(HomeCatalogue, UserCachesExcludeDeveloperThenBrowserCaches) {
    const auto list = homeCatalogue("/h");
    const auto& excluding = contents(byId(list, "usercaches")).excluding;
    ASSERT_EQ(excluding.size(), 22u);
    EXPECT_EQ(excluding[0], fs::path("/h/Library/Caches/com.apple.dt.Xcode"));
    EXPECT_EQ(excluding[5], fs::path("/h/Library/Caches/org.swift.swiftpm"));
    for (size_t i = 0; i < browserCachePaths.size(); ++i)
        EXPECT_EQ(excluding[6 + i], fs::path("/h") / browserCachePaths[i]);
}

TEST(HomeCatalogue, EmDashesInDetails) {
    const auto list = homeCatalogue("/h");
    EXPECT_NE(byId(list, "dotcache").detail.find("tools \u2014 Codex"), std::string::npos);
    EXPECT_NE(byId(list, "npm").detail.find("Safe \u2014 every"), std::string::npos);
}

TEST(HomeCatalogue, SharedCatalogueIsBuiltOnceForTheRealHome) {
    EXPECT_EQ(&homeCatalogue(), &homeCatalogue());
    EXPECT_EQ(homeCatalogue().size(), homeCatalogue("/x").size());
    EXPECT_EQ(allCategories().size(), homeCatalogue().size());
}

TEST(HomeCatalogue, EmptyHomeMeasuresZeroEverywhere) {
    TempDir home;
    for (const CleanCategory& c : homeCatalogue(home.path()))
        EXPECT_EQ(Scanner::measureCategory(c), (Measurement{0, 0})) << c.id;
}

// A file planted in every folder and exclusion of the catalogue is counted by exactly one record,
// and the record that owns it is the one the exclusions leave it to.
TEST(HomeCatalogue, EveryFileBelongsToOneRecord) {
    TempDir home;
    const auto list = homeCatalogue(home.path());
    std::set<fs::path> planted;
    for (const CleanCategory& c : list)
        for (const auto* paths : {&contents(c).paths, &contents(c).excluding})
            for (const fs::path& p : *paths) {
                test::writeFile(p / "planted.bin", 5000);
                planted.insert(p / "planted.bin");
            }
    test::writeFile(home / "Library/Caches/Google/Other/x.bin", 5000);  // not a browser cache

    std::map<std::string, std::int64_t> items;
    std::int64_t total = 0;
    for (const CleanCategory& c : list) {
        items[c.id] = Scanner::measureCategory(c).items;
        total += items[c.id];
    }
    // Browser caches belong to a record that joins later; nothing else is left unowned or counted twice.
    EXPECT_EQ(total, std::int64_t(planted.size()) - std::int64_t(browserCachePaths.size()) + 1);
    EXPECT_EQ(items["brew"], 1);
    EXPECT_EQ(items["npm"], 4);        // including .cache/yarn
    EXPECT_EQ(items["dotcache"], 1);   // its own file; .cache/yarn is not its own
    EXPECT_EQ(items["simcaches"], 2);  // including Library/Logs/CoreSimulator
    EXPECT_EQ(items["logs"], 1);
    EXPECT_EQ(items["usercaches"], 2);  // its own file and Google/Other
}

}  // namespace
}  // namespace vastrel
