// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "model/category.h"
#include "model/home.h"
#include "model/results.h"
#include "platform/file_facts.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;

// The lookup is case-sensitive, and text that matches no title, the empty one included, gives
// nullopt instead of some default group.
TEST(CategoryGroup, RawValuesAreTitlesAndExact) {
    EXPECT_EQ(categoryGroupFromRaw("Developer Tools"), CategoryGroup::devTools);
    EXPECT_EQ(categoryGroupFromRaw("developer tools"), std::nullopt);
    EXPECT_EQ(categoryGroupFromRaw(""), std::nullopt);
    std::vector<std::string_view> titles;
    // Walking allCategoryGroups in order lets the list below pin both the titles and their
    // sequence, while each title must also lead back to its own group.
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
    // A scan that is done with zeros is still not equal to one that is pending, so an empty result
    // cannot be mistaken for no result.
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
    // The target does not exist, so the link is there but leads nowhere. revealURLs must treat it
    // like a missing folder.
    test::makeLink(home / "gone", home / "dangling");

    // b stands before a both here and in the result, so the record's order is kept and not sorted
    // by name. b is also in the exclusions, which have no say in what is revealed.
    CleanCategory contents{.id = "c", .kind = ContentsKind{{home / "missing", home / "b", home / "a"}, {home / "b"}}};
    EXPECT_EQ(contents.revealURLs(), (std::vector<fs::path>{home / "b", home / "a"}));

    CleanCategory allMissing{.id = "m", .kind = ContentsKind{{home / "x", home / "dangling"}, {}}};
    EXPECT_TRUE(allMissing.revealURLs().empty());

    // The finder returns nothing, yet a is expected: for this kind the folders come from reveal,
    // not from what the finder yields.
    CleanCategory entries{.id = "e",
                          .kind = EntriesKind{{home / "a", home / "none"}, [] { return std::vector<fs::path>{}; }}};
    EXPECT_EQ(entries.revealURLs(), std::vector<fs::path>{home / "a"});

    CleanCategory custom{.id = "u", .kind = CustomKind{{home / "b"}, {}, {}}};
    EXPECT_EQ(custom.revealURLs(), std::vector<fs::path>{home / "b"});
}

TEST(RealHome, IsTheChoiceForThisProcessMadeOnce) {
    // An unset HOME must arrive as nullopt and not as empty text, since chooseHome warns about an
    // empty value but not about a missing one. The test for null also keeps std::string from being
    // built from a null pointer, which is undefined.
    const char* environment = std::getenv("HOME");
    // The expectation is computed from this process's own HOME, user database and uid, so the test
    // holds whatever they are on the machine that runs it.
    const HomeChoice expected = chooseHome(environment ? std::optional<std::string>(environment) : std::nullopt,
                                           platform::userDatabaseHome(), ::getuid());
    EXPECT_EQ(realHomeURL(), expected.home);
    EXPECT_EQ(homeWarning(), expected.warning);
    EXPECT_EQ(&realHomeURL(), &realHomeURL());
}

// $HOME is the home when it names a folder the user owns; anything else falls back to the user
// database's home and says why. Links are resolved, so the home is never reached through one.
TEST(RealHome, HomeIsHonouredWhenItIsAFolderOfTheUsersOwn) {
    const test::TempDir dir;
    // The temporary folder may itself be reached through a link. chooseHome returns resolved
    // paths, so the expected ones must start from a resolved base.
    const fs::path base = fs::canonical(dir.path());
    test::buildTree(base, {"d own", "d database", "d other", "f file 10", "l own link", "l other other-link",
                           "l missing dangling", "l database database-link"});
    // Giving a folder to another user normally takes root, so an ordinary run skips the whole
    // table here. The uid only has to differ from that of the user running the test.
    if (::chown((base / "other").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder away";
    const uid_t me = ::getuid();
    const fs::path own = base / "own", database = base / "database";
    const std::string instead = "; using " + database.string() + " instead";
    // One call of chooseHome and its outcome. A nullopt environment means that HOME is unset; a
    // nullopt warning means that the choice is made silently.
    struct Case {
        std::optional<std::string> environment;
        uid_t uid;
        fs::path home;
        std::optional<std::string> warning;
    };
    // The accepted spellings, with a trailing slash, with .. or through a link, all come back as
    // the same resolved path. A refused one gives database, and its warning quotes the value as it
    // was set: file/ keeps its slash in the text although the path is never used.
    const std::vector<Case> cases{
        {own.string(), me, own, std::nullopt},
        {own.string() + "/", me, own, std::nullopt},
        {(base / "own/../own").string(), me, own, std::nullopt},
        {(base / "link").string(), me, own, std::nullopt},
        {std::nullopt, me, database, std::nullopt},
        {"own", me, database, "HOME (own) is not an absolute path" + instead},
        {"", me, database, "HOME is set but empty" + instead},
        {(base / "gone").string(), me, database, "HOME (" + (base / "gone").string() + ") does not exist" + instead},
        {(base / "dangling").string(), me, database,
         "HOME (" + (base / "dangling").string() + ") does not exist" + instead},
        {(base / "file").string(), me, database, "HOME (" + (base / "file").string() + ") is not a folder" + instead},
        {(base / "file").string() + "/", me, database,
         "HOME (" + (base / "file").string() + "/) is not a folder" + instead},
        {(base / "other").string(), me, database,
         "HOME (" + (base / "other").string() + ") is a folder you do not own" + instead},
        {(base / "other-link").string(), me, database,
         "HOME (" + (base / "other-link").string() + ") is a folder you do not own" + instead},
        // The owner asked about is the one given, not whoever runs the test.
        {(base / "other-link").string(), 65534, base / "other", std::nullopt},
        {own.string(), 65534, database, "HOME (" + own.string() + ") is a folder you do not own" + instead},
    };
    for (const Case& c : cases) {
        const HomeChoice choice = chooseHome(c.environment, database, c.uid);
        EXPECT_EQ(choice.home, c.home) << c.environment.value_or("(unset)");
        EXPECT_EQ(choice.warning, c.warning) << c.environment.value_or("(unset)");
    }
    // The database's home is resolved too; without one, nothing is there to measure.
    EXPECT_EQ(chooseHome(std::nullopt, base / "database-link", me).home, database);
    // With no database home there is nothing to fall back to, so the home becomes the fixed path
    // /nonexistent and a single warning carries both reasons.
    const HomeChoice none = chooseHome("relative", std::nullopt, me);
    EXPECT_EQ(none.home, fs::path("/nonexistent"));
    EXPECT_EQ(none.warning,
              "HOME (relative) is not an absolute path; the user database names no home folder either, so nothing is "
              "measured");
}

}  // namespace
}  // namespace vastrel
