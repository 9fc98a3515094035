// SPDX-License-Identifier: GPL-3.0-or-later
// The keep list and the age rule from the window's state: kept paths and recent projects and
// installers stay by content after a clean, and the figures shown are what the clean frees.
#include <fcntl.h>
#include <sys/stat.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <fstream>
#include <set>

#include "catalogue/catalogue.h"
#include "engine/keep_list.h"
#include "engine/measure.h"
#include "state/result_texts.h"
#include "state/state_fixture.h"

namespace vastrel {
namespace {

using test::waitUntil;

using namespace std::chrono_literals;
using test::duBytes;

class KeepState : public test::StateTest {
protected:
    void SetUp() override {
        test::buildTree(home, {"f .cache/pip/http/a 30000", "f .cache/pip/http/sub/x 5000",
                               "f .cache/pip/selfcheck.json 100", "f Projects/app/package.json 10",
                               "f Projects/app/node_modules/left-pad/index.js 9000",
                               "f Projects/app/node_modules/left-pad/README 4000",
                               "f Projects/app/node_modules/right-pad/index.js 7000", "f Downloads/old.deb 6000",
                               "f Downloads/new.deb 6000", "f Documents/notes.txt 10",
                               "l ../../Documents .cache/pip/docs"});
    }

    std::unique_ptr<AppState> makeKeepingState() {
        StateServices services = fakeServices(homeCatalogue(home, simctl.string(), platform::BaseFolders{}));
        services.keepFile = keepFile;
        services.clock = clock;
        return makeState(std::move(services));
    }

    void cleanAndWait(AppState& state, const QString& id) {
        state.cleanRun().cleanOnly(id);
        waitForToast(state);
        ASSERT_TRUE(waitUntil([&] { return !state.isScanning() && !state.cleanRun().isCleaning(); }));
    }

    // Keeps or releases `path` from the window and waits for the answer.
    static bool kept(AppState& state, const fs::path& path) {
        return test::keepDone(state, [&] { state.keeps().keep(QString::fromStdString(path.string())); });
    }
    static bool released(AppState& state, const fs::path& path) {
        return test::keepDone(state, [&] { state.keeps().forget(QString::fromStdString(path.string())); });
    }

    fs::path keepFile = dir / "config/vastrel/keep";
    std::function<std::time_t()> clock;  // none: the system's time
};

// Nothing sets a status-change time back, and everything a test makes was changed just now: the age
// rule's test runs the window's clock 35 days ahead, and dates recent entries ahead too.
constexpr auto kAhead = 24h * 35;

TEST_F(KeepState, KeptPathsStayAndAreNotCounted) {
    const auto state = makeKeepingState();
    EXPECT_TRUE(kept(*state, home / ".cache/pip/http/a"));
    EXPECT_TRUE(kept(*state, home / "Projects/app/node_modules/left-pad/index.js"));
    // Kept from the command line after the window started: read again before the scan.
    ASSERT_EQ(writeKeepList(keepFile, {readKeepFile(keepFile).paths[0], readKeepFile(keepFile).paths[1],
                                       (home / ".cache/pip/selfcheck.json").string()}),
              std::nullopt);
    scanAllAndWait(*state);
    EXPECT_EQ(state->keeps().kept().size(), 3u);
    std::int64_t figure = 0;
    for (const CleanCategory& c : state->categories())
        if (c.id == "pip" || c.id == "buildfolders") figure += state->measuredBytes(c);

    const auto before = test::snapshot(home);
    const std::int64_t duBefore = duBytes(home);
    cleanAndWait(*state, "pip");
    cleanAndWait(*state, "buildfolders");
    EXPECT_EQ(figure, duBefore - duBytes(home));

    auto expected = before;
    std::erase_if(expected, [](const auto& e) {
        for (const char* gone : {".cache/pip/http/sub", ".cache/pip/docs", "Projects/app/node_modules/left-pad/README",
                                 "Projects/app/node_modules/right-pad"})
            if (e.first == gone || e.first.starts_with(std::string(gone) + "/")) return true;
        return false;
    });
    EXPECT_EQ(test::snapshot(home), expected);
}

// A category whose every item is kept has nothing to free, and its figure is what it keeps rather
// than Clean; one with something left to free, or nothing kept, keeps no figure of that kind.
TEST_F(KeepState, ACategoryAllKeptSaysWhatItKeeps) {
    const auto state = makeKeepingState();
    const CleanCategory* pip = state->category("pip");
    ASSERT_NE(pip, nullptr);
    const std::int64_t whole = Scanner::measureCategory(*pip).bytes;
    ASSERT_GT(whole, 0);
    EXPECT_TRUE(kept(*state, home / ".cache/pip"));
    EXPECT_TRUE(kept(*state, home / "Projects/app/node_modules/left-pad/index.js"));
    scanAllAndWait(*state);
    const auto done = [&](const std::string& id) { return std::get<scan_state::Done>(state->state(id)); };
    EXPECT_EQ(done("pip").bytes, 0);
    EXPECT_EQ(done("pip").kept, whole);
    EXPECT_GT(done("buildfolders").bytes, 0);
    EXPECT_EQ(done("buildfolders").kept, 0) << "something is left to free";
    EXPECT_EQ(done("installers").kept, 0) << "nothing kept in it";
}

// A clean asked for while a keep is still being checked waits for it: the item just kept stays.
TEST_F(KeepState, ACleanWaitsForTheKeepBeforeIt) {
    auto gate = std::make_shared<test::Gate>();
    gate->open();
    // A finder that looks where pip's cache is: checking a keep there runs it, and waits at the gate.
    auto categories = homeCatalogue(home, simctl.string(), platform::BaseFolders{});
    categories.push_back(makeCategory("slow", CategoryGroup::system, "slow", "folder", 0, "",
                                      EntriesKind{{home / ".cache/pip"}, [gate] {
                                                      gate->wait();
                                                      return std::vector<fs::path>{};
                                                  }}));
    StateServices services = fakeServices(std::move(categories));
    services.keepFile = keepFile;
    const auto state = makeState(std::move(services));
    scanAllAndWait(*state);
    const auto before = test::snapshot(home / ".cache/pip/http");

    gate->close();
    QSignalSpy finished(&state->keeps(), &vastrel::KeepState::keepFinished);
    state->keeps().keep(QString::fromStdString((home / ".cache/pip/http").string()));
    EXPECT_TRUE(state->keeps().busy());
    state->cleanRun().cleanOnly("pip");
    QTest::qWait(100);
    EXPECT_FALSE(state->cleanRun().isCleaning());
    EXPECT_EQ(test::snapshot(home / ".cache/pip/http"), before);

    gate->open();
    EXPECT_TRUE(waitForToast(*state).success);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.front().at(1).toBool());
    EXPECT_FALSE(state->keeps().busy());
    EXPECT_EQ(test::snapshot(home / ".cache/pip/http"), before);
    EXPECT_FALSE(fs::exists(home / ".cache/pip/selfcheck.json"));
}

// Keeps asked for one after another, before the first was answered, all land in the file.
TEST_F(KeepState, KeepsAskedTogetherAreAllWritten) {
    const auto state = makeKeepingState();
    QSignalSpy finished(&state->keeps(), &vastrel::KeepState::keepFinished);
    const std::vector<fs::path> paths{home / ".cache/pip/http/a", home / ".cache/pip/selfcheck.json",
                                      home / "Projects/app/node_modules/left-pad/index.js"};
    for (const fs::path& p : paths) state->keeps().keep(QString::fromStdString(p.string()));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == int(paths.size()); }));
    for (const QList<QVariant>& answer : finished) EXPECT_TRUE(answer.at(1).toBool()) << answer.at(0).toString().toStdString();
    std::set<std::string> listed;
    for (const std::string& p : readKeepFile(keepFile).paths) listed.insert(p);
    EXPECT_EQ(listed.size(), paths.size());
    for (const fs::path& p : paths) EXPECT_TRUE(listed.contains(p.string())) << p;
}

TEST_F(KeepState, RefusalsSayWhyAndWriteNothing) {
    const auto state = makeKeepingState();
    QSignalSpy refusals(&state->keeps(), &vastrel::KeepState::refusalChanged);
    EXPECT_FALSE(kept(*state, home / ".cache/pip/docs"));
    EXPECT_TRUE(state->keeps().refusal().contains("link")) << state->keeps().refusal().toStdString();
    EXPECT_FALSE(kept(*state, home / "Documents/notes.txt"));
    EXPECT_TRUE(state->keeps().refusal().contains("ever removed")) << state->keeps().refusal().toStdString();
    EXPECT_FALSE(fs::exists(keepFile));
    EXPECT_FALSE(released(*state, home / ".cache/pip/http"));
    EXPECT_EQ(refusals.size(), 3);

    EXPECT_TRUE(kept(*state, home / ".cache/pip/http"));
    EXPECT_TRUE(state->keeps().refusal().isEmpty());
    EXPECT_TRUE(released(*state, home / ".cache/pip/http"));
    EXPECT_TRUE(readKeepFile(keepFile).paths.empty());
}

// A keep list that cannot be read stops a clean, which says so and removes nothing.
TEST_F(KeepState, AnUnreadableKeepListStopsTheClean) {
    const auto state = makeKeepingState();
    scanAllAndWait(*state);
    fs::create_directories(keepFile);  // read() of a folder fails
    const auto before = test::snapshot(home);
    state->cleanRun().cleanOnly("pip");  // refused at once
    ASSERT_TRUE(state->toasts().toast());
    const Toast toast = *state->toasts().toast();
    EXPECT_FALSE(toast.success);
    EXPECT_EQ(toast.detail, "The list of kept items could not be read.");
    EXPECT_FALSE(state->cleanRun().isCleaning());
    EXPECT_EQ(test::snapshot(home), before);
}

// The window reads the keep file as the command line does: a line it does not understand stops a
// clean, which names the line and removes nothing; "~/" is the home; a keep file in the place a
// category empties stays with its folder.
TEST_F(KeepState, TheKeepFileIsReadAsTheCommandLineReadsIt) {
    const std::string a = (home / ".cache/pip/http/a").string();
    const struct {
        const char* name;
        std::string file;  // relative to the home
        std::string text;
        std::string says;  // the toast's detail starts so; empty: the clean runs
    } cases[] = {
        {"a quoted path", "../config/vastrel/keep", "\"" + a + "\"\n",
         "keep file line 1 not understood: \"" + a + "\" (a quoted path"},
        {"~/ in a file inside the cache", ".cache/pip/cfg/vastrel/keep", "~/.cache/pip/http/a\n", ""},
    };
    for (const auto& c : cases) {
        keepFile = (home / c.file).lexically_normal();
        fs::create_directories(keepFile.parent_path());
        std::ofstream(keepFile) << c.text;
        const auto state = makeKeepingState();
        scanAllAndWait(*state);
        const auto before = test::snapshot(home);
        state->cleanRun().cleanOnly("pip");
        if (!c.says.empty()) {
            ASSERT_TRUE(state->toasts().toast()) << c.name;
            EXPECT_EQ(state->toasts().toast()->title, "Nothing was removed") << c.name;
            EXPECT_EQ(state->toasts().toast()->detail.substr(0, c.says.size()), c.says) << c.name;
            EXPECT_FALSE(state->cleanRun().isCleaning()) << c.name;
            EXPECT_EQ(test::snapshot(home), before) << c.name;
            continue;
        }
        waitForToast(*state);
        ASSERT_TRUE(waitUntil([&] { return !state->isScanning() && !state->cleanRun().isCleaning(); }));
        const auto after = test::snapshot(home);
        for (const std::string& stays : {std::string(".cache/pip/http/a"), c.file})
            EXPECT_EQ(after.contains(stays) ? after.at(stays) : "gone", before.at(stays)) << c.name << ": " << stays;
        EXPECT_FALSE(after.contains(".cache/pip/selfcheck.json")) << c.name;
    }
}

// Each category's age rule is its own: turning on the projects' rule leaves the installers' figure
// as it was, its number of days counts, and a new window reads both back. A clean leaves what is recent.
TEST_F(KeepState, EachAgeRuleIsStoredAndLeavesWhatIsRecent) {
    test::buildTree(home, {"f Projects/old/package.json 10", "f Projects/old/node_modules/x/index.js 8000"});
    test::setAge(home / "Projects/old/package.json", 24h * 40);
    test::setAge(home / "Downloads/old.deb", 24h * 40);
    clock = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + kAhead); };
    for (const char* p : {"Projects/app/package.json", "Downloads/new.deb"}) test::setAge(home / p, 24h - kAhead);
    const auto state = makeKeepingState();
    EXPECT_EQ(state->keeps().olderThanDays("buildfolders"), 0);
    EXPECT_EQ(state->keeps().olderThanDays("installers"), 0);
    EXPECT_EQ(state->keeps().ageRules().value("installers").toMap().value("days").toInt(), 30);
    EXPECT_FALSE(state->keeps().ageRules().contains("pip"));
    scanAllAndWait(*state);
    const auto bytesOf = [&](const std::string& id) {
        for (const CleanCategory& c : state->categories())
            if (c.id == id) return state->measuredBytes(c);
        return std::int64_t(-1);
    };
    const std::int64_t allBuild = bytesOf("buildfolders"), allInstallers = bytesOf("installers");
    const std::int64_t recentProject = test::allocated(home / "Projects/app/node_modules") +
                                       test::allocated(home / "Projects/app/node_modules/left-pad") +
                                       test::allocated(home / "Projects/app/node_modules/right-pad") +
                                       test::allocated(home / "Projects/app/node_modules/left-pad/index.js") +
                                       test::allocated(home / "Projects/app/node_modules/left-pad/README") +
                                       test::allocated(home / "Projects/app/node_modules/right-pad/index.js");

    QSignalSpy changed(&state->keeps(), &vastrel::KeepState::ageRulesChanged);
    state->keeps().setAgeRule("buildfolders", true, 30);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(stored("ageRules/buildfolders/on").toBool(), true);
    EXPECT_EQ(stored("ageRules/buildfolders/days").toInt(), 30);
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    EXPECT_EQ(bytesOf("buildfolders"), allBuild - recentProject);
    EXPECT_EQ(bytesOf("installers"), allInstallers) << "the installers' rule is still off";

    // The old installer is 35 days untouched by the window's clock: 30 days count it, 50 do not.
    state->keeps().setAgeRule("installers", true, 30);
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    EXPECT_EQ(bytesOf("installers"), allInstallers - test::allocated(home / "Downloads/new.deb"));
    state->keeps().setAgeRule("installers", true, 50);
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    EXPECT_EQ(bytesOf("installers"), 0);
    EXPECT_EQ(bytesOf("buildfolders"), allBuild - recentProject);

    // A new window reads both back, and its clean leaves what is recent by each one's days.
    const auto again = makeKeepingState();
    EXPECT_EQ(again->keeps().olderThanDays("buildfolders"), 30);
    EXPECT_EQ(again->keeps().olderThanDays("installers"), 50);
    const auto before = test::snapshot(home);
    cleanAndWait(*again, "buildfolders");
    cleanAndWait(*again, "installers");
    auto expected = before;
    std::erase_if(expected, [](const auto& e) { return e.first.starts_with("Projects/old/node_modules"); });
    EXPECT_EQ(test::snapshot(home), expected);
}

// The one setting an earlier version stored for both rows becomes each category's own, once.
TEST_F(KeepState, TheOldSingleAgeSettingBecomesEachCategorysOwn) {
    const struct {
        int old;
        bool on;
        int days;
    } cases[] = {{45, true, 45}, {0, false, 30}};
    for (const auto& c : cases) {
        QSettings(settingsFile, QSettings::IniFormat).clear();
        store("olderThanDays", c.old);
        const auto state = makeKeepingState();
        for (const char* id : {"buildfolders", "installers"}) {
            const QVariantMap rule = state->keeps().ageRules().value(id).toMap();
            EXPECT_EQ(rule.value("on").toBool(), c.on) << c.old << " " << id;
            EXPECT_EQ(rule.value("days").toInt(), c.days) << c.old << " " << id;
        }
        EXPECT_FALSE(stored("olderThanDays").isValid()) << c.old;
        // Changed since, one category's rule stays as changed in the next window.
        state->keeps().setAgeRule("installers", !c.on, 7);
        const auto again = makeKeepingState();
        EXPECT_EQ(again->keeps().olderThanDays("installers"), c.on ? 0 : 7) << c.old;
        EXPECT_EQ(again->keeps().olderThanDays("buildfolders"), c.on ? c.days : 0) << c.old;
    }
}

// The Kept Items list shows the keep file's paths with what they hold, measured by the engine; a
// forget there rewrites the keep file, and the next clean removes what was forgotten, nothing kept.
TEST_F(KeepState, KeptItemsMeasureAndForget) {
    const auto state = makeKeepingState();
    EXPECT_TRUE(kept(*state, home / ".cache/pip/http/sub"));
    EXPECT_TRUE(kept(*state, home / ".cache/pip/selfcheck.json"));
    ASSERT_EQ(writeKeepList(keepFile, {(home / ".cache/pip/http/sub").string(),
                                       (home / ".cache/pip/selfcheck.json").string(), (home / ".cache/pip/gone").string()}),
              std::nullopt);
    scanAllAndWait(*state);
    KeptItems& items = *state->keeps().items();
    QSignalSpy requested(&items, &KeptItems::requested);
    items.open();
    EXPECT_EQ(requested.size(), 1);
    ASSERT_EQ(items.rowCount(), 3);
    ASSERT_TRUE(waitUntil([&] { return !items.measuring(); }));
    const auto field = [&](int row, KeptItems::Role role) { return items.data(items.index(row), role); };
    EXPECT_EQ(field(0, KeptItems::PathRole).toString(), "~/.cache/pip/http/sub");
    EXPECT_EQ(field(0, KeptItems::SizeTextRole).toString(),
              localizedBytes(duBytes(home / ".cache/pip/http/sub")));
    EXPECT_EQ(field(1, KeptItems::NameRole).toString(), "selfcheck.json");
    EXPECT_TRUE(field(1, KeptItems::PresentRole).toBool());
    EXPECT_FALSE(field(2, KeptItems::PresentRole).toBool()) << "a kept path that is not there";
    EXPECT_TRUE(field(2, KeptItems::MeasuredRole).toBool());

    QSignalSpy finished(&state->keeps(), &vastrel::KeepState::keepFinished);
    items.forget(1);
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_TRUE(finished.front().at(1).toBool());
    EXPECT_EQ(readKeepFile(keepFile).paths,
              (KeepList{(home / ".cache/pip/http/sub").string(), (home / ".cache/pip/gone").string()}));
    ASSERT_EQ(items.rowCount(), 2);
    EXPECT_EQ(field(1, KeptItems::NameRole).toString(), "gone");

    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    const auto before = test::snapshot(home);
    cleanAndWait(*state, "pip");
    auto expected = before;
    std::erase_if(expected, [](const auto& e) {
        return e.first == ".cache/pip/selfcheck.json" || e.first == ".cache/pip/docs" ||
               e.first == ".cache/pip/http/a";
    });
    EXPECT_EQ(test::snapshot(home), expected);
}

}  // namespace
}  // namespace vastrel
