// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/keep_state.h"

#include <algorithm>

#include "catalogue/user_rules.h"
#include "platform/path.h"
#include "state/app_state.h"
#include "state/kept_items.h"
#include "state/result_texts.h"

namespace vastrel {

namespace {

// The one setting that once stood for both categories; read once into each, then dropped.
constexpr const char* kOldOlderThanKey = "olderThanDays";
// Stands in where no number of days is stored. The rule itself still defaults to off, so this
// figure leaves nothing out until the user turns the rule on.
constexpr int kDefaultDays = 30;

// Builds the settings key for one field, such as ageRules/<id>/days. Both values go into one arg()
// call, which fills the places in a single pass, so a percent sign followed by a digit inside an
// id is not taken for a place.
QString ageKey(const std::string& id, const char* field) {
    return QStringLiteral("ageRules/%1/%2").arg(QString::fromStdString(id), QLatin1String(field));
}

}  // namespace

// Loads the age rules from the settings and carries the old single setting over to the categories
// that offer a rule. The keep file is not read here: kept_ stays empty until reload() runs.
KeepState::KeepState(AppState& state) : QObject(&state), state_(state), items_(new KeptItems(state, *this)) {
    connect(items_, &KeptItems::requested, this, &KeepState::itemsRequested);
    QSettings& settings = state.settings();
    const int old = settings.value(kOldOlderThanKey, 0).toInt();
    for (const CleanCategory& c : state.categories()) {
        if (c.ageRule == AgeRule::none) continue;
        // A choice already stored for the category wins over the old setting. With an old value of
        // 45 and no "on" key, the category gets on = true and days = 45; with "on" stored as false
        // it stays off.
        if (old > 0 && !settings.contains(ageKey(c.id, "on"))) {
            settings.setValue(ageKey(c.id, "on"), true);
            settings.setValue(ageKey(c.id, "days"), old);
        }
        // A stored 0, a negative number or a text that is no number ends up as 1 day. Rules in
        // ageRules_ therefore hold at least 1, which leaves 0 free to mean "off" in
        // olderThanDays().
        ageRules_[c.id] = {settings.value(ageKey(c.id, "on"), false).toBool(),
                           std::max(1, settings.value(ageKey(c.id, "days"), kDefaultDays).toInt())};
    }
    // Removed only after the loop, since each category that offers a rule has to take its copy
    // first.
    if (settings.contains(kOldOlderThanKey)) {
        settings.remove(kOldOlderThanKey);
        settings.sync();
    }
}

// An id that offers no rule and a rule that is off give the same answer, 0, even though the days
// of a switched-off rule stay stored for when it is turned on again.
int KeepState::olderThanDays(const std::string& id) const {
    const auto found = ageRules_.find(id);
    return found != ageRules_.end() && found->second.on ? found->second.days : 0;
}

QVariantMap KeepState::ageRules() const {
    QVariantMap rules;
    for (const auto& [id, rule] : ageRules_)
        rules.insert(QString::fromStdString(id), QVariantMap{{"on", rule.on}, {"days", rule.days}});
    return rules;
}

// Ids outside ageRules_ are ignored, and setting what already holds writes nothing, signals
// nothing and starts no rescan.
void KeepState::setAgeRule(const QString& id, bool on, int days) {
    const auto found = ageRules_.find(id.toStdString());
    if (found == ageRules_.end()) return;
    // Clamped before the comparison, so asking for 0 days where 1 is set counts as no change.
    days = std::max(1, days);
    if (found->second.on == on && found->second.days == days) return;
    // Has to be worked out before the old rule is overwritten: switching off changes the figures
    // as much as switching on does.
    const bool counts = found->second.on || on;  // a change of days while off changes no figure
    found->second = {on, days};
    state_.settings().setValue(ageKey(found->first, "on"), on);
    state_.settings().setValue(ageKey(found->first, "days"), days);
    state_.settings().sync();
    emit ageRulesChanged();
    // ageRules_ already holds the new rule, so a call of ruled() from here on uses the new days.
    // The id is copied into the predicate, which then depends on no local of this call.
    if (counts) state_.rescan([key = found->first](const CleanCategory& c) { return c.id == key; });
}

// Passes the category through as a list of one and takes the single result out again; front()
// relies on both steps giving back an entry for it.
CleanCategory KeepState::ruled(const CleanCategory& category) const {
    // The age rule looks at what the finder found, each item in its project, before kept paths split it up.
    // The list itself, and its folder, stay whatever category's place they lie in.
    const StateServices& services = state_.services();
    // The keep file's folder joins a separate list, not kept_, so kept() and the Kept Items window
    // do not show it as something the user chose.
    const KeepList kept =
        services.keepFile.empty() ? kept_ : withKeepFileFolder(kept_, services.keepFile, services.home);
    const std::time_t now = services.clock ? services.clock() : std::time(nullptr);
    return withKept(withOlderThan({category}, olderThanDays(category.id), now), kept).front();
}

// Runs the same two steps as ruled(), in the same order, but without the user's paths. An empty
// kept_ also ends in nullopt, because none_of is true for an empty range.
std::optional<CleanCategory> KeepState::withoutKeeps(const CleanCategory& category) const {
    if (std::none_of(kept_.begin(), kept_.end(), [&](const std::string& k) { return mayHold(category, k); }))
        return std::nullopt;
    const StateServices& services = state_.services();
    // The keep file's folder is still left alone here; only the user's own paths are dropped.
    const KeepList none = services.keepFile.empty() ? KeepList{} : withKeepFileFolder({}, services.keepFile, services.home);
    const std::time_t now = services.clock ? services.clock() : std::time(nullptr);
    return withKept(withOlderThan({category}, olderThanDays(category.id), now), none).front();
}

// True means the list in force is current, which includes having no keep file set and finding
// nothing changed.
bool KeepState::reload() {
    const StateServices& services = state_.services();
    if (services.keepFile.empty()) return true;
    KeepFile read = readKeepFile(services.keepFile, services.home.string());
    // A file that cannot be read now leaves the list last read in force, rather than none.
    if (!read.error.empty()) return false;
    // Compared with the last reading so that reloading a file with the same bad line shows no
    // second toast. The new lines are stored first because problem() takes its text from
    // notUnderstood_.
    if (read.notUnderstood != notUnderstood_) {
        notUnderstood_ = std::move(read.notUnderstood);
        if (!notUnderstood_.empty())
            state_.toasts().show(
                Toast::make(tr("The list of kept items has a line Vastrel does not understand").toStdString(),
                            problem().toStdString(), false));
    }
    // KeptItems rebuilds its rows on keptChanged, so an unchanged list must not signal.
    if (read.paths == kept_) return true;
    kept_ = std::move(read.paths);
    emit keptChanged();
    return true;
}

// Names the first line only and counts the rest: with three such lines the text ends in "and 2
// more".
QString KeepState::problem() const {
    if (notUnderstood_.empty()) return {};
    const KeepLine& line = notUnderstood_.front();
    // The line's own text and the reason go into one arg() call, so a "%3" written in the keep
    // file is shown as it is and not replaced by the reason.
    QString text =
        tr("keep file line %1 not understood: %2 (%3)")
            .arg(line.number)
            .arg(QString::fromUtf8(line.text.data(), qsizetype(line.text.size())), QString::fromStdString(line.why));
    if (notUnderstood_.size() > 1) text += " " + tr("and %1 more").arg(localizedCount(std::int64_t(notUnderstood_.size() - 1)));
    return text;
}

void KeepState::setRefusal(QString reason) {
    if (reason == refusal_) return;
    refusal_ = std::move(reason);
    emit refusalChanged();
}

// The list is read before the rescan, so the categories are measured against the new one. If the
// file cannot be read, the old list stays and the rescan still runs, limited to categories whose
// places may hold the path.
void KeepState::listChanged(const std::string& path) {
    setRefusal({});
    reload();
    state_.rescan([path](const CleanCategory& c) { return mayHold(c, path); });
}

// Hands the check and the write to a job. A reason text from the job is turned into the same list
// of refusals that the write returns, so both outcomes end in answered().
void KeepState::change(const std::string& path, bool keep) {
    const QString shown = QString::fromStdString(path);
    const StateServices& services = state_.services();
    if (services.keepFile.empty()) {
        setRefusal(tr("The list of kept items could not be saved: %1").arg("no keep file"));
        emit keepFinished(shown, false);
        return;
    }
    // Changes can overlap, so they are counted: two at once take running_ through 1, 2, 1, 0, and
    // busyChanged is sent only at the first and the last step.
    if (running_++ == 0) emit busyChanged();
    // The job gets its own copies and a share of the mutex, so it does not touch this object. The
    // categories go in as a pointer and must stay in place until the job is done.
    state_.jobs().run(
        [file = services.keepFile, home = services.home.string(), path, keep, lock = fileLock_,
         categories = &state_.categories()] {
            const std::lock_guard hold(*lock);
            return keep ? keepPaths(file, {path}, *categories, home) : forgetPaths(file, {path}, home);
        },
        [path](std::string reason) {
            return std::vector<Refusal>{{path, std::move(reason)}};
        },
        [this, path, shown, keep](std::vector<Refusal> refused) {
            // The count drops before the answer is given, so a receiver of keepFinished sees
            // busy() as it now is. The waiting clean resumes last, once the list has been read
            // again.
            if (--running_ == 0) emit busyChanged();
            answered(path, shown, keep, refused);
            state_.cleanRun().resumeAfterKeeps();
        });
}

// An empty list of refusals means success. The list is reloaded and the refusal cleared before the
// signals go out, so their receivers find the new state.
void KeepState::answered(const std::string& path, const QString& shown, bool keep,
                         const std::vector<Refusal>& refused) {
    if (refused.empty()) {
        listChanged(path);
        emit pathChanged(path, keep);
        emit keepFinished(shown, true);
        return;
    }
    switch (refused.front().kind) {
    case Refusal::link:
        setRefusal(tr("This is a link. Keep the folder it is in, or what it points to."));
        break;
    case Refusal::outside:
        setRefusal(tr("Nothing here is ever removed, so there is nothing to keep."));
        break;
    case Refusal::notKept:
        setRefusal(tr("This item is not kept."));
        break;
    // Kinds without a text of their own show the reason they carry.
    default:
        setRefusal(tr("The list of kept items could not be saved: %1")
                       .arg(QString::fromStdString(refused.front().reason)));
    }
    emit keepFinished(shown, false);
}

void KeepState::keepPath(const std::string& path) { change(path, true); }
void KeepState::forgetPath(const std::string& path) { change(path, false); }

// Normalises the window's path first; keepPath() and forgetPath() take their bytes as given, which
// KeptItems relies on to release an entry exactly as the file holds it.
void KeepState::keep(const QString& path) { keepPath(NormalPath(path.toStdString()).text()); }
void KeepState::forget(const QString& path) { forgetPath(NormalPath(path.toStdString()).text()); }

}  // namespace vastrel
