// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <set>

#include "state/state_fixture.h"

namespace vastrel {
namespace {

using namespace record_flags;
using test::fixedCategory;
using test::idsOf;
using test::StateTest;

using AppStateTest = StateTest;

// Each row writes its text under "mode" before the state is built, because the mode is read back
// from the settings file. The match is exact, case included: "Advanced" gives advanced, while
// "advanced", "ADVANCED" and the empty text fall back to normal, as does a file with no entry.
TEST_F(AppStateTest, StoredModeIsReadExactly) {
    const struct {
        std::optional<QString> stored;
        AppMode mode;
    } cases[] = {
        {std::nullopt, AppMode::normal}, {"Normal", AppMode::normal},   {"Advanced", AppMode::advanced},
        {"advanced", AppMode::normal},   {"ADVANCED", AppMode::normal}, {"", AppMode::normal},
    };
    for (const auto& c : cases) {
        if (c.stored) store("mode", *c.stored);
        const auto state = makeState({fixedCategory("a", D, 1)});
        EXPECT_EQ(state->mode(), c.mode) << (c.stored ? c.stored->toStdString() : "(none)");
        // The settings file outlives each state, so the key is removed here; a row that stores
        // nothing would otherwise read the text left by the row before it.
        QSettings(settingsFile, QSettings::IniFormat).remove("mode");
    }
}

// The fake readings are set before makeState(), so what the state reports at once must come from
// readings taken while it was being built.
TEST_F(AppStateTest, StartsUnmeasuredWithTheDefaultSelectionAndFreshReadings) {
    system->memory = {8'000, 3'000};
    system->fullDiskAccess = false;
    const auto catalogue = fixtureCatalogue();
    const auto state = makeState(catalogue);

    std::set<std::string> defaultOn;
    for (const auto& category : catalogue) {
        EXPECT_EQ(test::stateName(state->state(category.id)), "pending") << category.id;
        if (category.defaultOn) defaultOn.insert(category.id);
    }
    EXPECT_EQ(state->categories().size(), catalogue.size());
    EXPECT_EQ(state->selected(), defaultOn);
    // The default selection is already in place, yet the figures are zero: a category that is
    // still pending adds no bytes.
    EXPECT_EQ(state->figures().selectedBytes(), 0);
    EXPECT_EQ(state->figures().safeBytes(), 0);
    EXPECT_EQ(state->figures().visibleBytes(), 0);
    EXPECT_EQ(state->system().disk().free, 500'000'000);
    EXPECT_EQ(state->memory().info().used, 3'000);
    EXPECT_FALSE(state->system().fullDiskAccess());
    // Building the state starts no work by itself; scans, cleans and the memory purge wait for a
    // call.
    EXPECT_FALSE(state->isScanning() || state->cleanRun().isCleaning() || state->memory().busy() || state->warmingUp());
    EXPECT_FALSE(state->toasts().toast().has_value());
    EXPECT_TRUE(state->safeCleanable().empty());
    EXPECT_TRUE(state->selectionCleanable().empty());
}

// Why $HOME was passed over reaches the window as a property and, once, as a message at start-up;
// none leaves both empty.
TEST_F(AppStateTest, TheHomeWarningIsOfferedToTheWindow) {
    for (const QString& warning :
         {QString(), QStringLiteral("HOME (x) is not an absolute path; using /home/u instead")}) {
        // The services are assembled by hand here because the warning has to be in them before the
        // state takes them over.
        auto services = fakeServices({fixedCategory("a", D, 1)});
        services.homeWarning = warning;
        services.warmFolders.clear();
        const auto state = makeState(std::move(services));
        // The property is readable before startup() runs, whereas the toast is looked for only
        // after it.
        EXPECT_EQ(state->system().property("homeWarning").toString(), warning);
        state->startup();
        // The toast must exist exactly when there is a warning: the empty first value expects
        // none, the second expects one that carries the text as its detail and is not a success.
        EXPECT_EQ(state->toasts().toast().has_value(), !warning.isEmpty());
        if (state->toasts().toast()) {
            EXPECT_EQ(state->toasts().toast()->detail, warning.toStdString());
            EXPECT_FALSE(state->toasts().toast()->success);
        }
    }
}

// The stored text is read after each change, with the state still alive, so a mode saved only on
// destruction would fail here. The steps go normal, advanced, normal, advanced, and the last value
// is what the second state reads.
TEST_F(AppStateTest, ModeChangesAreStoredAtOnceAndLeaveTheSelectionAlone) {
    const auto state = makeState({fixedCategory("a", D, 1), fixedCategory("b", 0, 1)});
    const auto selection = state->selected();
    state->setMode(AppMode::advanced);
    EXPECT_EQ(stored("mode").toString(), "Advanced");
    state->toggleMode();
    EXPECT_EQ(state->mode(), AppMode::normal);
    EXPECT_EQ(stored("mode").toString(), "Normal");
    state->toggleMode();
    EXPECT_EQ(state->selected(), selection);
    EXPECT_EQ(makeState({fixedCategory("a", D, 1)})->mode(), AppMode::advanced) << "read back at the next launch";
}

// Measured sizes: safe 100, caution 20, advanced-only 3000, unselected 40000, password 500000, empty 0.
class SelectionTest : public StateTest {
protected:
    // The sizes use separate decimal digits, so a wrong sum shows which category was wrongly
    // counted or missed: 503120 is admin, advonly, caution and safe together, and 540120 has
    // unselected in place of advonly.
    void SetUp() override {
        state = makeState({fixedCategory("safe", D, 100), fixedCategory("caution", D | C, 20),
                           fixedCategory("advonly", D | A, 3000), fixedCategory("unselected", 0, 40000),
                           fixedCategory("admin", D | P, 500000), fixedCategory("empty", D, 0)});
        scanAllAndWait(*state);
    }
    // Being a member of the derived fixture, the state is destroyed before the base fixture's own
    // members.
    std::unique_ptr<AppState> state;
};

// The safe set leaves out caution and advonly although both are selected. The category named empty
// is selected too, but with 0 bytes it is in neither cleanable list, though it is still a visible
// row.
TEST_F(SelectionTest, SafeSetAndSelectionInBothModes) {
    EXPECT_EQ(state->figures().safeBytes(), 100 + 500000) << "the password flag plays no part in the safe set";
    EXPECT_EQ(state->figures().selectedBytes(), 100 + 20 + 3000 + 500000);
    EXPECT_EQ(idsOf(state->safeCleanable()), (std::vector<std::string>{"safe", "admin"}));
    EXPECT_EQ(idsOf(state->selectionCleanable()), (std::vector<std::string>{"safe", "caution", "advonly", "admin"}));

    // The reclaimable figure follows the mode: in Normal it equals the safe set's 500100, and
    // after the switch to Advanced below it equals the selection's 503120.
    EXPECT_EQ(state->figures().reclaimableBytes(), state->figures().safeBytes());
    EXPECT_EQ(idsOf(state->visibleCategories()),
              (std::vector<std::string>{"safe", "caution", "unselected", "admin", "empty"}));
    // Visible bytes count what is listed, selected or not, so the 40000 of the unselected row is
    // in and the hidden 3000 is out.
    EXPECT_EQ(state->figures().visibleBytes(), 100 + 20 + 40000 + 500000);

    state->setMode(AppMode::advanced);
    EXPECT_EQ(state->figures().reclaimableBytes(), state->figures().selectedBytes());
    EXPECT_EQ(state->visibleCategories().size(), 6u);
    EXPECT_EQ(state->figures().visibleBytes(), 100 + 20 + 3000 + 40000 + 500000);

    // One category goes in and one comes out, and the result keeps the catalogue's order:
    // unselected lands between advonly and admin although it was picked last.
    state->toggle("unselected");
    state->toggle("safe");
    EXPECT_EQ(idsOf(state->selectionCleanable()),
              (std::vector<std::string>{"caution", "advonly", "unselected", "admin"}));
    EXPECT_EQ(idsOf(state->safeCleanable()), (std::vector<std::string>{"safe", "admin"})) << "the selection is ignored";
}

// Selecting all works on the whole catalogue, not on the visible rows, so advonly is selected
// while Normal mode hides it. Clearing first makes sure that the later result owes nothing to the
// default selection.
TEST_F(SelectionTest, SelectAllInNormalModeTakesInTheUnlistedCategories) {
    state->selectAll(false);
    EXPECT_TRUE(state->selected().empty());
    EXPECT_EQ(state->figures().selectedBytes(), 0);
    state->selectAll(true);
    EXPECT_TRUE(state->isSelected("advonly"));
    state->setMode(AppMode::advanced);
    // Six ids are selected, including the one measured at 0 bytes, which adds nothing to the
    // 543120 below.
    EXPECT_EQ(state->selected().size(), 6u);
    EXPECT_EQ(state->figures().selectedBytes(), 100 + 20 + 3000 + 40000 + 500000);
}

TEST_F(SelectionTest, SelectionSignalsNameOnlyTheCategoriesThatChanged) {
    state->toggle("empty");
    // The spy is made after the toggle, so the signal of that set-up step is not in its list.
    QSignalSpy spy(state.get(), &AppState::selectionChanged);
    state->selectAll(true);
    std::vector<QString> ids;
    for (const auto& call : spy) ids.push_back(call.at(0).toString());
    // The ids come in alphabetical order, as a sorted set gives them; in the catalogue unselected
    // stands before empty.
    EXPECT_EQ(ids, (std::vector<QString>{"empty", "unselected"})) << "the rest were selected already";
}

TEST_F(AppStateTest, SimulatorCategoriesAreListedOnlyWhileTheToolCanRun) {
    const auto state = makeState(fixtureCatalogue());
    const auto xcodeIds = [&] { return idsOf(state->categories(CategoryGroup::xcode)); };
    // The visible list is fetched anew on each call, so a change in the tool's availability shows
    // without building another state.
    const auto listed = [&](const std::string& id) {
        const auto ids = idsOf(state->visibleCategories());
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (AppMode mode : allAppModes) {
        state->setMode(mode);
        EXPECT_FALSE(listed("unavailablesims") || listed("eraseallsims") || listed("runtimes"));
        for (const auto& id : xcodeIds()) EXPECT_TRUE(id != "unavailablesims" && id != "runtimes") << id;
    }
    // The script appears while the state is alive, and the next look at the list must already take
    // it into account.
    test::writeScript(simctl, "exit 0");
    // The loop above left the mode at its last value; eraseallsims can be listed here only because
    // that value is advanced.
    EXPECT_TRUE(listed("unavailablesims") && listed("eraseallsims") && listed("runtimes"));
    state->setMode(AppMode::normal);
    EXPECT_TRUE(listed("unavailablesims"));
    EXPECT_FALSE(listed("eraseallsims")) << "an advanced-only simulator category stays hidden in Normal mode";
    EXPECT_EQ(state->categories().size(), fixtureCatalogue().size()) << "the list itself never changes";
}

TEST_F(AppStateTest, TheTimerRefreshesMemoryButNotTheDisk) {
    auto services = fakeServices({fixedCategory("a", D, 1)});
    // A short interval lets the timer fire soon after the state is built, well within the wait
    // below.
    services.timing.memoryInterval = std::chrono::milliseconds(20);
    const auto state = makeState(std::move(services));
    // Both readings change after the state took its first ones, so 1'234 can come only from a
    // later refresh, and a disk figure of 42 would show that the disk was read along with it.
    system->memory = {16'000, 1'234};
    system->diskFree = 42;
    ASSERT_TRUE(test::waitUntil([&] { return state->memory().info().used == 1'234; }));
    EXPECT_EQ(state->system().disk().free, 500'000'000);
}

}  // namespace
}  // namespace vastrel
