#include "catalogue/user_rules.h"
#include "engine/paths.h"
#include "state/app_state.h"

namespace vastrel {

namespace {

bool agedCategory(const CleanCategory& c) { return c.id == "buildfolders" || c.id == "installers"; }

}  // namespace

CleanCategory AppState::ruled(const CleanCategory& category) const {
    // The age rule looks at what the finder found, each item in its project, before kept paths split it up.
    return withKept(withOlderThan({category}, olderThanDays_), kept_).front();
}

bool AppState::reloadKeepList() {
    if (services_.keepFile.empty()) return true;
    std::string error;
    KeepList kept = readKeepList(services_.keepFile, &error);
    // A file that cannot be read now leaves the list last read in force, rather than none.
    if (!error.empty()) return false;
    if (kept == kept_) return true;
    kept_ = std::move(kept);
    emit keptChanged();
    return true;
}

void AppState::setOlderThanDays(int days) {
    days = std::max(0, days);
    if (days == olderThanDays_) return;
    olderThanDays_ = days;
    settings_->setValue(kOlderThanKey, days);
    settings_->sync();
    emit olderThanDaysChanged();
    rescan(agedCategory);
}

void AppState::rescan(const std::function<bool(const CleanCategory&)>& concerned) {
    if (isScanning_ || isCleaning_) {
        // Measured once what runs now is done, with the rules as they are then.
        rescanAfterScan_ = [this, concerned] { rescan(concerned); };
        return;
    }
    CategoryList list;
    for (const CleanCategory& c : categories_)
        if (concerned(c) && !std::holds_alternative<scan_state::Pending>(state(c.id))) list.push_back(&c);
    if (!list.empty()) scan(list);
}

void AppState::setKeepRefusal(QString reason) {
    if (reason == keepRefusal_) return;
    keepRefusal_ = std::move(reason);
    emit keepRefusalChanged();
}

void AppState::keepListChanged(const std::string& path) {
    setKeepRefusal({});
    reloadKeepList();
    rescan([path](const CleanCategory& c) { return mayHold(c, path); });
}

bool AppState::keepPath(const std::string& path) {
    std::vector<Refusal> refused;
    if (services_.keepFile.empty())
        refused.push_back({path, "no keep file"});
    else
        refused = keepPaths(services_.keepFile, {path}, categories_);
    if (!refused.empty()) {
        switch (refused.front().kind) {
        case Refusal::link:
            setKeepRefusal(tr("This is a link. Keep the folder it is in, or what it points to."));
            break;
        case Refusal::outside:
            setKeepRefusal(tr("Nothing here is ever removed, so there is nothing to keep."));
            break;
        default:
            setKeepRefusal(tr("The list of kept items could not be saved: %1")
                               .arg(QString::fromStdString(refused.front().reason)));
        }
        return false;
    }
    keepListChanged(path);
    return true;
}

bool AppState::forgetPath(const std::string& path) {
    const std::vector<Refusal> refused =
        services_.keepFile.empty() ? std::vector<Refusal>{{path, "no keep file"}} : forgetPaths(services_.keepFile, {path});
    if (!refused.empty()) {
        setKeepRefusal(refused.front().kind == Refusal::notKept
                           ? tr("This item is not kept.")
                           : tr("The list of kept items could not be saved: %1")
                                 .arg(QString::fromStdString(refused.front().reason)));
        return false;
    }
    keepListChanged(path);
    return true;
}

bool AppState::keep(const QString& path) { return keepPath(standardizedPath(path.toStdString())); }
bool AppState::forget(const QString& path) { return forgetPath(standardizedPath(path.toStdString())); }

}  // namespace vastrel
