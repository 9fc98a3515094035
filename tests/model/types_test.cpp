#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "model/category.h"
#include "model/home.h"
#include "model/results.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

TEST(CategoryGroup, RawValuesAreTitlesAndExact) {
    EXPECT_EQ(categoryGroupFromRaw("Developer Tools"), CategoryGroup::devTools);
    EXPECT_EQ(categoryGroupFromRaw("developer tools"), std::nullopt);
    EXPECT_EQ(categoryGroupFromRaw(""), std::nullopt);
    std::vector<std::string_view> titles;
    for (CategoryGroup g : allCategoryGroups) {
        titles.push_back(rawValue(g));
        EXPECT_EQ(categoryGroupFromRaw(rawValue(g)), g);
    }
    EXPECT_EQ(titles, (std::vector<std::string_view>{"Xcode", "Developer Tools", "System", "Deep Clean"}));
}

TEST(AppMode, RawValuesRoundTrip) {
    EXPECT_EQ(rawValue(AppMode::normal), "Normal");
    EXPECT_EQ(rawValue(AppMode::advanced), "Advanced");
    EXPECT_EQ(appModeFromRaw("Advanced"), AppMode::advanced);
    EXPECT_EQ(appModeFromRaw("advanced"), std::nullopt);
    EXPECT_EQ(allAppModes.front(), AppMode::normal);
}

TEST(ScanState, EqualOnlyForTheSameCaseAndPayload) {
    using namespace scan_state;
    EXPECT_NE(ScanState(Done{0, 0}), ScanState(Pending{}));
    EXPECT_EQ(ScanState(Done{5, 2}), ScanState(Done{5, 2}));
    EXPECT_NE(ScanState(Done{5, 2}), ScanState(Done{5, 3}));
    EXPECT_EQ(ScanState(Scanning{}), ScanState(Scanning{}));
    EXPECT_NE(ScanState(Scanning{}), ScanState(Pending{}));
    EXPECT_NE(ScanState(Failed{"x"}), ScanState(Failed{"y"}));
}

TEST(RevealURLs, KeepsOnlyExistingFoldersInOrder) {
    test::TempDir home;
    test::makeFolder(home / "b");
    test::makeFolder(home / "a");
    test::makeLink(home / "gone", home / "dangling");

    CleanCategory contents{.id = "c", .kind = ContentsKind{{home / "missing", home / "b", home / "a"}, {home / "b"}}};
    EXPECT_EQ(contents.revealURLs(), (std::vector<fs::path>{home / "b", home / "a"}));

    CleanCategory allMissing{.id = "m", .kind = ContentsKind{{home / "x", home / "dangling"}, {}}};
    EXPECT_TRUE(allMissing.revealURLs().empty());

    CleanCategory entries{.id = "e",
                          .kind = EntriesKind{{home / "a", home / "none"}, [] { return std::vector<fs::path>{}; }}};
    EXPECT_EQ(entries.revealURLs(), std::vector<fs::path>{home / "a"});

    CleanCategory custom{.id = "u", .kind = CustomKind{{home / "b"}, {}, {}}};
    EXPECT_EQ(custom.revealURLs(), std::vector<fs::path>{home / "b"});
}

TEST(RealHome, IsTheUserDatabaseHome) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    if (!fs::is_directory(entry->pw_dir)) GTEST_SKIP() << "this user's home folder does not exist";
    EXPECT_EQ(realHomeURL(), fs::path(entry->pw_dir));
    EXPECT_EQ(&realHomeURL(), &realHomeURL());
}

TEST(Toast, EveryToastHasAFreshUUID) {
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        Toast t = Toast::make("Freed", "detail", true);
        EXPECT_TRUE(std::regex_match(t.id, uuid)) << t.id;
        ids.insert(t.id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

}  // namespace
}  // namespace vastrel
