// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "platform/environment.h"
#include "state/state_fixture.h"

namespace vastrel {
namespace {

using namespace record_flags;
using test::fixedCategory;
using test::stateName;
using test::waitUntil;

// Each test sets what the fake picker answers, drives a state through a request, then checks the
// recorded panels and the stored grant. Both the panels and the stored values outlast a single
// state, which lets a test play a second launch.
class AccessTest : public test::StateTest {
protected:
    AccessTest() { test::makeFolder(granted); }

    // Besides building the services, this writes a stored setting, so it has to run before the
    // state is made, as it does when passed straight to makeState.
    StateServices sandboxedServices() {
        auto services = fakeServices({fixedCategory("a", D, 10), fixedCategory("b", D | C, 20)});
        services.sandboxed = true;
        store("permissionsWarmedUp", true);
        return services;
    }

    // Named differently from the "home" that the panel preselects, so the tests can tell the
    // folder picked from the one suggested.
    fs::path granted = dir / "chosen home";
};

TEST_F(AccessTest, OutsideTheSandboxAccessIsGrantedAndNoPanelIsShown) {
    // Puts a grant in storage so that the empty grantedURL below proves it was ignored, not merely
    // absent.
    store("homeBookmark", QByteArray("/somewhere/else"));
    const auto state = makeState({fixedCategory("a", D, 10)});
    EXPECT_TRUE(state->system().hasAccess());
    EXPECT_FALSE(state->system().access().grantedURL()) << "the stored grant is not even read";
    scanAllAndWait(*state);
    state->cleanRun().freeUp();
    waitForToast(*state);
    // Checked only after the toast, when the scan and the clean have both had their chance to open
    // a panel.
    EXPECT_TRUE(system->panels.empty());
}

TEST_F(AccessTest, TheFirstGrantIsStoredAndRestoredAtTheNextLaunch) {
    system->pickerAnswer = granted;
    {
        const auto state = makeState(sandboxedServices());
        EXPECT_FALSE(state->system().hasAccess());
        // Has to be attached before the request, or a signal sent during the call would be missed.
        QSignalSpy accessChanged(&state->system(), &SystemState::accessChanged);
        state->system().requestAccess();
        ASSERT_TRUE(waitUntil([&] { return !accessChanged.isEmpty(); }));
        EXPECT_TRUE(state->system().hasAccess());
        // Stops the test if no panel was recorded, since front() on an empty list is undefined.
        ASSERT_EQ(system->panels.size(), 1u);
        const FolderPanel& panel = system->panels.front();
        EXPECT_EQ(panel.title, "Allow Vastrel to clean your home folder");
        EXPECT_EQ(panel.message,
                  "Your home folder is already selected. Click \u201cGrant Access\u201d so Vastrel can find and remove "
                  "junk inside it.");
        EXPECT_EQ(panel.prompt, "Grant Access");
        EXPECT_TRUE(panel.canChooseDirectories);
        EXPECT_FALSE(panel.canChooseFiles || panel.allowsMultipleSelection || panel.canCreateDirectories ||
                     panel.showsHiddenFiles);
        EXPECT_EQ(panel.directory, dir.path());
        EXPECT_EQ(panel.nameField, "home");
        // A granted request goes on to measure everything.
        ASSERT_TRUE(waitUntil([&] { return stateName(state->state("b")) == "done(20,1)"; }));
    }
    EXPECT_EQ(stored("homeBookmark").toByteArray().toStdString(), granted.string());

    // With no answer left in the picker, access after the relaunch can only come from the stored
    // path.
    system->pickerAnswer.reset();
    const auto relaunched = makeState(sandboxedServices());
    EXPECT_TRUE(relaunched->system().hasAccess());
    EXPECT_EQ(relaunched->system().access().grantedURL(), granted);
    // The one panel is still the one from the first launch.
    EXPECT_EQ(system->panels.size(), 1u) << "no panel at the relaunch";
}

TEST_F(AccessTest, AGrantOfAFolderThatIsGoneIsNotRestored) {
    // This folder is never created, so the stored path points at nothing when the state starts.
    store("homeBookmark", QByteArray::fromStdString((dir / "deleted").string()));
    const auto state = makeState(sandboxedServices());
    EXPECT_FALSE(state->system().hasAccess());
    EXPECT_EQ(stored("homeBookmark").toByteArray().toStdString(), (dir / "deleted").string()) << "left as it was";
}

// Three refusals, one outcome: no answer at all, an absolute path that doesn't exist, and a path
// that isn't absolute. None may grant access, store a path, start a scan or raise a toast.
TEST_F(AccessTest, ARefusedRequestChangesNothingAndMeasuresNothing) {
    const struct {
        const char* what;
        std::optional<fs::path> answer;
    } cases[] = {{"cancelled", std::nullopt}, {"a folder that is gone", dir / "missing"}, {"a relative path", "rel"}};
    for (const auto& c : cases) {
        system->pickerAnswer = c.answer;
        const auto state = makeState(sandboxedServices());
        state->system().requestAccess();
        state->cleanRun().freeUp();  // without access this asks again instead of cleaning
        // One panel comes from requestAccess and one from freeUp, hence two.
        ASSERT_TRUE(waitUntil([&] { return system->panels.size() >= 2; })) << c.what;
        // The checks below are for things that must not happen, so the event loop runs a little
        // longer to let late work show itself.
        QTest::qWait(30);
        EXPECT_FALSE(state->system().hasAccess()) << c.what;
        EXPECT_EQ(stateName(state->state("a")), "pending") << c.what;
        EXPECT_FALSE(state->toasts().toast()) << c.what;
        EXPECT_FALSE(stored("homeBookmark").isValid()) << c.what;
        // The list is shared by all the cases; left full, it would satisfy the next case's wait
        // for two panels at once.
        system->panels.clear();
    }
}

TEST_F(AccessTest, ALaterRequestReplacesTheGrant) {
    const fs::path second = dir / "second";
    test::makeFolder(second);
    system->pickerAnswer = granted;
    const auto state = makeState(sandboxedServices());
    state->system().requestAccess();
    ASSERT_TRUE(state->system().hasAccess());
    // The first grant starts a scan, which is left to finish so that the second request begins
    // from an idle state.
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));

    system->pickerAnswer = second;
    state->system().requestAccess();
    EXPECT_EQ(state->system().access().grantedURL(), second);
    EXPECT_EQ(stored("homeBookmark").toByteArray().toStdString(), second.string());
    // An empty answer stands for a cancelled panel.
    system->pickerAnswer.reset();
    state->system().requestAccess();
    EXPECT_EQ(state->system().access().grantedURL(), second) << "a cancelled panel keeps the grant";
}

TEST(Sandbox, ThePresenceOfTheVariableIsWhatCounts) {
    // Two different values have to give the same answer.
    for (const char* value : {"", "com.example.container"}) {
        const std::string answer = test::runInChild([value] {
            ::setenv("APP_SANDBOX_CONTAINER_ID", value, 1);
            return std::string(platform::isSandboxed() ? "sandboxed" : "free");
        });
        EXPECT_EQ(answer, "sandboxed") << '"' << value << '"';
    }
    // Unset explicitly, because the environment that runs the tests may already have the variable.
    EXPECT_EQ(test::runInChild([] {
                  ::unsetenv("APP_SANDBOX_CONTAINER_ID");
                  return std::string(platform::isSandboxed() ? "sandboxed" : "free");
              }),
              "free");
}

TEST(FullDiskAccessProbe, OpensTheFileWithoutReadingIt) {
    test::TempDir dir;
    test::writeFile(dir / "probe", 10);
    EXPECT_TRUE(probeFullDiskAccess(dir / "probe"));
    EXPECT_FALSE(probeFullDiskAccess(dir / "missing"));
    EXPECT_TRUE(probeFullDiskAccess()) << "no such gate here";
}

}  // namespace
}  // namespace vastrel
