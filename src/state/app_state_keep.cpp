/*
 * Applies the keep list and the age limit to categories, and changes both. A keep or forget goes
 * through changeKeepList(), whose job edits the file; its delivery on the main thread reloads the
 * list, answers the window and measures again what the path may touch. A clean pressed meanwhile
 * waits in cleanAfterKeeps_ until no keep or scan is running. Cleaning and reviewing both take
 * their category from ruled(), so they follow the same rules.
 */
#include "catalogue/user_rules.h"
#include "engine/paths.h"
#include "state/app_state.h"

namespace vastrel {

namespace {

// Picks the categories whose result depends on the age limit; the others need no new measurement
// when it changes.
bool agedCategory(const CleanCategory& c) { return c.ageRule != AgeRule::none; }

}  // namespace

CleanCategory AppState::ruled(const CleanCategory& category) const {
    // The age rule looks at what the finder found, each item in its project, before kept paths split it up.
    // The list itself, and its folder, stay whatever category's place they lie in.
    const KeepList kept =
        services_.keepFile.empty() ? kept_ : withKeepFileFolder(kept_, services_.keepFile, services_.home);
    const std::time_t now = services_.clock ? services_.clock() : std::time(nullptr);
    // The helpers work on lists, so the category goes in as a list of one and comes out with
    // front(). The result is a copy; categories_ stays as it is.
    return withKept(withOlderThan({category}, olderThanDays_, now), kept).front();
}

// False only when the file cannot be read. Lines not understood still give true, which is why
// clean() checks keepNotUnderstood_ as well.
bool AppState::reloadKeepList() {
    if (services_.keepFile.empty()) return true;
    KeepFile read = readKeepFile(services_.keepFile, services_.home.string());
    // A file that cannot be read now leaves the list last read in force, rather than none.
    if (!read.error.empty()) return false;
    // The toast comes only when these lines differ from the last read, as each review, clean and
    // keep reloads the file.
    if (read.notUnderstood != keepNotUnderstood_) {
        keepNotUnderstood_ = std::move(read.notUnderstood);
        if (!keepNotUnderstood_.empty())
            setToast(Toast::make(tr("The list of kept items has a line Vastrel does not understand").toStdString(),
                                 keepFileProblem().toStdString(), false));
    }
    if (read.paths == kept_) return true;
    kept_ = std::move(read.paths);
    emit keptChanged();
    return true;
}

QString AppState::keepFileProblem() const {
    if (keepNotUnderstood_.empty()) return {};
    const KeepLine& line = keepNotUnderstood_.front();
    // The last two texts go in through one arg() call, which fills both places in a single pass,
    // so a "%3" inside the user's own line is left as written.
    QString text = tr("keep file line %1 not understood: %2 (%3)")
                       .arg(line.number)
                       .arg(QString::fromUtf8(line.text.data(), qsizetype(line.text.size())),
                            QString::fromStdString(line.why));
    // With three such lines, the first is quoted and the text ends with "and 2 more".
    if (keepNotUnderstood_.size() > 1) text += " " + tr("and %1 more").arg(keepNotUnderstood_.size() - 1);
    return text;
}

void AppState::setOlderThanDays(int days) {
    // A negative limit counts as 0: -5 while the limit is already 0 changes and stores nothing.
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
    // A pending category has no figure that could be out of date. The pointers stay valid because
    // categories_ is const.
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
    // The path is captured by value, since rescan() may store this function and call it after the
    // running scan.
    rescan([path](const CleanCategory& c) { return mayHold(c, path); });
}

void AppState::changeKeepList(const std::string& path, bool keep) {
    const QString shown = QString::fromStdString(path);
    if (services_.keepFile.empty()) {
        setKeepRefusal(tr("The list of kept items could not be saved: %1").arg("no keep file"));
        emit keepFinished(shown, false);
        return;
    }
    // Counts overlapping keeps: two at once emit keepingChanged at 0 to 1 and again at 1 to 0, not
    // in between.
    if (keepsRunning_++ == 0) emit keepingChanged();
    jobs_.run(
        [file = services_.keepFile, home = services_.home.string(), path, keep, lock = keepFileLock_,
         categories = &categories_] {
            // Jobs run at the same time, so this lock makes changes to the file take turns.
            const std::lock_guard hold(*lock);
            return keep ? keepPaths(file, {path}, *categories, home) : forgetPaths(file, {path}, home);
        },
        [path](std::string reason) { return std::vector<Refusal>{{path, std::move(reason)}}; },
        [this, path, shown, keep](std::vector<Refusal> refused) {
            if (--keepsRunning_ == 0) emit keepingChanged();
            // Comes before cleanAfterKeeps(), so that a measurement started here holds back the
            // waiting clean.
            keepAnswered(path, shown, keep, refused);
            cleanAfterKeeps();
        });
}

void AppState::cleanAfterKeeps() {
    // The measuring a keep starts comes first; its end calls here again.
    if (keepsRunning_ > 0 || isScanning_) return;
    // Emptied before the call, so one press starts one clean.
    if (std::optional<CategoryList> list = std::exchange(cleanAfterKeeps_, std::nullopt)) clean(*list);
}

void AppState::keepAnswered(const std::string& path, const QString& shown, bool keep,
                            const std::vector<Refusal>& refused) {
    if (refused.empty()) {
        if (keep) reviewModel_->markKept(path);
        keepListChanged(path);
        emit keepFinished(shown, true);
        return;
    }
    // The job was given a single path, so the first refusal is the whole answer.
    switch (refused.front().kind) {
    case Refusal::link:
        setKeepRefusal(tr("This is a link. Keep the folder it is in, or what it points to."));
        break;
    case Refusal::outside:
        setKeepRefusal(tr("Nothing here is ever removed, so there is nothing to keep."));
        break;
    case Refusal::notKept:
        setKeepRefusal(tr("This item is not kept."));
        break;
    default:
        setKeepRefusal(tr("The list of kept items could not be saved: %1")
                           .arg(QString::fromStdString(refused.front().reason)));
    }
    // Sent after the reason is set, so a listener can already read it.
    emit keepFinished(shown, false);
}

void AppState::keepPath(const std::string& path) { changeKeepList(path, true); }
void AppState::forgetPath(const std::string& path) { changeKeepList(path, false); }

// Paths from the window are standardized first; keepPath() and forgetPath() take theirs as given.
void AppState::keep(const QString& path) { keepPath(standardizedPath(path.toStdString())); }
void AppState::forget(const QString& path) { forgetPath(standardizedPath(path.toStdString())); }

}  // namespace vastrel
