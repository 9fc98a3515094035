// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "catalogue/linux_locations.h"
#include "catalogue/user_rules.h"
#include "engine/delete.h"
#include "engine/finders.h"
#include "engine/measure.h"
#include "macos/records.h"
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

// The records as designed, in macOS's words and groups; the Linux words come from the platform table.
std::vector<CleanCategory> asDesigned(const fs::path& home) {
    return homeCatalogue(home, Scanner::simctlPath(), platform::baseFolders(home), Platform::macOS);
}

TEST(HomeCatalogue, RecordsInCatalogueOrder) {
    const auto list = asDesigned("/home/u");
    std::vector<std::string> ids;
    std::vector<CategoryGroup> groups;
    for (const CleanCategory& c : list) {
        ids.push_back(c.id);
        if (groups.empty() || groups.back() != c.group) groups.push_back(c.group);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "derived",      "devicesupport", "archives",   "xcodecaches",   "simcaches",  "unavailablesims",
                       "eraseallsims", "runtimes",      "swiftpm",    "gradle",        "android",    "dotcache",
                       "buildfolders", "npm",           "brew",       "pip",           "usercaches", "browsers",
                       "electron",     "installers",    "iosbackups", "maildownloads", "logs",       "trash"}));
    EXPECT_EQ(groups,
              (std::vector<CategoryGroup>{CategoryGroup::xcode, CategoryGroup::devTools, CategoryGroup::system}));
    EXPECT_EQ(idsWhere(list, &CleanCategory::advancedOnly),
              (std::vector<std::string>{"eraseallsims", "runtimes", "swiftpm", "android", "buildfolders", "installers",
                                        "iosbackups", "maildownloads"}));
    EXPECT_EQ(idsWhere(list, &CleanCategory::caution),
              (std::vector<std::string>{"archives", "eraseallsims", "runtimes", "android", "buildfolders", "installers",
                                        "iosbackups"}));
    EXPECT_TRUE(idsWhere(list, &CleanCategory::needsAdmin).empty());
    EXPECT_EQ(idsWhere(list, &CleanCategory::defaultOn).size(), 17u);
}

// All but the runtimes record, whose runtimes live on the system's volumes.
TEST(HomeCatalogue, EveryPathLiesInTheGivenHome) {
    for (const CleanCategory& c : asDesigned("/home/u")) {
        std::vector<const std::vector<fs::path>*> lists;
        if (const auto* k = std::get_if<ContentsKind>(&c.kind)) {
            EXPECT_FALSE(k->paths.empty()) << c.id;
            lists = {&k->paths, &k->excluding};
        } else if (const auto* e = std::get_if<EntriesKind>(&c.kind)) {
            EXPECT_FALSE(e->reveal.empty()) << c.id;
            lists = {&e->reveal};
        } else {
            const auto& custom = std::get<CustomKind>(c.kind);
            EXPECT_FALSE(custom.reveal.empty()) << c.id;
            if (c.id != "runtimes") lists = {&custom.reveal};
        }
        for (const auto* list : lists)
            for (const fs::path& p : *list) EXPECT_TRUE(p.string().starts_with("/home/u/")) << c.id << " " << p;
    }
}

struct RecordCase {
    const char* id;
    CategoryGroup group;
    const char* name;
    const char* symbol;
    bool defaultOn, caution, advancedOnly;
    const char* detail;
    std::vector<std::string> reveal;  // relative to the home unless absolute
    // Finder records: what the finder returns in the shared fixture home below. The others are custom kinds.
    const char* foundItem = nullptr;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.id; }

template <typename Kind>
const std::vector<fs::path>* revealOf(const CleanCategory& c) {
    const auto* kind = std::get_if<Kind>(&c.kind);
    return kind ? &kind->reveal : nullptr;
}

class CatalogueRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CatalogueRecord, FieldsAndTextsAsDesigned) {
    const RecordCase& r = GetParam();
    const CleanCategory c = byId(asDesigned("/h"), r.id);
    EXPECT_EQ(c.group, r.group);
    EXPECT_EQ(c.name, r.name);
    EXPECT_EQ(c.symbol, r.symbol);
    EXPECT_EQ(c.detail, r.detail);
    EXPECT_EQ(c.defaultOn, r.defaultOn);
    EXPECT_EQ(c.caution, r.caution);
    EXPECT_EQ(c.advancedOnly, r.advancedOnly);
    EXPECT_FALSE(c.needsAdmin);
    const std::vector<fs::path>* reveal = r.foundItem ? revealOf<EntriesKind>(c) : revealOf<CustomKind>(c);
    ASSERT_NE(reveal, nullptr) << "another kind";
    std::vector<fs::path> expected;
    for (const std::string& p : r.reveal) expected.push_back(p.starts_with('/') ? fs::path(p) : fs::path("/h") / p);
    EXPECT_EQ(*reveal, expected);
}

class FinderRecord : public CatalogueRecord {};

// Each record's closure runs its own finder on the home it was built for, after both the list and
// the path it was built from are gone.
TEST_P(FinderRecord, FindsItsOwnItemsInItsHome) {
    TempDir home;
    test::buildTree(home.path(), {"d Desktop/app/node_modules", "f Library/Caches/Mozilla/x 10",
                                  "f Library/Application+Support/Slack/Cache/x 10", "f Downloads/a.dmg 10"});
    const CleanCategory c = byId(asDesigned(fs::path(home.path().string())), GetParam().id);
    const auto& find = std::get<EntriesKind>(c.kind).find;
    ASSERT_TRUE(find);
    EXPECT_EQ(find(), test::under(home.path(), {GetParam().foundItem}));
}

// clang-format off
const std::vector<RecordCase> kFinderRecords{
    RecordCase{"buildfolders", CategoryGroup::devTools, "Project Build Folders", "folder.fill.badge.minus",
        false, true, true,
        "node_modules, Pods, .build, .venv, __pycache__, .next and Gradle/Cargo build output inside your project "
        "folders. Reinstall or rebuild to get them back.",
        {"Documents", "Desktop"}, "Desktop/app/node_modules"},
    RecordCase{"browsers", CategoryGroup::system, "Browser Caches", "safari.fill", true, false, false,
        "Cached pages, images and scripts kept by Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and Vivaldi. "
        "Sites reload fresh; logins and bookmarks stay. Best with browsers closed.",
        {"Library/Caches"}, "Library/Caches/Mozilla/x"},
    RecordCase{"electron", CategoryGroup::system, "App Caches (Electron)", "app.badge.fill", true, false, false,
        "Cache, Code Cache and GPU cache folders kept by apps like Claude, Slack, Discord, VS Code and Cursor.",
        {"Library/Application Support"}, "Library/Application Support/Slack/Cache/x"},
    RecordCase{"installers", CategoryGroup::system, "Installers in Downloads", "arrow.down.doc.fill",
        false, true, true,
        "Disk images, packages, archives and app installers (.dmg .pkg .zip .xip .ipa .apk .iso) sitting in "
        "Downloads.",
        {"Downloads"}, "Downloads/a.dmg"}};

const std::vector<RecordCase> kSimulatorRecords{
    RecordCase{"unavailablesims", CategoryGroup::xcode, "Unavailable Simulators", "trash.slash.fill",
        true, false, false,
        "Simulators whose runtime was removed by an Xcode update. Dead weight.",
        {"Library/Developer/CoreSimulator/Devices"}},
    RecordCase{"eraseallsims", CategoryGroup::xcode, "Erase All Simulators", "iphone.slash", false, true, true,
        "Wipes installed apps and data from every simulator. The simulators themselves stay.",
        {"Library/Developer/CoreSimulator/Devices"}},
    RecordCase{"runtimes", CategoryGroup::xcode, "Unused Simulator Runtimes", "square.stack.3d.down.right.fill",
        false, true, true,
        "Downloaded iOS/watchOS/tvOS simulator runtimes that no simulator uses any more. Around 8 GB each.",
        {"/Library/Developer/CoreSimulator/Volumes"}}};
// clang-format on

const auto recordId = [](const auto& info) { return std::string(info.param.id); };
INSTANTIATE_TEST_SUITE_P(Finders, CatalogueRecord, ::testing::ValuesIn(kFinderRecords), recordId);
INSTANTIATE_TEST_SUITE_P(Simulators, CatalogueRecord, ::testing::ValuesIn(kSimulatorRecords), recordId);
INSTANTIATE_TEST_SUITE_P(Records, FinderRecord, ::testing::ValuesIn(kFinderRecords), recordId);

TEST(HomeCatalogue, UserCachesExcludeDeveloperThenBrowserCaches) {
    const auto list = homeCatalogue("/h");
    const auto& excluding = contents(byId(list, "usercaches")).excluding;
    ASSERT_EQ(excluding.size(), 22u);
    EXPECT_EQ(excluding[0], fs::path("/h/Library/Caches/com.apple.dt.Xcode"));
    EXPECT_EQ(excluding[5], fs::path("/h/Library/Caches/org.swift.swiftpm"));
    for (size_t i = 0; i < Scanner::browserCachePaths.size(); ++i)
        EXPECT_EQ(excluding[6 + i], fs::path("/h") / Scanner::browserCachePaths[i]);
}

TEST(HomeCatalogue, EmDashesInDetails) {
    const auto list = asDesigned("/h");
    EXPECT_NE(byId(list, "dotcache").detail.find("tools \u2014 Codex"), std::string::npos);
    EXPECT_NE(byId(list, "npm").detail.find("Safe \u2014 every"), std::string::npos);
}

TEST(HomeCatalogue, SharedCatalogueIsBuiltOnceForTheRealHome) {
    EXPECT_EQ(&homeCatalogue(), &homeCatalogue());
    EXPECT_EQ(homeCatalogue().size(), homeCatalogue("/x").size());
    EXPECT_EQ(&allCategories(), &allCategories());
}

TEST(AllCategories, HomeRecordsThenDeepCleanRecords) {
    const auto home = homeCatalogue("/home/u", "/no/simctl");
    const auto all = allCategories("/home/u", {"/no/simctl", DeepCleanFolders{}, runAdmin});
    // Linux adds its own records to each group: containers to the developer tools, Flatpak to the
    // system's, the journal and the other system leftovers to Deep Clean.
    ASSERT_EQ(all.size(), home.size() + 13u);
    std::vector<std::string> added, deep;
    for (size_t i = 0, h = 0; i < all.size(); ++i) {
        if (h < home.size() && all[i].id == home[h].id) {
            ++h;
            continue;
        }
        if (all[i].group == CategoryGroup::deep) deep.push_back(all[i].id);
        else added.push_back(all[i].id);
    }
    EXPECT_EQ(added, (std::vector<std::string>{"containers", "unusedimages", "flatpakunused"}));
    EXPECT_EQ(deep, (std::vector<std::string>{"darwincache", "externaltrash", "darwintemp", "syscaches", "syslogs",
                                              "tmsnapshots", "journal", "flatpaksystem", "snapdisabled", "coredumps"}));
    EXPECT_EQ(idsWhere(all, &CleanCategory::needsAdmin),
              (std::vector<std::string>{"syscaches", "syslogs", "tmsnapshots", "journal", "flatpaksystem",
                                        "snapdisabled", "coredumps"}));
    // The records only Linux has are not macOS's.
    EXPECT_EQ(allCategories("/home/u", {"/no/simctl", DeepCleanFolders{}, runAdmin}, Platform::macOS).size(), 30u);
    EXPECT_EQ(allCategories().size(), all.size());
}

// One row per category: a record is found by its id alone, and the folder of macOS's holds exactly
// the records that look nowhere else.
TEST(CategoryRecords, OneRowEachWithTheMacOSOnesInTheirOwnFolder) {
    std::set<std::string_view> ids, macOS;
    for (const CategoryRecord& r : categoryRecords()) {
        EXPECT_TRUE(ids.insert(r.id).second) << "two rows for " << r.id;
        EXPECT_EQ(recordOf(r.id), &r) << r.id;
        if (r.systems == Systems::macOS) macOS.insert(r.id);
    }
    std::set<std::string_view> inFolder;
    for (const CategoryRecord& r : macosRecords()) inFolder.insert(r.id);
    EXPECT_EQ(inFolder, macOS);
    // Every category either face builds comes from one row, with that row's rules.
    for (const Platform words : {Platform::macOS, Platform::gnuLinux})
        for (const CleanCategory& c : allCategories("/home/u", {"/no/simctl", DeepCleanFolders{}, runAdmin}, words)) {
            const CategoryRecord* r = recordOf(c.id);
            ASSERT_NE(r, nullptr) << c.id;
            EXPECT_EQ(c.ageRule, r->ageRule) << c.id;
            EXPECT_EQ(c.panel, r->panel) << c.id;
            EXPECT_EQ(c.needsSimulator, r->needsSimulator) << c.id;
        }
    EXPECT_EQ(recordOf("nosuchcategory"), nullptr);
}

// The age setting follows each category's age rule, whatever its id.
TEST(CategoryRecords, TheAgeRuleIsTheRecordsNotTheIds) {
    // No status-change time can be set back: the rule's clock runs 40 days ahead, and "new.iso" was
    // touched 5 days before it.
    using namespace std::chrono_literals;
    TempDir dir;
    for (const char* name : {"old.iso", "new.iso"}) test::writeFile(dir / name, 10);
    test::setAge(dir / "new.iso", 24h * 5 - 24h * 40);
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + 24h * 40);
    const auto loose = [&](std::string id, AgeRule rule) {
        CleanCategory c = makeCategory(id, CategoryGroup::system, "N", "s", 0, "D",
                                       EntriesKind{{dir.path()},
                                                   [d = dir.path()] {
                                                       return std::vector<fs::path>{d / "new.iso", d / "old.iso"};
                                                   },
                                                   {dir.path()}});
        c.ageRule = rule;
        return c;
    };
    const struct {
        std::string id;
        AgeRule rule;
        std::vector<fs::path> found;
    } cases[] = {
        {"anything", AgeRule::items, {dir / "old.iso"}},
        {"installers", AgeRule::none, {dir / "new.iso", dir / "old.iso"}},
    };
    for (const auto& c : cases) {
        const auto ruled = withOlderThan({loose(c.id, c.rule)}, 30, now);
        EXPECT_EQ(std::get<EntriesKind>(ruled.front().kind).find(), c.found) << c.id;
    }
}

TEST(HomeCatalogue, EmptyHomeMeasuresZeroEverywhere) {
    TempDir home;
    for (const CleanCategory& c : homeCatalogue(home.path(), (home / "no-simctl").string()))
        EXPECT_EQ(Scanner::measureCategory(c), (Measurement{0, 0})) << c.id;
}

// A file planted in every folder and exclusion of the catalogue, and in every Linux location (a
// profile's every cache folder too), is counted by exactly one record, and the record that owns it
// is the one the exclusions leave it to; a preview of all of them names each item once.
TEST(HomeCatalogue, EveryFileBelongsToOneRecord) {
    TempDir home;
    const platform::BaseFolders bases;
    // Every record's own places and its Linux ones together, as macOS words keep them; on Linux the
    // ~/Library places drop out, which only takes files away from records.
    auto list = homeCatalogue(home.path(), (home / "no-simctl").string(), bases, Platform::macOS);
    // With the records only Linux has (the toolchains' folders, Go's build cache inside .cache among them).
    for (CleanCategory& c : homeCatalogue(home.path(), (home / "no-simctl").string(), bases, Platform::gnuLinux))
        if (std::none_of(list.begin(), list.end(), [&](const CleanCategory& k) { return k.id == c.id; }))
            list.push_back(std::move(c));
    std::set<fs::path> planted;
    auto plant = [&](const fs::path& file) {
        test::writeFile(file, 5000);
        planted.insert(file);
    };
    // Folder records that also look in Linux places find their entries like finders; their folders
    // are what they reveal.
    const std::set<std::string> finders{"buildfolders", "browsers", "electron", "installers"};
    for (const CleanCategory& c : list) {
        if (const auto* e = std::get_if<EntriesKind>(&c.kind); e && !finders.contains(c.id))
            for (const fs::path& p : e->reveal) plant(p / "planted.bin");
        if (!std::holds_alternative<ContentsKind>(c.kind)) continue;
        for (const auto* paths : {&contents(c).paths, &contents(c).excluding})
            for (const fs::path& p : *paths) plant(p / "planted.bin");
    }
    for (const CategoryRecord& record : categoryRecords()) {
        const LinuxPlaces& row = record.linuxPlaces;
        for (const Place& p : row.folders) plant(home.path() / resolve(p, bases) / "planted.bin");
        for (const Place& p : row.files) plant(home.path() / resolve(p, bases));
        for (const ProfilePlace& p : row.profiles)
            for (const char* name : {"Cache", "Code Cache", "GPUCache", "cache2", "Service Worker/CacheStorage"})
                plant(home.path() / resolve(p.root, bases) / "Profile" / name / "planted.bin");
    }
    test::writeFile(home / "Library/Caches/Google/Other/x.bin", 5000);  // not a browser cache
    test::writeFile(home / "Library/Developer/CoreSimulator/Devices/UDID/data/x.bin", 5000);
    std::map<std::string, std::int64_t> items;
    std::int64_t total = 0;
    for (const CleanCategory& c : list) {
        items[c.id] = Scanner::measureCategory(c).items;
        total += items[c.id];
    }
    EXPECT_EQ(items["brew"], 2);       // Library/Caches/Homebrew and .cache/Homebrew
    EXPECT_EQ(items["npm"], 7);        // including .cache/yarn, pnpm's store, npx's packages and npm's logs
    EXPECT_EQ(items["dotcache"], 1);   // its own file; the others below .cache are other records'
    EXPECT_EQ(items["simcaches"], 2);  // including Library/Logs/CoreSimulator
    EXPECT_EQ(items["logs"], 1);
    EXPECT_EQ(items["usercaches"], 2);  // its own file and Google/Other
    EXPECT_EQ(items["trash"], 4);       // .Trash, Trash/files, Trash/info and directorysizes
    EXPECT_EQ(items["eraseallsims"], 1);  // the one simulator's data folder
    EXPECT_EQ(items["cargo"], 5);         // its registry's three folders and its two git folders
    EXPECT_EQ(items["go"], 2);            // the module cache and the build cache in .cache

    std::set<fs::path> listed;
    for (const CleanCategory& c : list) {
        const auto targets = Scanner::cleanTargets(c.kind);
        if (!targets) continue;
        for (const fs::path& t : *targets) {
            EXPECT_TRUE(listed.insert(t).second) << "listed twice: " << t;
            for (fs::path up = t.parent_path(); up != home.path() && up.has_relative_path(); up = up.parent_path())
                EXPECT_FALSE(listed.contains(up)) << t << " lies inside another item";
        }
    }
    // The sum of the records is what one walk of everything they list counts: no file twice. Files in
    // a profile root itself, in a profile folder no record names, or loose in a projects root are no
    // record's; the simulator's data is measured without a list.
    std::int64_t covered = 0;
    for (const fs::path& p : planted) {
        bool inside = false;
        for (fs::path up = p; up.has_relative_path(); up = up.parent_path()) inside = inside || listed.contains(up);
        covered += inside;
        const std::string text = p.lexically_relative(home.path()).string();
        if (!inside) {
            EXPECT_TRUE(text.find("/Profile/") != std::string::npos || text.starts_with(".cache/") ||
                        text.find('/') == text.rfind('/'))
                << text << " belongs to no record";
        }
    }
    EXPECT_EQ(total, covered + 1 /* Google/Other */ + 1 /* the simulator's */) << ::testing::PrintToString(items);
}

}  // namespace
}  // namespace vastrel
