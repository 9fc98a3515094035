// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_manager.h"

#include "private_bus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vastrel {
namespace {

using namespace std::chrono_literals;
using std::filesystem::path;

std::string encoded(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

enum class Answer { Shown, Error, Silence };

// Stands in for the desktop's file manager, recording what it was asked.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FakeFileManager(Answer answer) : answer_(answer) {}
    struct Call {  // as plain strings, which a failing check prints readably
        std::vector<std::string> uris;
        std::string startupId;
    };
    std::vector<Call> calls;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId) {
        Call call{{}, startupId.toStdString()};
        for (const QString& uri : uris) call.uris.push_back(uri.toStdString());
        calls.push_back(std::move(call));
        if (answer_ == Answer::Error) sendErrorReply(QDBusError::Failed, QStringLiteral("no window"));
        if (answer_ == Answer::Silence) setDelayedReply(true);  // and never answers
    }

private:
    Answer answer_;
};

class RevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(bus_.error(), "") << "the tests need a private D-Bus";
        client_ = bus_.connect();
        ASSERT_TRUE(client_.isConnected()) << client_.lastError().message().toStdString();
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    FakeFileManager& serve(Answer answer) {
        fake_ = std::make_unique<FakeFileManager>(answer);
        QDBusConnection service = bus_.connect();
        EXPECT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), fake_.get(),
                                           QDBusConnection::ExportScriptableSlots));
        EXPECT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        return *fake_;
    }

    // Reveals on the private bus and returns once the answer, if one was asked for, has been handled.
    RevealFallback fallback() {
        return {[this](const QUrl& url) { opened.push_back(encoded(url)); }, [this] { return opensFolders; },
                [this](const path& item) { shown.push_back(item); }};
    }

    void reveal(const std::vector<path>& items, std::chrono::milliseconds timeout = 10s) {
        QDBusPendingCallWatcher* watcher = revealItems(client_, items, fallback(), timeout);
        if (!watcher) return;
        bool settled = false;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&settled] { settled = true; });
        ASSERT_TRUE(QTest::qWaitFor([&settled] { return settled; }, 20000)) << "no answer was handled";
    }

    test::PrivateBus bus_;
    QDBusConnection client_{QString()};
    std::unique_ptr<FakeFileManager> fake_;
    std::vector<std::string> opened;
    std::vector<path> shown;
    bool opensFolders = true;  // whether the desktop has a handler for folders that is no web browser
};

TEST_F(RevealTest, AnsweringFileManagerGetsEveryItemAsAnEncodedFileUri) {
    struct Case {
        path item;
        std::string uri;
    };
    const std::vector<Case> cases{
        {"/home/ana/.cache", "file:///home/ana/.cache"},
        {"/home/ana/Library Caches/thumbnails", "file:///home/ana/Library%20Caches/thumbnails"},
        {"/home/ana/Café/日本", "file:///home/ana/Caf%C3%A9/%E6%97%A5%E6%9C%AC"},
        {"/home/ana/50% #1", "file:///home/ana/50%25%20%231"},
    };
    FakeFileManager& fileManager = serve(Answer::Shown);
    std::vector<path> items;
    std::vector<std::string> uris;
    for (const Case& c : cases) {
        items.push_back(c.item);
        uris.push_back(c.uri);
    }
    reveal(items);
    ASSERT_EQ(fileManager.calls.size(), 1u);
    EXPECT_EQ(fileManager.calls[0].uris, uris);
    EXPECT_EQ(fileManager.calls[0].startupId, "");
    EXPECT_TRUE(opened.empty()) << "opened " << opened.front() << " although the file manager answered";
    opensFolders = false;
    reveal(items);
    EXPECT_TRUE(shown.empty()) << "a path shown although the file manager answered";
}

TEST_F(RevealTest, StartupIdIsTheActivationToken) {
    FakeFileManager& fileManager = serve(Answer::Shown);
    qputenv("XDG_ACTIVATION_TOKEN", "kwin-42");
    reveal({"/home/ana/.cache"});
    qunsetenv("XDG_ACTIVATION_TOKEN");
    ASSERT_EQ(fileManager.calls.size(), 1u);
    EXPECT_EQ(fileManager.calls[0].startupId, "kwin-42");
}

// However the file manager fails, the folder holding the first item is opened instead, once.
struct Failure {
    const char* name;
    bool registered;
    Answer answer;
    std::chrono::milliseconds timeout;
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class RevealFailureTest : public RevealTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(RevealFailureTest, OpensTheFolderOfTheFirstItem) {
    const Failure& failure = GetParam();
    FakeFileManager* fileManager = failure.registered ? &serve(failure.answer) : nullptr;
    reveal({"/home/ana/Café/a b/cache.db", "/var/tmp/other"}, failure.timeout);
    EXPECT_EQ(opened, std::vector<std::string>{"file:///home/ana/Caf%C3%A9/a%20b"});
    EXPECT_TRUE(shown.empty());
    // Asked first: the folder stands in for an answer that failed, not for a call never made.
    if (fileManager) {
        EXPECT_EQ(fileManager->calls.size(), 1u);
    }
}

// Without a handler for folders (i3, sway: xdg-open would start a web browser on file://), the first
// item's path is shown to copy instead, once, and nothing is opened.
TEST_P(RevealFailureTest, WithoutAHandlerForFoldersShowsTheFirstPath) {
    const Failure& failure = GetParam();
    if (failure.registered) serve(failure.answer);
    opensFolders = false;
    reveal({"/home/ana/Café/a b/cache.db", "/var/tmp/other"}, failure.timeout);
    EXPECT_EQ(shown, std::vector<path>{"/home/ana/Café/a b/cache.db"});
    EXPECT_TRUE(opened.empty()) << opened.front();
}

INSTANTIATE_TEST_SUITE_P(Failures, RevealFailureTest,
                         ::testing::Values(Failure{"NoService", false, Answer::Shown, 10s},
                                           Failure{"ErrorReply", true, Answer::Error, 10s},
                                           Failure{"NoAnswerInTime", true, Answer::Silence, 300ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RevealTest, FallbackFolderIsTheFirstItemsParent) {
    struct Case {
        path item;
        std::string folder;
    };
    const std::vector<Case> cases{
        {"/home/ana/.cache/thumbnails", "file:///home/ana/.cache"},
        {"/home/ana/.cache/thumbnails/", "file:///home/ana/.cache"},  // a folder named with its separator
        {"/home/ana/Café/日本", "file:///home/ana/Caf%C3%A9"},
    };
    for (const Case& c : cases) {
        opened.clear();
        reveal({c.item});
        EXPECT_EQ(opened, std::vector<std::string>{c.folder}) << c.item;
    }
}

TEST_F(RevealTest, WithoutABusTheFolderOpensAtOnce) {
    QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
    ASSERT_FALSE(none.isConnected());
    revealItems(none, {"/home/ana/.cache/thumbnails"}, fallback(), 10s);
    EXPECT_EQ(opened, std::vector<std::string>{"file:///home/ana/.cache"});
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

TEST_F(RevealTest, NoItemsAskNothingAndOpenNothing) {
    FakeFileManager& fileManager = serve(Answer::Shown);
    reveal({});
    revealItems(QDBusConnection(QStringLiteral("nowhere")), {}, fallback(), 10s);
    // A later call is answered after anything the first sent, so one call here means the first sent none.
    reveal({"/home/ana/.cache"});
    ASSERT_EQ(fileManager.calls.size(), 1u);
    EXPECT_EQ(fileManager.calls[0].uris, std::vector<std::string>{"file:///home/ana/.cache"});
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace vastrel

// Under AddressSanitizer: Qt allocates its D-Bus connection manager's thread itself and may leave it to
// the process's end; only the slow unwinder sees through Qt's frames to name it.
extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:QDaemonThread\n"; }

// D-Bus delivers calls and answers through the application's event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "file_manager_test.moc"
