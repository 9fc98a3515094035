#include "state/app_state.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <algorithm>

#include "catalogue/platform_texts.h"
#include "engine/measure.h"
#include "model/combined_bytes.h"
#include "model/format_bytes.h"
#include "platform/file_facts.h"
#include "platform/heap.h"
#include "state/category_list_model.h"
#include "state/result_texts.h"

namespace vastrel {

namespace {

constexpr const char* kModeKey = "mode";

std::unique_ptr<QSettings> openSettings(const QString& file) {
    if (file.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("Vastrel"), QStringLiteral("Vastrel Studio"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

bool AppState::isSafe(const CleanCategory& category) {
    return category.defaultOn && !category.caution && !category.advancedOnly;
}

AppState::AppState(StateServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), categories_(std::move(services_.categories)) {
    settings_ = openSettings(services_.settingsFile);
    access_ = new AccessManager(*settings_, services_.sandboxed, services_.home, services_.pickFolder, this);
    fullDiskAccess_ = !services_.probeFullDiskAccess || services_.probeFullDiskAccess();
    mode_ = settings_->value(kModeKey).toString() == QLatin1String("Advanced") ? AppMode::advanced : AppMode::normal;
    for (const auto& category : categories_)
        if (category.defaultOn) selected_.insert(category.id);
    connect(access_, &AccessManager::grantedURLChanged, this, &AppState::accessChanged, Qt::QueuedConnection);
    for (const auto& category : categories_) states_[category.id] = scan_state::Pending{};
    olderThanDays_ = std::max(0, settings_->value(kOlderThanKey, 0).toInt());
    reloadKeepList();
    refresh();
    memoryTimer_.setInterval(services_.timing.memoryInterval);
    connect(&memoryTimer_, &QTimer::timeout, this, [this] { setMemory(services_.readMemory()); });
    memoryTimer_.start();
    // A few times a second is enough to watch a clean go, and costs nothing between cleans.
    cleanProgressTimer_.setInterval(100);
    connect(&cleanProgressTimer_, &QTimer::timeout, this, &AppState::readCleanProgress);
    model_ = new CategoryListModel(*this);
    reviewModel_ = new ReviewModel(this);
    connect(this, &AppState::categoryStateChanged, this, [this](const QString& id) {
        if (id.toStdString() == reviewID_) emit reviewChanged();  // its figure changed
    });
}

AppState::~AppState() = default;

ScanState AppState::state(const std::string& id) const {
    const auto found = states_.find(id);
    return found == states_.end() ? ScanState{scan_state::Pending{}} : found->second;
}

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

QStringList AppState::groups() const {
    QStringList names;
    for (const CategoryGroup group : allCategoryGroups)
        if (std::any_of(categories_.begin(), categories_.end(), [group](const auto& c) { return c.group == group; }))
            names.push_back(QString::fromUtf8(rawValue(group).data(), qsizetype(rawValue(group).size())));
    return names;
}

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

const CleanCategory* AppState::browsersCategory() const {
    for (const CleanCategory& c : categories_)
        if (c.panel == Panel::browsers) return &c;
    return nullptr;
}

bool AppState::clearingBrowsers() const {
    const CleanCategory* browsers = browsersCategory();
    return browsers && cleaningID_ == browsers->id;
}

std::int64_t AppState::combinedMeasuredBytes(const CategoryList& list) const {
    // Bindings read the totals again and again between measurements; joining links is not free.
    std::vector<std::string> key;
    for (const CleanCategory* category : list) key.push_back(category->id);
    if (const auto found = combinedCache_.find(key); found != combinedCache_.end()) return found->second;
    std::vector<FigurePart> parts;
    for (const CleanCategory* category : list) {
        const auto found = states_.find(category->id);
        if (found == states_.end()) continue;
        if (const auto* done = std::get_if<scan_state::Done>(&found->second))
            parts.push_back({done->bytes, &done->partlyLinked});
    }
    return combinedCache_[std::move(key)] = combinedBytes(parts);
}

std::int64_t AppState::selectedBytes() const {
    CategoryList list;
    for (const auto& category : categories_)
        if (isSelected(category.id)) list.push_back(&category);
    return combinedMeasuredBytes(list);
}

std::int64_t AppState::safeBytes() const {
    CategoryList list;
    for (const auto& category : categories_)
        if (isSafe(category)) list.push_back(&category);
    return combinedMeasuredBytes(list);
}

std::int64_t AppState::visibleBytes() const { return combinedMeasuredBytes(visibleCategories()); }

std::int64_t AppState::reclaimableBytes() const { return mode_ == AppMode::advanced ? selectedBytes() : safeBytes(); }

std::int64_t AppState::browserBytes() const {
    const CleanCategory* browsers = browsersCategory();
    return browsers ? measuredBytes(*browsers) : 0;
}

void AppState::scan(const CategoryList& list, std::function<void()> done) {
    if (isScanning_) {
        if (done) done();
        return;
    }
    setIsScanning(true);
    reloadKeepList();
    for (const CleanCategory* category : list) setState(category->id, scan_state::Scanning{});
    scanDone_ = std::move(done);
    scansLeft_ = list.size();
    const auto finish = [this] {
        setIsScanning(false);
        // What the walks held is freed by now; the window keeps running for hours after.
        jobs_.run([] { return (platform::returnFreedHeap(), true); }, [](const std::string&) { return false; },
                  [](bool) {});
        refresh();
        if (auto done = std::exchange(scanDone_, {})) done();
        if (auto again = std::exchange(rescanAfterScan_, {})) again();
        cleanAfterKeeps();
    };
    if (list.empty()) return finish();
    // The home and "/" are opened once for the whole scan and shared by its jobs.
    const auto anchors = std::make_shared<const Anchors>();
    for (const CleanCategory* category : list) {
        // Each job measures its own copy, with the rules as they are now.
        jobs_.run([ruled = std::make_shared<const CleanCategory>(ruled(*category)), anchors] {
                      return Scanner::measureCategory(*ruled, *anchors);
                  },
                  [](std::string reason) { return Measurement{.failure = std::move(reason)}; },
                  [this, id = category->id, finish](Measurement measured) {
                      if (measured.failure)
                          setState(id, scan_state::Failed{*measured.failure});
                      else
                          setState(id, scan_state::Done{measured.bytes, measured.items, measured.unreadable,
                                                        measured.firstUnreadable.empty()
                                                            ? std::string()
                                                            : measured.firstUnreadable.front(),
                                                        measured.notFollowed, measured.partlyLinked});
                      if (--scansLeft_ == 0) finish();
                  });
    }
}

CategoryList AppState::everyCategory() const {
    CategoryList all;
    for (const auto& category : categories_) all.push_back(&category);
    return all;
}

void AppState::scanAll() { scan(everyCategory()); }

void AppState::refresh() {
    setDisk(services_.readDisk());
    setMemory(services_.readMemory());
    if (services_.probeFullDiskAccess) setFullDiskAccess(services_.probeFullDiskAccess());
}

void AppState::setMode(AppMode mode) {
    if (mode != mode_) {
        mode_ = mode;
        emit modeChanged();
        emit figuresChanged();
    }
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
    if (!selected.erase(key)) selected.insert(key);
    setSelected(std::move(selected));
}

void AppState::selectAll(bool all) {
    std::set<std::string> selected;
    if (all)
        for (const auto& category : categories_) selected.insert(category.id);
    setSelected(std::move(selected));
}

void AppState::clearToast(const QString& id) {
    if (toast_ && QString::fromStdString(toast_->id) == id) setToast(std::nullopt);
}

void AppState::openFullDiskAccessSettings() { vastrel::openFullDiskAccessSettings(); }

void AppState::reveal(const QString& id) {
    const CleanCategory* found = category(id.toStdString());
    if (!found || !services_.reveal) return;
    const std::vector<std::filesystem::path> items = found->revealURLs();
    if (!items.empty()) services_.reveal(items);
}

QString AppState::browserScanState() const {
    const CleanCategory* browsers = browsersCategory();
    return browsers ? scanStateName(state(browsers->id)) : QStringLiteral("pending");
}

bool AppState::hasMeasured() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& entry) {
        return std::holds_alternative<scan_state::Done>(entry.second) ||
               std::holds_alternative<scan_state::Failed>(entry.second);
    });
}

int AppState::visibleCount() const { return int(visibleCategories().size()); }

int AppState::visibleSelectedCount() const {
    const CategoryList visible = visibleCategories();
    return int(std::count_if(visible.begin(), visible.end(), [this](const CleanCategory* c) { return isSelected(c->id); }));
}

void AppState::recheckFullDiskAccess() {
    if (services_.probeFullDiskAccess) setFullDiskAccess(services_.probeFullDiskAccess());
}

QString AppState::platformText(const QString& key) const {
    const std::string_view text = windowText(key.toStdString());
    return QCoreApplication::translate("PlatformTexts", std::string(text).c_str());
}

QString AppState::formatBytes(qint64 bytes) const { return localizedBytes(bytes); }

void AppState::setState(const std::string& id, ScanState state) {
    states_[id] = std::move(state);
    combinedCache_.clear();
    emit categoryStateChanged(QString::fromStdString(id));
    emit figuresChanged();
}

void AppState::setSelected(std::set<std::string> selected) {
    std::vector<std::string> changed;
    std::set_symmetric_difference(selected_.begin(), selected_.end(), selected.begin(), selected.end(),
                                  std::back_inserter(changed));
    selected_ = std::move(selected);
    for (const auto& id : changed) emit selectionChanged(QString::fromStdString(id));
    if (!changed.empty()) emit figuresChanged();
}

void AppState::setWarmingUp(bool value) {
    if (std::exchange(warmingUp_, value) != value) emit warmingUpChanged();
}

void AppState::setIsScanning(bool value) {
    if (std::exchange(isScanning_, value) != value) emit isScanningChanged();
}

void AppState::setIsCleaning(bool value) {
    if (std::exchange(isCleaning_, value) != value) emit isCleaningChanged();
}

void AppState::setCleaningID(std::optional<std::string> id) {
    if (id == cleaningID_) return;
    const QString previous = cleaningIDName();
    cleaningID_ = std::move(id);
    emit cleaningIDChanged(previous, cleaningIDName());
}

void AppState::setDisk(DiskInfo disk) {
    if (disk.total == disk_.total && disk.free == disk_.free) return;
    disk_ = disk;
    emit diskChanged();
}

void AppState::setMemory(MemoryInfo memory) {
    if (memory.total == memory_.total && memory.used == memory_.used) return;
    memory_ = memory;
    emit memoryChanged();
}

void AppState::setRamBusy(bool value) {
    if (std::exchange(ramBusy_, value) != value) emit ramBusyChanged();
}

void AppState::setToast(std::optional<Toast> toast) {
    toast_ = std::move(toast);
    emit toastChanged();
}

void AppState::setFullDiskAccess(bool value) {
    if (std::exchange(fullDiskAccess_, value) != value) emit fullDiskAccessChanged();
}

QString AppState::modeName() const {
    const std::string_view raw = rawValue(mode_);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

void AppState::setModeName(const QString& name) {
    if (const auto mode = appModeFromRaw(name.toStdString())) setMode(*mode);
}

QString AppState::cleaningIDName() const { return cleaningID_ ? QString::fromStdString(*cleaningID_) : QString(); }

QVariant AppState::toastValue() const {
    if (!toast_) return {};
    return QVariantMap{{"id", QString::fromStdString(toast_->id)},
                       {"title", QString::fromStdString(toast_->title)},
                       {"detail", QString::fromStdString(toast_->detail)},
                       {"success", toast_->success}};
}

}  // namespace vastrel
