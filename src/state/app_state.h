#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/keep_list.h"
#include "engine/removal_progress.h"
#include "model/category.h"
#include "model/results.h"
#include "state/access_manager.h"
#include "state/background.h"
#include "state/category_list_model.h"
#include "state/review_model.h"
#include "state/state_services.h"

namespace vastrel {

struct Refusal;

// Categories picked from AppState::categories(), in the order given.
using CategoryList = std::vector<const CleanCategory*>;

// The application's one observable state. It lives on the main thread and every field changes only
// there; measuring, cleaning, the warm-up and the purge run on background threads and hand their
// results back to the main thread. The busy flags are the only guard against overlapping jobs.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(vastrel::CategoryListModel* categoryModel READ categoryModel CONSTANT)
    Q_PROPERTY(bool warmingUp READ warmingUp NOTIFY warmingUpChanged)
    Q_PROPERTY(QString mode READ modeName WRITE setModeName NOTIFY modeChanged)
    Q_PROPERTY(int celebration READ celebration NOTIFY celebrationChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(QString cleaningID READ cleaningIDName NOTIFY cleaningIDChanged)
    // While a category is cleaned: the entries and bytes the engine removed so far, and its figure.
    Q_PROPERTY(QString cleaningName READ cleaningName NOTIFY cleaningIDChanged)
    Q_PROPERTY(double cleanedItems READ cleanedItems NOTIFY cleanProgressChanged)
    Q_PROPERTY(double cleanedBytes READ cleanedBytes NOTIFY cleanProgressChanged)
    Q_PROPERTY(double cleaningBytes READ cleaningBytes NOTIFY cleanProgressChanged)
    // Byte figures reach the views as numbers, exact up to 2^53 bytes.
    Q_PROPERTY(double diskTotal READ diskTotal NOTIFY diskChanged)
    Q_PROPERTY(double diskFree READ diskFree NOTIFY diskChanged)
    Q_PROPERTY(double memoryTotal READ memoryTotal NOTIFY memoryChanged)
    Q_PROPERTY(double memoryUsed READ memoryUsed NOTIFY memoryChanged)
    Q_PROPERTY(bool ramBusy READ ramBusy NOTIFY ramBusyChanged)
    Q_PROPERTY(QVariant toast READ toastValue NOTIFY toastChanged)
    Q_PROPERTY(bool fullDiskAccess READ fullDiskAccess NOTIFY fullDiskAccessChanged)
    Q_PROPERTY(bool hasAccess READ hasAccess NOTIFY accessChanged)
    Q_PROPERTY(double selectedBytes READ selectedBytes NOTIFY figuresChanged)
    Q_PROPERTY(double safeBytes READ safeBytes NOTIFY figuresChanged)
    Q_PROPERTY(double visibleBytes READ visibleBytes NOTIFY figuresChanged)
    Q_PROPERTY(double reclaimableBytes READ reclaimableBytes NOTIFY figuresChanged)
    Q_PROPERTY(double browserBytes READ browserBytes NOTIFY figuresChanged)
    // The browser panel's category's scan state: "pending", "scanning", "done" or "failed".
    Q_PROPERTY(QString browserScanState READ browserScanState NOTIFY figuresChanged)
    // Whether the category being cleaned is the browser panel's.
    Q_PROPERTY(bool clearingBrowsers READ clearingBrowsers NOTIFY cleaningIDChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY figuresChanged)
    Q_PROPERTY(int visibleSelectedCount READ visibleSelectedCount NOTIFY figuresChanged)
    Q_PROPERTY(bool hasMeasured READ hasMeasured NOTIFY figuresChanged)
    Q_PROPERTY(bool sandboxed READ sandboxed CONSTANT)
    // The groups that hold at least one category, in order; a group left empty is not shown.
    Q_PROPERTY(QStringList groups READ groups CONSTANT)
    // Whether the system keeps apps out of some folders until allowed (Full Disk Access); Linux has no such gate.
    Q_PROPERTY(bool accessGate READ accessGate CONSTANT)
    Q_PROPERTY(QString homeWarning READ homeWarning CONSTANT)
    // Days a project (its build folders aside) or an installer must be untouched before Project
    // Build Folders or Installers counts it; 0: always. Stored; a change measures both again.
    Q_PROPERTY(int olderThanDays READ olderThanDays WRITE setOlderThanDays NOTIFY olderThanDaysChanged)
    // Why the last keep() or forget() was refused, in the user's language; empty after one that was not.
    Q_PROPERTY(QString keepRefusal READ keepRefusal NOTIFY keepRefusalChanged)
    // A keep or release is being checked and written; a clean asked for meanwhile waits for it.
    Q_PROPERTY(bool keeping READ keeping NOTIFY keepingChanged)
    // The review sheet: what a clean of one category would remove now, item by item.
    Q_PROPERTY(vastrel::ReviewModel* reviewModel READ reviewModel CONSTANT)
    Q_PROPERTY(QString reviewCategory READ reviewCategory NOTIFY reviewChanged)
    Q_PROPERTY(QString reviewName READ reviewName NOTIFY reviewChanged)
    Q_PROPERTY(bool reviewBusy READ reviewBusy NOTIFY reviewChanged)
    Q_PROPERTY(double reviewBytes READ reviewBytes NOTIFY reviewChanged)
    // Whether the sheet offers to clean the category (opened from "Clean only this").
    Q_PROPERTY(bool reviewOffersClean READ reviewOffersClean NOTIFY reviewChanged)

public:
    explicit AppState(StateServices services = realServices(), QObject* parent = nullptr);
    ~AppState() override;

    const std::vector<CleanCategory>& categories() const { return categories_; }
    AccessManager& access() { return *access_; }
    const AccessManager& access() const { return *access_; }
    CategoryListModel* categoryModel() const { return model_; }

    bool warmingUp() const { return warmingUp_; }
    AppMode mode() const { return mode_; }
    int celebration() const { return celebration_; }
    ScanState state(const std::string& id) const;
    const std::set<std::string>& selected() const { return selected_; }
    bool isSelected(const std::string& id) const { return selected_.contains(id); }
    bool isScanning() const { return isScanning_; }
    bool isCleaning() const { return isCleaning_; }
    const std::optional<std::string>& cleaningID() const { return cleaningID_; }
    QString cleaningName() const;
    double cleanedItems() const { return double(cleanedItems_); }
    double cleanedBytes() const { return double(cleanedBytes_); }
    double cleaningBytes() const { return double(cleaningBytes_); }
    const DiskInfo& disk() const { return disk_; }
    const MemoryInfo& memory() const { return memory_; }
    bool ramBusy() const { return ramBusy_; }
    const std::optional<Toast>& toast() const { return toast_; }
    bool fullDiskAccess() const { return fullDiskAccess_; }
    bool hasAccess() const { return access_->hasAccess(); }
    const std::vector<std::string>& browserHint() const { return browserHint_; }

    // Allocated bytes of a category's finished measurement; 0 before it has one.
    std::int64_t measuredBytes(const CleanCategory& category) const;
    // Whether its finished measurement found anything a clean would free, alone or with others.
    bool hasWork(const CleanCategory& category) const;
    QStringList groups() const;
    CategoryList visibleCategories() const;
    CategoryList categories(CategoryGroup group) const;
    CategoryList safeCleanable() const;
    CategoryList selectionCleanable() const;
    const CleanCategory* browsersCategory() const;
    // What cleaning all of `list` together frees, by their finished measurements.
    std::int64_t combinedMeasuredBytes(const CategoryList& list) const;
    std::int64_t selectedBytes() const;
    std::int64_t safeBytes() const;
    std::int64_t visibleBytes() const;
    std::int64_t reclaimableBytes() const;
    std::int64_t browserBytes() const;
    QString browserScanState() const;
    bool clearingBrowsers() const;
    int visibleCount() const;
    int visibleSelectedCount() const;
    // Some category holds a finished measurement: until then there is no figure to show, not zero.
    bool hasMeasured() const;
    bool sandboxed() const { return services_.sandboxed; }
    bool accessGate() const { return bool(services_.probeFullDiskAccess); }
    QString homeWarning() const { return services_.homeWarning; }
    // Cleaned by a normal Free Up: what safeBytes adds up.
    static bool isSafe(const CleanCategory& category);
    // Listed in the current mode, by the same rules as visibleCategories.
    bool isVisible(const CleanCategory& category) const;

    int olderThanDays() const { return olderThanDays_; }
    void setOlderThanDays(int days);
    // The paths kept, as last read from the keep file.
    const KeepList& kept() const { return kept_; }
    QString keepRefusal() const { return keepRefusal_; }
    bool keeping() const { return keepsRunning_ > 0; }
    // The category as a scan and a clean take it now: kept paths left alone, the age rule applied.
    CleanCategory ruled(const CleanCategory& category) const;
    // Keeps or releases one absolute path, byte for byte. The check (which may run a category's
    // finder) and the write are done in the background, one change at a time; keepFinished follows,
    // with keepRefusal set when the change was refused.
    void keepPath(const std::string& path);
    void forgetPath(const std::string& path);

    // Measures `list`, every category at once; `done` runs when all are measured, or at once when a
    // scan was already running (this one is then dropped).
    void scan(const CategoryList& list, std::function<void()> done = {});
    // Cleans `list` one category after another, then measures it again and reports; see clean_sequence.
    void clean(const CategoryList& list);
    // Runs the warm-up once per user, then scans everything; `done` runs after the scan.
    void startup(std::function<void()> done);
    void warmUpPermissions(std::function<void()> done);
    void setMode(AppMode mode);

    // A text naming the system's own facilities, in its words and the user's language.
    Q_INVOKABLE QString platformText(const QString& key) const;
    Q_INVOKABLE void startup();
    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void scanAll();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleMode();
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void selectAll(bool all);
    Q_INVOKABLE void freeUp();
    Q_INVOKABLE void cleanOnly(const QString& id);
    Q_INVOKABLE void clearBrowserCaches();
    Q_INVOKABLE void freeMemory();
    Q_INVOKABLE void openFullDiskAccessSettings();
    // Removes the toast if it is still the one with `id` (the window's five-second timeout).
    Q_INVOKABLE void clearToast(const QString& id);
    // Shows the category's existing folders selected in the file manager; nothing when it has none.
    Q_INVOKABLE void reveal(const QString& id);
    // Probes Full Disk Access again at once, as the banner's re-check asks.
    Q_INVOKABLE void recheckFullDiskAccess();
    // keepPath and forgetPath for a path the window shows (UTF-8).
    Q_INVOKABLE void keep(const QString& path);
    Q_INVOKABLE void forget(const QString& path);
    // Lists, in the background, what a clean of category `id` would remove now into reviewModel:
    // items in batches as they are found, then largest first once all are; a review started since
    // drops what an earlier one still delivers. The window opens its sheet on reviewRequested.
    Q_INVOKABLE void review(const QString& id, bool offerClean = false);
    // Keeps the item at `row` of reviewModel (byte for byte); it leaves the list once kept.
    Q_INVOKABLE void reviewKeep(int row);
    // Shows one item selected in the file manager.
    Q_INVOKABLE void revealPath(const QString& path);
    ReviewModel* reviewModel() const { return reviewModel_; }
    QString reviewCategory() const { return QString::fromStdString(reviewID_); }
    QString reviewName() const;
    bool reviewBusy() const { return reviewBusy_; }
    bool reviewOffersClean() const { return reviewOffersClean_; }
    double reviewBytes() const;
    // A byte count as the window shows it.
    Q_INVOKABLE QString formatBytes(qint64 bytes) const;

signals:
    void warmingUpChanged();
    void modeChanged();
    void celebrationChanged();
    void categoryStateChanged(const QString& id);
    void selectionChanged(const QString& id);
    void isScanningChanged();
    void isCleaningChanged();
    void cleaningIDChanged(const QString& previous, const QString& current);
    void cleanProgressChanged();
    void diskChanged();
    void memoryChanged();
    void ramBusyChanged();
    void toastChanged();
    void fullDiskAccessChanged();
    void accessChanged();
    void figuresChanged();
    void olderThanDaysChanged();
    void keepRefusalChanged();
    void keepingChanged();
    void keptChanged();
    // A keep or release of `path` (the item's full path, as the review shows it) is done.
    void keepFinished(const QString& path, bool done);
    void reviewChanged();
    void reviewRequested();

private:
    const CleanCategory* category(const std::string& id) const;
    // The category's name in the window's language; empty for an unknown id.
    QString translatedName(const std::string& id) const;
    CategoryList everyCategory() const;
    void setState(const std::string& id, ScanState state);
    void setSelected(std::set<std::string> selected);
    void setWarmingUp(bool value);
    void setIsScanning(bool value);
    void setIsCleaning(bool value);
    void setCleaningID(std::optional<std::string> id);
    void setDisk(DiskInfo disk);
    void setMemory(MemoryInfo memory);
    void setRamBusy(bool value);
    void setToast(std::optional<Toast> toast);
    void setFullDiskAccess(bool value);
    void storeMode();
    // Reads the keep file again; false when it is there but cannot be read. A line it does not
    // understand is said in a toast when first seen.
    bool reloadKeepList();
    // "keep file line N not understood: …" for the first such line, or empty.
    QString keepFileProblem() const;
    void setKeepRefusal(QString reason);
    void changeKeepList(const std::string& path, bool keep);
    // Starts the clean asked for while keeps ran, once none runs and nothing is being measured.
    void cleanAfterKeeps();
    void keepAnswered(const std::string& path, const QString& shown, bool keep, const std::vector<Refusal>& refused);
    std::shared_ptr<std::mutex> keepFileLock_ = std::make_shared<std::mutex>();  // one change of the file at a time
    int keepsRunning_ = 0;
    std::optional<CategoryList> cleanAfterKeeps_;  // a clean asked for while keeps ran
    // After `path` was kept or released: the list read again, and what it may touch measured again.
    void keepListChanged(const std::string& path);
    // Measures again the categories a change at `path` (every path, when empty) or of the age rule concerns.
    void rescan(const std::function<bool(const CleanCategory&)>& concerned);

    struct CleanRun;
    void cleanNext(std::shared_ptr<CleanRun> run, std::size_t index);
    void finishClean(const std::shared_ptr<CleanRun>& run);
    // Takes in what the running clean's engine counted, telling the window only of a change.
    void readCleanProgress();

    QString modeName() const;
    void setModeName(const QString& name);
    QString cleaningIDName() const;
    qint64 diskTotal() const { return disk_.total; }
    qint64 diskFree() const { return disk_.free; }
    qint64 memoryTotal() const { return memory_.total; }
    qint64 memoryUsed() const { return memory_.used; }
    QVariant toastValue() const;

    static constexpr const char* kOlderThanKey = "olderThanDays";

    StateServices services_;
    const std::vector<CleanCategory> categories_;
    std::unique_ptr<QSettings> settings_;
    AccessManager* access_ = nullptr;
    bool warmingUp_ = false;
    AppMode mode_ = AppMode::normal;
    int celebration_ = 0;
    std::map<std::string, ScanState> states_;
    bool homeWarned_ = false;
    // Totals over category lists (by id) since the last change of a state.
    mutable std::map<std::vector<std::string>, std::int64_t> combinedCache_;
    std::set<std::string> selected_;
    bool isScanning_ = false;
    bool isCleaning_ = false;
    std::optional<std::string> cleaningID_;
    std::shared_ptr<RemovalProgress> removing_;  // counted by the running category's clean
    QTimer cleanProgressTimer_;
    std::int64_t cleanedItems_ = 0;
    std::int64_t cleanedBytes_ = 0;
    std::int64_t cleaningBytes_ = 0;
    DiskInfo disk_;
    MemoryInfo memory_;
    bool ramBusy_ = false;
    std::optional<Toast> toast_;
    QTimer memoryTimer_;
    bool fullDiskAccess_ = false;
    std::vector<std::string> browserHint_;
    KeepList kept_;
    std::vector<KeepLine> keepNotUnderstood_;
    int olderThanDays_ = 0;
    QString keepRefusal_;
    std::function<void()> rescanAfterScan_;  // a rescan asked for while a scan ran

    std::size_t scansLeft_ = 0;
    std::function<void()> scanDone_;
    CategoryListModel* model_ = nullptr;
    ReviewModel* reviewModel_ = nullptr;
    std::string reviewID_;
    bool reviewBusy_ = false;
    bool reviewOffersClean_ = false;
    int reviewRun_ = 0;  // which review() the batches being delivered belong to
    struct ReviewFeed;
    std::shared_ptr<ReviewFeed> reviewFeed_;  // the running review's, where its job leaves what it finds
    // Shows what the review's job found since last time, unless a later review() took over.
    void takeReviewed(int run, ReviewFeed& feed);
    // The job's wake-up call: a queued call that carries nothing, as BackgroundJobs hands results over.
    Q_INVOKABLE void takeReviewedNow();
    BackgroundJobs jobs_;  // last, so it is gone (waiting for its threads) before anything a job reads
};

}  // namespace vastrel
