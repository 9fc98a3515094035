// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/app_state.h"

#include <QCoreApplication>
#include <algorithm>

#include "catalogue/platform_texts.h"
#include "engine/measure.h"
#include "platform/file_facts.h"
#include "platform/heap.h"
#include "state/result_texts.h"

namespace vastrel {

namespace {

// Holds the cleaning window's central state: the categories, the scan state of each, the user's
// selection and the mode. A scan turns into one job per category; each result goes through
// setState, which stores it and signals the change, and the last one to arrive ends the scan and
// starts whatever waited for it. Helper objects for figures, keeps, cleaning and system readings
// are built on a reference to this object and are told when something changes. The lists handed
// out hold pointers into categories_, so that container must not be resized or reordered while
// they are in use.
constexpr const char* kModeKey = "mode";

std::unique_ptr<QSettings> openSettings(const QString& file) {
    // Without a file name QSettings uses the user's native store for this organisation and
    // application; a given file is read and written as INI.
    if (file.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("Vastrel"), QStringLiteral("Vastrel Studio"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

// What normal mode frees without asking for a selection: on by default, without a caution and not
// reserved for advanced mode.
bool AppState::isSafe(const CleanCategory& category) {
    return category.defaultOn && !category.caution && !category.advancedOnly;
}

// categories_ is moved out of services_, so services_ has to be declared first in the class, and
// services_.categories must not be read afterwards.
AppState::AppState(StateServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), categories_(std::move(services_.categories)) {
    settings_ = openSettings(services_.settingsFile);
    // Anything but exactly "Advanced", a missing value included, starts in normal mode.
    mode_ = settings_->value(kModeKey).toString() == QLatin1String("Advanced") ? AppMode::advanced : AppMode::normal;
    for (const auto& category : categories_)
        if (category.defaultOn) selected_.insert(category.id);
    for (const auto& category : categories_) states_[category.id] = scan_state::Pending{};
    // The helpers receive this object, so settings, mode, selection and states are in place before
    // the first is made. The calls through keeps_, system_ and memory_ come after all of them
    // exist.
    toasts_ = new ToastState(this);
    system_ = new SystemState(*this);
    memory_ = new MemoryState(*this);
    figures_ = new Figures(*this);
    keeps_ = new KeepState(*this);
    cleanRun_ = new CleanRun(*this);
    review_ = new ReviewState(*this);
    model_ = new CategoryListModel(*this);
    keeps_->reload();
    refresh();
}

AppState::~AppState() = default;

// Returns a copy, so a later setState does not change what the caller holds; an unknown id reads
// as Pending.
ScanState AppState::state(const std::string& id) const {
    const auto found = states_.find(id);
    return found == states_.end() ? ScanState{scan_state::Pending{}} : found->second;
}

// 0 also stands for unknown, pending, scanning, in use and failed, so it does not prove that a
// category is empty.
std::int64_t AppState::measuredBytes(const CleanCategory& category) const {
    const auto found = states_.find(category.id);
    if (found == states_.end()) return 0;
    const auto* done = std::get_if<scan_state::Done>(&found->second);
    return done ? done->bytes : 0;
}

const CleanCategory* AppState::category(const std::string& id) const {
    const auto found = std::find_if(categories_.begin(), categories_.end(), [&](const auto& c) { return c.id == id; });
    return found == categories_.end() ? nullptr : &*found;
}

QString AppState::translatedName(const std::string& id) const {
    const CleanCategory* found = category(id);
    return found ? QCoreApplication::translate("Catalogue", found->name.c_str()) : QString();
}

bool AppState::isVisible(const CleanCategory& category) const {
    if (mode_ == AppMode::normal && category.advancedOnly) return false;
    // Asked afresh each time: the tool may be installed or removed while the application runs.
    return !category.needsSimulator || platform::isExecutableFile(services_.simctl);
}

CategoryList AppState::everyCategory() const {
    CategoryList all;
    for (const auto& category : categories_) all.push_back(&category);
    return all;
}

CategoryList AppState::visibleCategories() const {
    CategoryList list;
    for (const auto& category : categories_)
        if (isVisible(category)) list.push_back(&category);
    return list;
}

CategoryList AppState::categories(CategoryGroup group) const {
    CategoryList list = visibleCategories();
    std::erase_if(list, [group](const CleanCategory* c) { return c->group != group; });
    return list;
}

// Bytes to free, or files whose other links another category holds: cleaned together, they free.
bool AppState::hasWork(const CleanCategory& category) const {
    const auto found = states_.find(category.id);
    if (found == states_.end()) return false;
    const auto* done = std::get_if<scan_state::Done>(&found->second);
    return done && (done->bytes > 0 || !done->partlyLinked.files().empty());
}

// Takes its order from allCategoryGroups and drops groups without categories. The mode plays no
// part: a group with only advanced categories is listed in normal mode too, though
// categories(group) is then empty.
QStringList AppState::groups() const {
    QStringList names;
    for (const CategoryGroup group : allCategoryGroups)
        if (std::any_of(categories_.begin(), categories_.end(), [group](const auto& c) { return c.group == group; }))
            names.push_back(QString::fromUtf8(rawValue(group).data(), qsizetype(rawValue(group).size())));
    return names;
}

// Goes by isSafe and the last measurement alone; the user's selection is not consulted.
CategoryList AppState::safeCleanable() const {
    CategoryList list;
    for (const auto& category : categories_)
        if (isSafe(category) && hasWork(category)) list.push_back(&category);
    return list;
}

CategoryList AppState::selectionCleanable() const {
    CategoryList list;
    for (const auto& category : categories_)
        if (isSelected(category.id) && hasWork(category)) list.push_back(&category);
    return list;
}

CategoryList AppState::freeUpCategories() const {
    return mode_ == AppMode::advanced ? selectionCleanable() : safeCleanable();
}

bool AppState::isInUse(const std::string& id) const {
    return std::holds_alternative<scan_state::InUse>(state(id));
}

const CleanCategory* AppState::browsersCategory() const {
    for (const CleanCategory& c : categories_)
        if (c.panel == Panel::browsers) return &c;
    return nullptr;
}

void AppState::scan(const CategoryList& list, std::function<void()> done) {
    if (isScanning_) {
        // A scan already running is not extended or queued behind: `done` is called at once,
        // before that scan's results are in. rescan() is the call that waits.
        if (done) done();
        return;
    }
    setIsScanning(true);
    // Reloaded before the loop below, which copies the rules into each job.
    keeps_->reload();
    for (const CleanCategory* category : list) setState(category->id, scan_state::Scanning{});
    scanDone_ = std::move(done);
    // Set before the first job is queued, since every result counts it down and the one that
    // reaches 0 ends the scan.
    scansLeft_ = list.size();
    // Scanning is switched off first, so that the callbacks below may start a new scan.
    const auto finish = [this] {
        setIsScanning(false);
        // What the walks held is freed by now; the window keeps running for hours after.
        jobs_.run([] { return (platform::returnFreedHeap(), true); }, [](const std::string&) { return false; },
                  [](bool) {});
        refresh();
        // The slot is emptied before the call, so a callback that starts another scan can fill it
        // again. If it does, the waiting rescan below finds a scan running and puts itself back
        // for the end of that one.
        if (auto done = std::exchange(scanDone_, {})) done();
        if (auto again = std::exchange(rescanAfterScan_, {})) again();
        cleanRun_->resumeAfterKeeps();
    };
    // With no jobs nothing would ever count down to 0, so the scan is ended here.
    if (list.empty()) return finish();
    // The home and "/" are opened once for the whole scan and shared by its jobs.
    const auto anchors = std::make_shared<const Anchors>();
    struct Scanned {
        Measurement measured;
        std::int64_t kept = 0;
    };
    for (const CleanCategory* category : list) {
        // Each job measures its own copy, with the rules as they are now. One left with nothing to
        // free is measured again without the user's keeps, when some lie in it: what it holds is kept.
        std::optional<CleanCategory> unkept = keeps_->withoutKeeps(*category);
        jobs_.run([ruled = std::make_shared<const CleanCategory>(keeps_->ruled(*category)),
                   unkept = unkept ? std::make_shared<const CleanCategory>(std::move(*unkept)) : nullptr, anchors] {
                      Scanned scanned{Scanner::measureCategory(*ruled, *anchors)};
                      const Measurement& m = scanned.measured;
                      // Only a complete measurement of 0 is worth repeating; with a failure or
                      // unreadable entries, 0 does not mean that the keeps hold everything. If 300
                      // MB all lie in keeps, the first pass gives 0 and the second sets kept to
                      // 300 MB.
                      if (unkept && !m.failure && m.bytes == 0 && m.unreadable == 0) {
                          const Measurement all = Scanner::measureCategory(*unkept, *anchors);
                          if (!all.failure) scanned.kept = all.bytes;
                      }
                      return scanned;
                  },
                  [](std::string reason) { return Scanned{Measurement{.failure = std::move(reason)}}; },
                  [this, id = category->id, finish](Scanned scanned) {
                      const Measurement& measured = scanned.measured;
                      // Being in use goes before a failure when a measurement reports both.
                      if (measured.inUseBy) {
                          setState(id, scan_state::InUse{*measured.inUseBy});
                          // The id is selected here, so toggle() removes it. A later scan that
                          // finds the category free does not select it again.
                          if (selected_.contains(id)) toggle(QString::fromStdString(id));
                      } else if (measured.failure) {
                          setState(id, scan_state::Failed{*measured.failure});
                      } else {
                          setState(id, scan_state::Done{measured.bytes, measured.items, measured.unreadable,
                                                        measured.firstUnreadable.empty()
                                                            ? std::string()
                                                            : measured.firstUnreadable.front(),
                                                        measured.notFollowed, measured.partlyLinked, scanned.kept,
                                                        measured.inUse});
                      }
                      // Reached for every outcome, as a job that fails also delivers a Scanned
                      // carrying its reason. The state is stored before the count drops, so
                      // finish() sees all results.
                      if (--scansLeft_ == 0) finish();
                  });
    }
}

void AppState::rescan(const std::function<bool(const CleanCategory&)>& concerned) {
    if (isScanning_ || cleanRun_->isCleaning()) {
        // Measured once what runs now is done, with the rules as they are then.
        rescanAfterScan_ = [this, concerned] { rescan(concerned); };
        return;
    }
    CategoryList list;
    // A category still Pending has no figure to bring up to date, so it is left alone.
    for (const CleanCategory& c : categories_)
        if (concerned(c) && !std::holds_alternative<scan_state::Pending>(state(c.id))) list.push_back(&c);
    if (!list.empty()) scan(list);
}

void AppState::scanAll() { scan(everyCategory()); }

void AppState::refresh() {
    system_->refresh();
    memory_->refresh();
}

void AppState::setMode(AppMode mode) {
    if (mode != mode_) {
        mode_ = mode;
        emit modeChanged();
        figures_->changed();
    }
    // Stored even when the mode is unchanged, which replaces a missing or unknown value in the
    // settings.
    storeMode();
}

void AppState::toggleMode() { setMode(mode_ == AppMode::normal ? AppMode::advanced : AppMode::normal); }

void AppState::storeMode() {
    settings_->setValue(kModeKey, modeName());
    settings_->sync();
}

void AppState::toggle(const QString& id) {
    std::set<std::string> selected = selected_;
    const std::string key = id.toStdString();
    // What its tool is working on is not offered until a rescan finds it free.
    if (!selected.erase(key) && !isInUse(key)) selected.insert(key);
    setSelected(std::move(selected));
}

void AppState::selectAll(bool all) {
    std::set<std::string> selected;
    // Covers categories the current mode hides as well. Those in use are left out, even if they
    // were selected before.
    if (all)
        for (const auto& category : categories_)
            if (!isInUse(category.id)) selected.insert(category.id);
    setSelected(std::move(selected));
}

void AppState::reveal(const QString& id) {
    const CleanCategory* found = category(id.toStdString());
    if (found) system_->reveal(found->revealURLs());
}

QString AppState::platformText(const QString& key) const {
    const std::string_view text = windowText(key.toStdString());
    return QCoreApplication::translate("PlatformTexts", std::string(text).c_str());
}

QString AppState::formatBytes(qint64 bytes) const { return localizedBytes(bytes); }

QString AppState::formatCount(qint64 count) const { return localizedCount(count); }

void AppState::setState(const std::string& id, ScanState state) {
    states_[id] = std::move(state);
    // The old totals are dropped before the signal, so a listener that asks for them in its slot
    // does not get figures from before this state.
    figures_->forgetTotals();
    emit categoryStateChanged(QString::fromStdString(id));
    figures_->changed();
}

void AppState::setSelected(std::set<std::string> selected) {
    std::vector<std::string> changed;
    // Both sets are sorted, as this algorithm requires, and it yields the ids found in just one of
    // them: from {a, b} to {b, c} it gives a and c, and b gets no signal.
    std::set_symmetric_difference(selected_.begin(), selected_.end(), selected.begin(), selected.end(),
                                  std::back_inserter(changed));
    // Replaced before the signals go out, so their slots already read the new selection.
    selected_ = std::move(selected);
    for (const auto& id : changed) emit selectionChanged(QString::fromStdString(id));
    if (!changed.empty()) figures_->changed();
}

void AppState::setWarmingUp(bool value) {
    // exchange returns the old value, so setting the same value again emits nothing.
    if (std::exchange(warmingUp_, value) != value) emit warmingUpChanged();
}

void AppState::setIsScanning(bool value) {
    if (std::exchange(isScanning_, value) == value) return;
    emit isScanningChanged();
    figures_->changed();  // a total is final only once no scan runs
}

QString AppState::modeName() const {
    const std::string_view raw = rawValue(mode_);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

void AppState::setModeName(const QString& name) {
    // An unknown name leaves the mode and the stored setting as they are.
    if (const auto mode = appModeFromRaw(name.toStdString())) setMode(*mode);
}

}  // namespace vastrel
