// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/category.h"
#include "model/results.h"
#include "state/background.h"
#include "state/category_list.h"
#include "state/category_list_model.h"
#include "state/clean_run.h"
#include "state/figures.h"
#include "state/keep_state.h"
#include "state/memory_state.h"
#include "state/review_state.h"
#include "state/state_services.h"
#include "state/system_state.h"
#include "state/toast_state.h"

namespace vastrel {

// The application's one observable state. It lives on the main thread and every field changes only
// there; measuring, cleaning, the warm-up and the purge run on background threads and hand their
// results back to the main thread. The busy flags are the only guard against overlapping jobs.
// It holds the categories, their scan states and the selection; each other concern is a small object
// of its own, reached from here as a typed property.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(vastrel::CategoryListModel* categoryModel READ categoryModel CONSTANT)
    Q_PROPERTY(bool warmingUp READ warmingUp NOTIFY warmingUpChanged)
    Q_PROPERTY(QString mode READ modeName WRITE setModeName NOTIFY modeChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    // The groups that hold at least one category, in order; a group left empty is not shown.
    Q_PROPERTY(QStringList groups READ groups CONSTANT)
    Q_PROPERTY(vastrel::Figures* figures READ figuresObject CONSTANT)
    Q_PROPERTY(vastrel::CleanRun* cleanRun READ cleanRunObject CONSTANT)
    Q_PROPERTY(vastrel::KeepState* keeps READ keepsObject CONSTANT)
    Q_PROPERTY(vastrel::ReviewState* review READ reviewObject CONSTANT)
    Q_PROPERTY(vastrel::MemoryState* memory READ memoryObject CONSTANT)
    Q_PROPERTY(vastrel::SystemState* system READ systemObject CONSTANT)
    Q_PROPERTY(vastrel::ToastState* toasts READ toastsObject CONSTANT)

public:
    explicit AppState(StateServices services = realServices(), QObject* parent = nullptr);
    ~AppState() override;

    const std::vector<CleanCategory>& categories() const { return categories_; }
    const CleanCategory* category(const std::string& id) const;
    // The category's name in the window's language; empty for an unknown id.
    QString translatedName(const std::string& id) const;
    CategoryListModel* categoryModel() const { return model_; }

    Figures& figures() const { return *figures_; }
    CleanRun& cleanRun() const { return *cleanRun_; }
    KeepState& keeps() const { return *keeps_; }
    ReviewState& review() const { return *review_; }
    MemoryState& memory() const { return *memory_; }
    SystemState& system() const { return *system_; }
    ToastState& toasts() const { return *toasts_; }
    // What the parts read, run and store outside the state.
    const StateServices& services() const { return services_; }
    BackgroundJobs& jobs() { return jobs_; }
    QSettings& settings() const { return *settings_; }

    bool warmingUp() const { return warmingUp_; }
    AppMode mode() const { return mode_; }
    ScanState state(const std::string& id) const;
    const std::map<std::string, ScanState>& states() const { return states_; }
    const std::set<std::string>& selected() const { return selected_; }
    bool isSelected(const std::string& id) const { return selected_.contains(id); }
    bool isScanning() const { return isScanning_; }

    // Allocated bytes of a category's finished measurement; 0 before it has one.
    std::int64_t measuredBytes(const CleanCategory& category) const;
    // Whether its finished measurement found anything a clean would free, alone or with others.
    bool hasWork(const CleanCategory& category) const;
    QStringList groups() const;
    CategoryList everyCategory() const;
    CategoryList visibleCategories() const;
    CategoryList categories(CategoryGroup group) const;
    CategoryList safeCleanable() const;
    CategoryList selectionCleanable() const;
    // What a Free Up cleans in the current mode: the one set whose total the button, the subtitle,
    // the card and the toast give.
    CategoryList freeUpCategories() const;
    // Whether its tool held its lock at its last measurement: it cannot be selected until a rescan finds it free.
    bool isInUse(const std::string& id) const;
    const CleanCategory* browsersCategory() const;
    // Cleaned by a normal Free Up: what safeBytes adds up.
    static bool isSafe(const CleanCategory& category);
    // Listed in the current mode, by the same rules as visibleCategories.
    bool isVisible(const CleanCategory& category) const;

    // Measures `list`, every category at once; `done` runs when all are measured, or at once when a
    // scan was already running (this one is then dropped).
    void scan(const CategoryList& list, std::function<void()> done = {});
    // Measures again the categories `concerned` picks that were measured before, once nothing is
    // measured or cleaned, with the rules as they are then.
    void rescan(const std::function<bool(const CleanCategory&)>& concerned);
    // Runs the warm-up once per user, then scans everything; `done` runs after the scan.
    void startup(std::function<void()> done);
    void warmUpPermissions(std::function<void()> done);
    void setMode(AppMode mode);

    // A text naming the system's own facilities, in its words and the user's language.
    Q_INVOKABLE QString platformText(const QString& key) const;
    Q_INVOKABLE void startup();
    Q_INVOKABLE void scanAll();
    // Reads the disk, the memory and Full Disk Access again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleMode();
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void selectAll(bool all);
    // Shows the category's existing folders selected in the file manager; nothing when it has none.
    Q_INVOKABLE void reveal(const QString& id);
    // A byte count as the window shows it.
    Q_INVOKABLE QString formatBytes(qint64 bytes) const;
    // A count as the window shows it, with the locale's grouping: every count on screen goes through here.
    Q_INVOKABLE QString formatCount(qint64 count) const;

signals:
    void warmingUpChanged();
    void modeChanged();
    void categoryStateChanged(const QString& id);
    void selectionChanged(const QString& id);
    void isScanningChanged();

private:
    void setState(const std::string& id, ScanState state);
    void setSelected(std::set<std::string> selected);
    void setWarmingUp(bool value);
    void setIsScanning(bool value);
    void storeMode();
    QString modeName() const;
    void setModeName(const QString& name);
    Figures* figuresObject() const { return figures_; }
    CleanRun* cleanRunObject() const { return cleanRun_; }
    KeepState* keepsObject() const { return keeps_; }
    ReviewState* reviewObject() const { return review_; }
    MemoryState* memoryObject() const { return memory_; }
    SystemState* systemObject() const { return system_; }
    ToastState* toastsObject() const { return toasts_; }

    StateServices services_;
    const std::vector<CleanCategory> categories_;
    std::unique_ptr<QSettings> settings_;
    bool warmingUp_ = false;
    AppMode mode_ = AppMode::normal;
    std::map<std::string, ScanState> states_;
    bool homeWarned_ = false;
    std::set<std::string> selected_;
    bool isScanning_ = false;
    std::function<void()> rescanAfterScan_;  // a rescan asked for while a scan ran
    std::size_t scansLeft_ = 0;
    std::function<void()> scanDone_;
    // The parts are children, so they outlive the jobs below, which deliver to them.
    ToastState* toasts_ = nullptr;
    SystemState* system_ = nullptr;
    MemoryState* memory_ = nullptr;
    Figures* figures_ = nullptr;
    KeepState* keeps_ = nullptr;
    CleanRun* cleanRun_ = nullptr;
    ReviewState* review_ = nullptr;
    CategoryListModel* model_ = nullptr;
    BackgroundJobs jobs_;  // last, so it is gone (waiting for its threads) before anything a job reads
};

}  // namespace vastrel
