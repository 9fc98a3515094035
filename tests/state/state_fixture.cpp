// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/state_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include "catalogue/catalogue.h"
#include "state/warm_up.h"

namespace vastrel::test {

// qWaitFor keeps the event loop running between checks, so queued signals and results from other
// threads can arrive. A plain sleep would block them. Returns false when the time runs out.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(done, int(timeout.count()));
}

// The spy is set up before the change runs. The answer may come during change() itself, and wait()
// only sees later signals, so the spy is checked for one first. The signal's second argument is
// the outcome returned.
bool keepDone(AppState& state, const std::function<void()>& change) {
    QSignalSpy finished(&state.keeps(), &KeepState::keepFinished);
    change();
    if (finished.isEmpty() && !finished.wait(60000)) {
        ADD_FAILURE() << "no answer to a keep";
        return false;
    }
    return finished.takeFirst().at(1).toBool();
}

// The flag changes under the lock, so a thread between its check and its sleep cannot miss the
// wake-up. All waiters are woken, as many measurements may share one gate.
void Gate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

// Stops only later waits; a thread that already got through is not held back.
void Gate::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

// With the condition given, an already open gate lets the caller through at once and a spurious
// wake-up goes back to sleep.
void Gate::wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
}

CleanCategory customCategory(const std::string& id, unsigned flags, std::function<Measurement()> measure,
                             std::function<CleanOutcome()> clean, CategoryGroup group) {
    return test::likeRecord(makeCategory(id, group, "Name of " + id, "sparkles", flags, "About " + id,
                                         CustomKind{{}, std::move(measure), std::move(clean)}));
}

CleanCategory fixedCategory(const std::string& id, unsigned flags, std::int64_t bytes) {
    return customCategory(id, flags, [bytes] { return Measurement{bytes, 1}; });
}

std::vector<std::string> idsOf(const CategoryList& list) {
    std::vector<std::string> ids;
    for (const CleanCategory* category : list) ids.push_back(category->id);
    return ids;
}

// Done shows only bytes and items, so a test about unreadable folders must compare the Done value
// itself. The last line takes what is left to be Failed; std::get throws if it is not.
std::string stateName(const ScanState& state) {
    if (const auto* done = std::get_if<scan_state::Done>(&state))
        return "done(" + std::to_string(done->bytes) + "," + std::to_string(done->items) + ")";
    if (std::holds_alternative<scan_state::Scanning>(state)) return "scanning";
    if (std::holds_alternative<scan_state::Pending>(state)) return "pending";
    if (const auto* inUse = std::get_if<scan_state::InUse>(&state)) return "inUse(" + inUse->tool + ")";
    return "failed(" + std::get<scan_state::Failed>(state).reason + ")";
}

// The other paths are built from dir, so dir must be declared before them.
StateTest::StateTest()
    : home(dir / "home"),
      simctl(dir / "tools/simctl"),
      settingsFile(QString::fromStdString((dir / "settings.ini").string())) {
    makeFolder(home);
}

StateServices StateTest::fakeServices(std::vector<CleanCategory> categories) {
    // A local copy, so that the callbacks capture it and not the fixture. They read it afresh at
    // each call, which lets a test change a reading after the state was made.
    auto system = this->system;
    return {
        .home = home,
        .categories = std::move(categories),
        .simctl = simctl.string(),
        .warmFolders = warmFolders(home),
        .settingsFile = settingsFile,
        .sandboxed = false,
        .readDisk =
            [system] {
                return DiskInfo{system->diskTotal, system->diskFree.load()};
            },
        .readMemory = [system] { return system->memory; },
        .probeFullDiskAccess = [system] { return system->fullDiskAccess; },
        .purgeMemory = [] { return std::optional<std::string>(); },
        .runningBrowsers =
            [system] {
                ++system->browserQueries;
                return system->browsers;
            },
        .pickFolder =
            [system](const FolderPanel& panel, std::function<void(std::optional<std::filesystem::path>)> done) {
                // Answers before returning, so a test sees the picked folder without waiting.
                system->panels.push_back(panel);
                done(system->pickerAnswer);
            },
    };
}

std::unique_ptr<AppState> StateTest::makeState(std::vector<CleanCategory> categories) {
    return makeState(fakeServices(std::move(categories)));
}

std::unique_ptr<AppState> StateTest::makeState(StateServices services) {
    return std::make_unique<AppState>(std::move(services));
}

std::vector<CleanCategory> StateTest::fixtureCatalogue() const {
    DeepCleanFolders folders = test::deepFoldersIn(dir.path(), 4321);
    folders.tmutil = (dir / "tools/tmutil").string();
    // Stands in for the administrator prompt: it runs no command and returns a fixed result.
    const AdminRunner refuse = [](const std::string&) { return AdminResult{std::nullopt, true}; };
    return allCategories(home, CatalogueTools{simctl.string(), folders, refuse});
}

void StateTest::store(const QString& key, const QVariant& value) {
    // The settings object is destroyed on return, which writes the value to the file; a state made
    // afterwards can read it.
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(key, value);
}

QVariant StateTest::stored(const QString& key) const {
    return QSettings(settingsFile, QSettings::IniFormat).value(key);
}

void StateTest::scanAndWait(AppState& state, const CategoryList& list) {
    bool finished = false;
    // If a scan is already running this one is dropped and its callback runs at once, so the
    // helper would return without having measured the list.
    state.scan(list, [&] { finished = true; });
    ASSERT_TRUE(waitUntil([&] { return finished; }));
}

void StateTest::scanAllAndWait(AppState& state) {
    CategoryList all;
    for (const auto& category : state.categories()) all.push_back(&category);
    scanAndWait(state, all);
}

Toast StateTest::waitForToast(AppState& state) {
    // Taken on entry, so a toast already showing does not count; the wait ends at one with another
    // id. On a timeout the check fails, but the test goes on with the current toast or an empty
    // one.
    const std::string before = state.toasts().toast() ? state.toasts().toast()->id : std::string();
    EXPECT_TRUE(waitUntil([&] { return state.toasts().toast() && state.toasts().toast()->id != before; }));
    return state.toasts().toast().value_or(Toast{});
}

}  // namespace vastrel::test
