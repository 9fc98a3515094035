// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>

#include "state/state_fixture.h"
#include "state/warm_up.h"

namespace vastrel {
namespace {

using namespace record_flags;
using test::fixedCategory;
using test::stateName;
using test::waitUntil;

using StartupTest = test::StateTest;

TEST_F(StartupTest, TheWarmUpRunsOncePerSettingsFileThenEverythingIsScanned) {
    const auto state = makeState({fixedCategory("a", D, 10), fixedCategory("b", A, 20)});
    // The three signals write into one list, so the test checks their order relative to each other
    // and not just that each was sent. A toast being taken away also sends toastChanged, which is
    // recorded as "no toast".
    std::vector<std::string> events;
    QObject::connect(state.get(), &AppState::warmingUpChanged,
                     [&] { events.push_back(state->warmingUp() ? "warming" : "!warming"); });
    QObject::connect(&state->toasts(), &ToastState::toastChanged, [&] {
        events.push_back(state->toasts().toast() ? "toast " + state->toasts().toast()->title : "no toast");
    });
    QObject::connect(state.get(), &AppState::isScanningChanged,
                     [&] { events.push_back(state->isScanning() ? "scanning" : "!scanning"); });
    bool started = false;
    state->startup([&] { started = true; });
    ASSERT_TRUE(waitUntil([&] { return started; }));
    // The toast stands while the folders are being asked for, and scanning starts only after the
    // warm-up has ended and the toast has gone.
    EXPECT_EQ(events, (std::vector<std::string>{"warming", "toast One-time macOS questions", "!warming", "no toast",
                                                "scanning", "!scanning"}));
    EXPECT_EQ(stateName(state->state("b")), "done(20,1)");
    EXPECT_TRUE(stored("permissionsWarmedUp").toBool());

    // A second startup of the same state goes straight to the scan, as the flag is now stored.
    events.clear();
    started = false;
    state->startup([&] { started = true; });
    ASSERT_TRUE(waitUntil([&] { return started; }));
    EXPECT_EQ(events, (std::vector<std::string>{"scanning", "!scanning"}));

    // A new state on the same settings file must learn from the stored flag alone that the warm-up
    // was done.
    const auto relaunched = makeState({fixedCategory("a", D, 10)});
    QSignalSpy warming(relaunched.get(), &AppState::warmingUpChanged);
    QSignalSpy toasts(&relaunched->toasts(), &ToastState::toastChanged);
    started = false;
    relaunched->startup([&] { started = true; });
    ASSERT_TRUE(waitUntil([&] { return started; }));
    EXPECT_TRUE(warming.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());

    // Has to change before makeState, which copies the path into the services.
    settingsFile = QString::fromStdString((dir / "other.ini").string());
    const auto otherUser = makeState({fixedCategory("a", D, 10)});
    otherUser->warmUpPermissions({});
    EXPECT_TRUE(otherUser->warmingUp());
    EXPECT_EQ(otherUser->toasts().toast()->detail,
              "macOS will ask about a few folders. Click Allow on each so Vastrel can clean there. It only asks once.");
    // Lets the warm-up finish before the state is destroyed.
    ASSERT_TRUE(waitUntil([&] { return !otherUser->warmingUp(); }));
}

TEST(WarmUp, ListsTheProtectedFoldersThatExist) {
    test::TempDir home;
    const auto folders = warmFolders(home.path());
    for (const auto& folder : folders) test::makeFolder(folder);
    fs::remove(home / "Downloads");
    test::writeFile(home / "Library/Caches/com.apple.Safari/Cache.db", 10);
    // warmFolders names seven folders whether they exist or not; listWarmFolders returns those it
    // could list, in the same order, so only Downloads drops out.
    std::vector<fs::path> expected = folders;
    std::erase(expected, home / "Downloads");
    EXPECT_EQ(listWarmFolders(folders), expected);
    EXPECT_EQ(folders.size(), 7u);
}

}  // namespace
}  // namespace vastrel
