/*
 * Checks the catalogue of cleaning records that homeCatalogue builds for a given home folder. Some
 * tests pass made-up homes such as /home/u and /h and compare only ids, flags, texts and paths;
 * others build a temporary tree and run the records' finders or Scanner::measureCategory on it.
 * Small helpers pick records out of the list and unwrap their variant kind, which is either
 * ContentsKind, with paths and exclusions, or EntriesKind, with a finder closure. The last test
 * joins the two sides: it plants files in the listed folders and checks that the records share
 * them out without overlap.
 */
#include "model/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// The flag comes as a pointer to member, so one loop serves advancedOnly, caution, needsAdmin and
// defaultOn. Ids keep the order of the list, which the exact vector comparisons below rely on.
std::vector<std::string> idsWhere(const std::vector<CleanCategory>& list, bool CleanCategory::*flag) {
    std::vector<std::string> ids;
    for (const CleanCategory& c : list)
        if (c.*flag) ids.push_back(c.id);
    return ids;
}

// std::get throws std::bad_variant_access when the record holds another kind, so callers pass a
// record known to be ContentsKind or test it with holds_alternative first.
const ContentsKind& contents(const CleanCategory& c) { return std::get<ContentsKind>(c.kind); }

// Returns a reference into list, so the list must outlive it. A caller that passes a temporary
// list has to copy the record within the same statement. An unknown id throws, which gtest reports
// as a failure of the calling test.
const CleanCategory& byId(const std::vector<CleanCategory>& list, std::string_view id) {
    for (const CleanCategory& c : list)
        if (c.id == id) return c;
    throw std::runtime_error("no category " + std::string(id));
}

TEST(HomeCatalogue, RecordsInCatalogueOrder) {
    const auto list = homeCatalogue("/home/u");
    std::vector<std::string> ids;
    std::vector<CategoryGroup> groups;
    for (const CleanCategory& c : list) {
        ids.push_back(c.id);
        // A run of equal groups collapses to one entry. A group that came back after another one
        // would be listed twice and fail the comparison, so this also checks that the records of a
        // group stand together.
        if (groups.empty() || groups.back() != c.group) groups.push_back(c.group);
    }
    EXPECT_EQ(ids,
              (std::vector<std::string>{
                  "derived",  "devicesupport", "archives",     "xcodecaches", "simcaches",     "swiftpm", "gradle",
                  "android",  "dotcache",      "buildfolders", "npm",         "brew",          "pip",     "usercaches",
                  "browsers", "electron",      "installers",   "iosbackups",  "maildownloads", "logs",    "trash"}));
    EXPECT_EQ(groups,
              (std::vector<CategoryGroup>{CategoryGroup::xcode, CategoryGroup::devTools, CategoryGroup::system}));
    EXPECT_EQ(
        idsWhere(list, &CleanCategory::advancedOnly),
        (std::vector<std::string>{"swiftpm", "android", "buildfolders", "installers", "iosbackups", "maildownloads"}));
    EXPECT_EQ(idsWhere(list, &CleanCategory::caution),
              (std::vector<std::string>{"archives", "android", "buildfolders", "installers", "iosbackups"}));
    EXPECT_TRUE(idsWhere(list, &CleanCategory::needsAdmin).empty());
    // Only the number is pinned: 16 of the 21 records have the flag set, and a swap between two
    // records would not show here.
    EXPECT_EQ(idsWhere(list, &CleanCategory::defaultOn).size(), 16u);
}

TEST(HomeCatalogue, EveryPathLiesInTheGivenHome) {
    for (const CleanCategory& c : homeCatalogue("/home/u")) {
        // Holds pointers so that one loop below can check either kind. They point into c, which
        // lives for the whole iteration.
        std::vector<const std::vector<fs::path>*> lists;
        if (const auto* k = std::get_if<ContentsKind>(&c.kind)) {
            EXPECT_FALSE(k->paths.empty()) << c.id;
            lists = {&k->paths, &k->excluding};
        } else {
            const auto* e = std::get_if<EntriesKind>(&c.kind);
            // A record that is not ContentsKind must be EntriesKind. ASSERT_NE leaves the test on
            // null, before e is dereferenced.
            ASSERT_NE(e, nullptr) << c.id;
            EXPECT_FALSE(e->reveal.empty()) << c.id;
            lists = {&e->reveal};
        }
        // The prefix ends in a slash, so neither the home itself nor a sibling such as /home/u2
        // would pass.
        for (const auto* list : lists)
            for (const fs::path& p : *list) EXPECT_TRUE(p.string().starts_with("/home/u/")) << c.id << " " << p;
    }
}

// The expected fields of one EntriesKind record. The paths in reveal and foundItem are relative,
// because the two tests apply them to different homes through test::under.
struct FinderRecordCase {
    const char* id;
    CategoryGroup group;
    const char* name;
    const char* symbol;
    bool defaultOn, caution, advancedOnly;
    const char* detail;
    std::vector<std::string> reveal;
    const char* foundItem;  // what its finder returns in the shared fixture home below
};

// gtest finds this by argument-dependent lookup and prints the id on a failure instead of the
// bytes of the struct.
void PrintTo(const FinderRecordCase& c, std::ostream* os) { *os << c.id; }

class FinderRecord : public ::testing::TestWithParam<FinderRecordCase> {};

TEST_P(FinderRecord, FieldsAndTextsAsDesigned) {
    const FinderRecordCase& r = GetParam();
    // The list is a temporary that ends with this statement, so the record is copied; a reference
    // from byId would dangle on the next line.
    const CleanCategory c = byId(homeCatalogue("/h"), r.id);
    EXPECT_EQ(c.group, r.group);
    EXPECT_EQ(c.name, r.name);
    EXPECT_EQ(c.symbol, r.symbol);
    EXPECT_EQ(c.detail, r.detail);
    EXPECT_EQ(c.defaultOn, r.defaultOn);
    EXPECT_EQ(c.caution, r.caution);
    EXPECT_EQ(c.advancedOnly, r.advancedOnly);
    EXPECT_FALSE(c.needsAdmin);
    ASSERT_TRUE(std::holds_alternative<EntriesKind>(c.kind));
    EXPECT_EQ(std::get<EntriesKind>(c.kind).reveal, test::under("/h", r.reveal));
}

// Each record's closure runs its own finder on the home it was built for, after both the list and
// the path it was built from are gone.
TEST_P(FinderRecord, FindsItsOwnItemsInItsHome) {
    TempDir home;
    // One tree holds an item for each of the four finders, so a finder that strayed into another's
    // folder would return more than its own item and fail. The plus in Application+Support stands
    // for a space, as the expected path of the electron case shows.
    test::buildTree(home.path(), {"d Desktop/app/node_modules", "f Library/Caches/Mozilla/x 10",
                                  "f Library/Application+Support/Slack/Cache/x 10", "f Downloads/a.dmg 10"});
    const CleanCategory c = byId(homeCatalogue(fs::path(home.path().string())), GetParam().id);
    const auto& find = std::get<EntriesKind>(c.kind).find;
    ASSERT_TRUE(find);
    EXPECT_EQ(find(), test::under(home.path(), {GetParam().foundItem}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, FinderRecord, ::testing::Values(
    FinderRecordCase{"buildfolders", CategoryGroup::devTools, "Project Build Folders", "folder.fill.badge.minus",
        false, true, true,
        "node_modules, Pods, .build, .venv, __pycache__, .next and Gradle/Cargo build output inside your project "
        "folders. Reinstall or rebuild to get them back.",
        {"Documents", "Desktop"}, "Desktop/app/node_modules"},
    FinderRecordCase{"browsers", CategoryGroup::system, "Browser Caches", "safari.fill", true, false, false,
        "Cached pages, images and scripts kept by Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and Vivaldi. "
        "Sites reload fresh; logins and bookmarks stay. Best with browsers closed.",
        {"Library/Caches"}, "Library/Caches/Mozilla/x"},
    FinderRecordCase{"electron", CategoryGroup::system, "App Caches (Electron)", "app.badge.fill", true, false, false,
        "Cache, Code Cache and GPU cache folders kept by apps like Claude, Slack, Discord, VS Code and Cursor.",
        {"Library/Application Support"}, "Library/Application Support/Slack/Cache/x"},
    FinderRecordCase{"installers", CategoryGroup::system, "Installers in Downloads", "arrow.down.doc.fill",
        false, true, true,
        "Disk images, packages, archives and app installers (.dmg .pkg .zip .xip .ipa .apk .iso) sitting in "
        "Downloads.",
        {"Downloads"}, "Downloads/a.dmg"}),
    [](const auto& info) { return std::string(info.param.id); });
// clang-format on

TEST(HomeCatalogue, UserCachesExcludeDeveloperThenBrowserCaches) {
    const auto list = homeCatalogue("/h");
    const auto& excluding = contents(byId(list, "usercaches")).excluding;
    // ASSERT rather than EXPECT, so that a list of another length ends the test before the
    // indexing below. Indices 0 to 5 hold the developer caches, checked at the first and last, and
    // browserCachePaths follows from index 6 in its own order.
    ASSERT_EQ(excluding.size(), 22u);
    EXPECT_EQ(excluding[0], fs::path("/h/Library/Caches/com.apple.dt.Xcode"));
    EXPECT_EQ(excluding[5], fs::path("/h/Library/Caches/org.swift.swiftpm"));
    for (size_t i = 0; i < browserCachePaths.size(); ++i)
        EXPECT_EQ(excluding[6 + i], fs::path("/h") / browserCachePaths[i]);
}

TEST(HomeCatalogue, EmDashesInDetails) {
    const auto list = homeCatalogue("/h");
    // The words on both sides are part of the search, so the dash must stand at that place with
    // one space on each side; a hyphen there would give npos.
    EXPECT_NE(byId(list, "dotcache").detail.find("tools \u2014 Codex"), std::string::npos);
    EXPECT_NE(byId(list, "npm").detail.find("Safe \u2014 every"), std::string::npos);
}

TEST(HomeCatalogue, SharedCatalogueIsBuiltOnceForTheRealHome) {
    // Equal addresses show that the overload without arguments hands out one shared list instead
    // of building a new one on each call.
    EXPECT_EQ(&homeCatalogue(), &homeCatalogue());
    EXPECT_EQ(homeCatalogue().size(), homeCatalogue("/x").size());
    EXPECT_EQ(allCategories().size(), homeCatalogue().size());
}

TEST(HomeCatalogue, EmptyHomeMeasuresZeroEverywhere) {
    TempDir home;
    // The temporary home is empty, so the folders the records name are missing. That must measure
    // as zero.
    for (const CleanCategory& c : homeCatalogue(home.path()))
        EXPECT_EQ(Scanner::measureCategory(c), (Measurement{0, 0})) << c.id;
}

// A file planted in every folder and exclusion of the catalogue is counted by exactly one record,
// and the record that owns it is the one the exclusions leave it to.
TEST(HomeCatalogue, EveryFileBelongsToOneRecord) {
    TempDir home;
    const auto list = homeCatalogue(home.path());
    // A set, because a path can be listed by one record and excluded by another. Writing it twice
    // leaves one file, and the expected total must count it once.
    std::set<fs::path> planted;
    for (const CleanCategory& c : list) {
        // EntriesKind records have no paths to plant in. The browsers record still gets its files,
        // because its cache folders are among the exclusions of usercaches.
        if (!std::holds_alternative<ContentsKind>(c.kind)) continue;
        for (const auto* paths : {&contents(c).paths, &contents(c).excluding})
            for (const fs::path& p : *paths) {
                test::writeFile(p / "planted.bin", 5000);
                planted.insert(p / "planted.bin");
            }
    }
    test::writeFile(home / "Library/Caches/Google/Other/x.bin", 5000);  // not a browser cache

    std::map<std::string, std::int64_t> items;
    std::int64_t total = 0;
    for (const CleanCategory& c : list) {
        items[c.id] = Scanner::measureCategory(c).items;
        total += items[c.id];
    }
    // One item for each planted file plus the one in Google/Other. A file counted twice or missed
    // shifts the sum, and the counts below show which record is off.
    EXPECT_EQ(total, std::int64_t(planted.size()) + 1);
    EXPECT_EQ(items["brew"], 1);
    EXPECT_EQ(items["npm"], 4);        // including .cache/yarn
    EXPECT_EQ(items["dotcache"], 1);   // its own file; .cache/yarn is not its own
    EXPECT_EQ(items["simcaches"], 2);  // including Library/Logs/CoreSimulator
    EXPECT_EQ(items["logs"], 1);
    EXPECT_EQ(items["usercaches"], 2);  // its own file and Google/Other
    EXPECT_EQ(items["browsers"], std::int64_t(browserCachePaths.size()));
}

}  // namespace
}  // namespace vastrel
