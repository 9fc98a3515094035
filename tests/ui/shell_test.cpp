// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "state/app_state.h"
#include "support/fixture.h"
#include "ui/single_instance.h"
#include "ui/window_keeper.h"
#include "view_fixture.h"

namespace vastrel {
namespace {

using test::fs::path;

QString qPath(const path& p) { return QString::fromStdString(p.string()); }

// The test binary doubles as a later start of the application, in a process of its own so that this
// one's event loop can answer it: "--instance claim FOLDER [TOKEN]" exits 0 when it became the one
// instance and 1 when it handed over; "--instance die FOLDER" claims and leaves without any cleanup,
// as a crash would, with 3 when it held the lock.
constexpr char kHelper[] = "--instance";

int runHelper(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string mode = argv[2];
    SingleInstance instance(QString::fromLocal8Bit(argv[3]));
    const bool claimed = instance.claim(argc > 4 ? QByteArray(argv[4]) : QByteArray());
    if (mode == "die") ::_exit(claimed ? 3 : 1);
    return claimed ? 0 : 1;
}

class LaterStart {
public:
    LaterStart(const QString& mode, const QString& folder, const QByteArray& token = {}) {
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{kHelper, mode, folder};
        if (!token.isEmpty()) arguments << QString::fromLatin1(token);
        process_.start(QCoreApplication::applicationFilePath(), arguments);
    }
    ~LaterStart() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished();
    }
    bool waitStarted() { return process_.waitForStarted(10000); }
    // Its exit code once it has left, serving this process's events meanwhile; negative when it
    // failed to start, crashed or did not finish in time.
    int exitCode() {
        if (!QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, 15000)) return -1;
        if (process_.error() == QProcess::FailedToStart) return -2;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -3;
    }

private:
    QProcess process_;
};

QByteArray tokenAt(const QSignalSpy& spy, qsizetype i) { return spy.at(i).at(0).toByteArray(); }

// The lock file as the instance names it, for the tests that stand in for a holder mid-start.
QString lockPathIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("vastrel-studio-%1.lock").arg(getuid()));
}

TEST(SingleInstance, LaterStartsHandTheirTokensToTheHolder) {
    test::TempDir dir;
    SingleInstance holder(qPath(dir.path()));
    ASSERT_TRUE(holder.claim("holder-token"));
    QSignalSpy shown(&holder, &SingleInstance::showRequested);

    // One after another through the same holder: each is answered, with its own token or none.
    for (const QByteArray& token : {QByteArray("kwin-4f2a_XY.9:17"), QByteArray(), QByteArray("second")}) {
        SCOPED_TRACE(token.toStdString());
        shown.clear();
        LaterStart later("claim", qPath(dir.path()), token);
        EXPECT_EQ(later.exitCode(), 1);
        ASSERT_EQ(shown.count(), 1);
        EXPECT_EQ(tokenAt(shown, 0), token);
    }

    // Two at once are both answered.
    shown.clear();
    LaterStart a("claim", qPath(dir.path()), "token-a");
    LaterStart b("claim", qPath(dir.path()), "token-b");
    EXPECT_EQ(a.exitCode(), 1);
    EXPECT_EQ(b.exitCode(), 1);
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ((std::set<QByteArray>{tokenAt(shown, 0), tokenAt(shown, 1)}), (std::set<QByteArray>{"token-a", "token-b"}));
}

TEST(SingleInstance, DifferentFoldersDoNotInterfere) {
    test::TempDir a, b, c;
    SingleInstance inA(qPath(a.path()));
    SingleInstance inB(qPath(b.path()));
    ASSERT_TRUE(inA.claim());
    ASSERT_TRUE(inB.claim());
    QSignalSpy shownA(&inA, &SingleInstance::showRequested);
    QSignalSpy shownB(&inB, &SingleInstance::showRequested);

    EXPECT_EQ(LaterStart("claim", qPath(a.path()), "for-a").exitCode(), 1);
    EXPECT_EQ(LaterStart("claim", qPath(b.path()), "for-b").exitCode(), 1);
    ASSERT_EQ(shownA.count(), 1);
    ASSERT_EQ(shownB.count(), 1);
    EXPECT_EQ(tokenAt(shownA, 0), "for-a");
    EXPECT_EQ(tokenAt(shownB, 0), "for-b");

    // A folder nobody holds makes the start the one instance.
    EXPECT_EQ(LaterStart("claim", qPath(c.path())).exitCode(), 0);
    EXPECT_EQ(shownA.count() + shownB.count(), 2);
}

TEST(SingleInstance, NextStartTakesOverFromAHolderThatIsGone) {
    struct Case {
        const char* name;
        bool crash;
    };
    for (const Case& c : {Case{"closed normally", false}, Case{"died without cleanup", true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString folder = qPath(dir.path());
        if (c.crash) {
            ASSERT_EQ(LaterStart("die", folder).exitCode(), 3);
        } else {
            SingleInstance first(folder);
            ASSERT_TRUE(first.claim());
        }
        // A crash leaves its lock and socket behind, naming a process that is gone; a normal close
        // leaves nothing.
        EXPECT_EQ(QDir(folder).isEmpty(QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), !c.crash);

        SingleInstance next(folder);
        ASSERT_TRUE(next.claim());
        // And it answers the start after it, so the old socket did not stay in the way.
        QSignalSpy shown(&next, &SingleInstance::showRequested);
        EXPECT_EQ(LaterStart("claim", folder, "after").exitCode(), 1);
        ASSERT_EQ(shown.count(), 1);
        EXPECT_EQ(tokenAt(shown, 0), "after");
    }
}

TEST(SingleInstance, LaterStartWaitsForAHolderStillSettingUp) {
    test::TempDir dir;
    const QString folder = qPath(dir.path());
    // A live holder that has its lock but no socket yet.
    QLockFile settingUp(lockPathIn(folder));
    ASSERT_TRUE(settingUp.tryLock(0));
    LaterStart later("claim", folder, "patient");
    ASSERT_TRUE(later.waitStarted());
    QTest::qWait(700);  // well past its own lock attempt, well inside its wait

    settingUp.unlock();
    SingleInstance holder(folder);
    ASSERT_TRUE(holder.claim());
    QSignalSpy shown(&holder, &SingleInstance::showRequested);
    EXPECT_EQ(later.exitCode(), 1);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(tokenAt(shown, 0), "patient");
}

TEST(SingleInstance, GivesUpOnAHolderThatNeverAnswers) {
    test::TempDir dir;
    QLockFile silent(lockPathIn(qPath(dir.path())));
    ASSERT_TRUE(silent.tryLock(0));
    SingleInstance later(qPath(dir.path()));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(later.claim("token"));
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(SingleInstance, StartsWhenNoLockCanBeMade) {
    // No other instance can hold a lock there either; leaving would keep the application from ever
    // starting (a disk too full for the lock file, a broken runtime folder).
    test::TempDir dir;
    test::writeFile(dir / "file");
    for (const char* folder : {"missing", "file"}) {
        SCOPED_TRACE(folder);
        SingleInstance instance(qPath(dir / folder));
        EXPECT_TRUE(instance.claim());
    }
}

// A shown window, the state the keeper watches, and what the keeper's quit saw.
class WindowKeeperTest : public ::testing::Test {
protected:
    void start(const QVariantMap& options = {}) {
        state = static_cast<AppState*>(fixture.makeState(options));
        window.show();
        keeper = std::make_unique<WindowKeeper>(*state, window, [this] {
            ++quits;
            busyAtQuit = busy();
            celebrationsAtQuit = state->cleanRun().celebration();
            cleansAtQuit = fixture.count("clean");
        });
    }
    bool busy() const {
        return state->isScanning() || state->cleanRun().isCleaning() || state->memory().busy() || state->warmingUp();
    }
    // Runs the keeper's queued checks.
    static void settle() { QTest::qWait(100); }
    void finish(const std::function<void(AppState&)>& work) {
        work(*state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 10000));
        settle();
    }

    test::ViewFixture fixture;
    QWindow window;
    AppState* state = nullptr;
    int quits = 0;
    bool busyAtQuit = false;
    int celebrationsAtQuit = -1;
    int cleansAtQuit = -1;
    std::unique_ptr<WindowKeeper> keeper;  // last, so it goes before the window and the state
};

TEST_F(WindowKeeperTest, VisibleWindowNeverQuits) {
    start();
    settle();
    finish([](AppState& s) { s.scanAll(); });
    finish([](AppState& s) { s.memory().freeMemory(); });
    EXPECT_EQ(quits, 0);
}

TEST_F(WindowKeeperTest, HiddenWhileIdleQuitsOnce) {
    start();
    window.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 5000));
    // Whatever happens afterwards, the quit is not asked for again.
    window.show();
    window.hide();
    finish([](AppState& s) { s.scanAll(); });
    EXPECT_EQ(quits, 1);
}

// Something else the process waits for (a notification on its way) keeps it until that ends.
TEST_F(WindowKeeperTest, HiddenWhileSomethingElseIsPendingQuitsOnceItEnds) {
    bool pending = true;
    start();
    keeper->alsoWaitFor([&pending] { return pending; });
    window.hide();
    QTest::qWait(100);
    EXPECT_EQ(quits, 0);
    pending = false;
    keeper->check();
    EXPECT_EQ(quits, 1);
}

// Work running while the window is hidden: each gate's release but the last must leave the process
// running; the last one quits it, once, with nothing running any more.
struct Step {
    const char* gate;
    std::function<bool(const AppState&)> reached;  // what the release leads to, before the last
};

struct Work {
    const char* name;
    QVariantMap options;
    std::function<void(AppState&, test::ViewFixture&)> start;  // holds its gates and starts
    std::vector<Step> steps;
    int celebrations = 0;  // clean reports made by the time of the quit
    int cleans = 0;
};

TEST_F(WindowKeeperTest, HiddenWhileWorkRunsQuitsOnlyOnceItIsDone) {
    const std::vector<Work> table = {
        {"scan",
         {},
         [](AppState& s, test::ViewFixture& f) {
             f.hold("scan");
             s.scanAll();
         },
         {{"scan", nullptr}}},
        {"memory purge",
         {},
         [](AppState& s, test::ViewFixture& f) {
             f.hold("purge");
             s.memory().freeMemory();
         },
         {{"purge", nullptr}}},
        {"scan and purge together",
         {},
         [](AppState& s, test::ViewFixture& f) {
             f.hold("scan");
             f.hold("purge");
             s.scanAll();
             s.memory().freeMemory();
         },
         {{"scan", [](const AppState& s) { return !s.isScanning() && s.memory().busy(); }}, {"purge", nullptr}}},
        {"warm-up, then its scan",
         {{"warmedUp", false}},
         [](AppState& s, test::ViewFixture& f) {
             f.hold("scan");
             s.startup();
         },
         {{"scan", nullptr}}},
        {"clean, then its rescan",
         {},
         [](AppState& s, test::ViewFixture& f) {
             s.scanAll();  // measured first, so there is something to clean
             ASSERT_TRUE(QTest::qWaitFor([&] { return !s.isScanning(); }, 10000));
             f.hold("clean");
             f.hold("scan");
             s.cleanRun().freeUp();
         },
         {{"clean", [](const AppState& s) { return !s.cleanRun().isCleaning() && s.isScanning(); }}, {"scan", nullptr}},
         1,
         3},
    };
    for (const Work& work : table) {
        SCOPED_TRACE(work.name);
        keeper.reset();
        fixture.reset();
        quits = 0;
        start(work.options);
        work.start(*state, fixture);
        ASSERT_TRUE(busy());
        window.hide();
        settle();
        EXPECT_EQ(quits, 0);

        for (std::size_t i = 0; i + 1 < work.steps.size(); ++i) {
            fixture.release(work.steps[i].gate);
            ASSERT_TRUE(QTest::qWaitFor([&] { return work.steps[i].reached(*state); }, 10000)) << work.steps[i].gate;
            settle();
            EXPECT_EQ(quits, 0) << "after " << work.steps[i].gate;
        }
        fixture.release(work.steps.back().gate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 10000));
        settle();
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(busyAtQuit);
        EXPECT_EQ(celebrationsAtQuit, work.celebrations);
        EXPECT_EQ(cleansAtQuit, work.cleans);
    }
}

}  // namespace
}  // namespace vastrel

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == vastrel::kHelper) return vastrel::runHelper(argc, argv);
    // Test discovery runs the binary without the test's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
