// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/clean_run.h"

#include <QTimer>
#include <algorithm>
#include <set>

#include "engine/delete.h"
#include "engine/in_use.h"
#include "engine/kept_kind.h"
#include "model/combined_bytes.h"
#include "model/freed_bytes.h"
#include "platform/path.h"
#include "state/app_state.h"
#include "state/result_texts.h"

namespace vastrel {

// The items picked on the review sheet: the rest stays as kept paths do, and a finder's items not
// picked (found since the sheet listed them) stay too.
struct CleanRun::Choice {
    std::set<std::string> chosen;
    KeepList unchosen;

    CleanKind applied(CleanKind kind) const {
        kind = Scanner::withKept(std::move(kind), unchosen);
        if (auto* entries = std::get_if<EntriesKind>(&kind); entries && entries->find)
            entries->find = [find = std::move(entries->find), chosen = chosen] {
                std::vector<fs::path> out;
                for (fs::path& item : find())
                    if (chosen.contains(NormalPath(item).text())) out.push_back(std::move(item));
                return out;
            };
        // A kind cleaned by its own closure or tool cannot leave some of its items: it is not cleaned.
        if (auto* custom = std::get_if<CustomKind>(&kind))
            custom->clean = [] { return CleanOutcome{.failed = {"its tool cleans it whole, not item by item"}}; };
        return kind;
    }

    // Off the main thread, just before the removal: a folder's entries not picked stay too, those
    // made since the sheet listed them among them.
    CleanCategory narrowed(CleanCategory category, const Anchors& anchors) const {
        if (auto* contents = std::get_if<ContentsKind>(&category.kind))
            if (std::optional<std::vector<fs::path>> now = Scanner::cleanTargets(category.kind, anchors))
                for (fs::path& item : *now)
                    if (!chosen.contains(NormalPath(item).text())) contents->excluding.push_back(std::move(item));
        return category;
    }
};

// What a running clean fixed when it started, and what each category's clean did.
struct CleanRun::Run {
    CategoryList list;
    std::vector<std::optional<scan_state::Done>> before;  // each category's figure when the clean started
    std::vector<bool> whole;                              // the engine removed every item itself
    std::vector<std::int64_t> counted;                    // what the engine counted as it removed
    std::int64_t freeBefore = 0;
    std::vector<std::string> failures;
    std::shared_ptr<const Choice> choice;  // none: every item of each category
    // The home and "/", opened once for the whole clean and shared by its categories' jobs.
    std::shared_ptr<const Anchors> anchors = std::make_shared<const Anchors>();

    // What the clean took by the figure rule, as the command line counts it: the figures when it
    // started, less what each category left. A category the engine cleaned whole left nothing; one a
    // tool cleaned, or the engine only in part, left what the measurement after it finds.
    std::int64_t freed(const AppState& state) const {
        std::vector<FigurePart> parts;
        std::int64_t left = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const bool byTool = cleanedByTool(list[i]->kind);
            if (!before[i]) {
                // Never measured: only what the engine itself counted is known to have gone.
                if (!byTool) parts.push_back({counted[i], nullptr});
                continue;
            }
            parts.push_back({before[i]->bytes, &before[i]->partlyLinked});
            if (whole[i] && !byTool) continue;
            const ScanState after = state.state(list[i]->id);
            const auto* done = std::get_if<scan_state::Done>(&after);
            left += before[i]->bytes - goneBytes(before[i]->bytes, done ? std::optional(done->bytes) : std::nullopt);
        }
        return std::max<std::int64_t>(0, combinedBytes(parts) - left);
    }

    bool anyByTool() const {
        return std::any_of(list.begin(), list.end(), [](const CleanCategory* c) { return cleanedByTool(c->kind); });
    }
};

CleanRun::CleanRun(AppState& state) : QObject(&state), state_(state) {
    // A few times a second is enough to watch a clean go, and costs nothing between cleans.
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, &CleanRun::readProgress);
    // The figures the waiting question names follow the measurements.
    connect(&state, &AppState::categoryStateChanged, this, [this] {
        if (awaiting_) emit awaitingChanged();
    });
}

CleanRun::~CleanRun() = default;

namespace {
bool needsCare(const CleanCategory& category) { return category.caution || category.advancedOnly; }
}  // namespace

QVariantList CleanRun::awaiting() const {
    QVariantList out;
    if (!awaiting_) return out;
    for (const CleanCategory* category : *awaiting_)
        if (needsCare(*category))
            out.push_back(QVariantMap{{"id", QString::fromStdString(category->id)},
                                      {"name", state_.translatedName(category->id)},
                                      {"bytes", double(state_.measuredBytes(*category))},
                                      {"caution", category->caution},
                                      {"advancedOnly", category->advancedOnly}});
    return out;
}

void CleanRun::freeUp() {
    const CategoryList list = state_.freeUpCategories();
    const bool care = std::any_of(list.begin(), list.end(), [](const CleanCategory* c) { return needsCare(*c); });
    if (!care || isCleaning_ || !state_.system().hasAccess()) return clean(list);
    awaiting_ = list;
    emit awaitingChanged();
    emit confirmationRequested();
}

void CleanRun::confirmFreeUp() {
    std::optional<CategoryList> list = std::exchange(awaiting_, std::nullopt);
    if (!list) return;
    emit awaitingChanged();
    clean(*list);
}

void CleanRun::cancelFreeUp() {
    if (std::exchange(awaiting_, std::nullopt)) emit awaitingChanged();
}

void CleanRun::cleanItems(const QString& id, std::vector<std::string> chosen, std::vector<std::string> unchosen) {
    const CleanCategory* found = state_.category(id.toStdString());
    if (!found || chosen.empty()) return;
    auto choice = std::make_shared<Choice>();
    for (const std::string& path : chosen) choice->chosen.insert(NormalPath(path).text());
    choice->unchosen = std::move(unchosen);
    start({found}, std::move(choice));
}

void CleanRun::cleanOnly(const QString& id) {
    if (const CleanCategory* found = state_.category(id.toStdString())) clean({found});
}

void CleanRun::clearBrowserCaches() {
    const CleanCategory* browsers = state_.browsersCategory();
    if (!browsers) return;
    browserHint_ = state_.services().runningBrowsers();
    clean({browsers});
}

void CleanRun::clean(const CategoryList& list) { start(list, nullptr); }

void CleanRun::start(const CategoryList& list, std::shared_ptr<const Choice> choice) {
    if (!state_.system().hasAccess()) {
        QTimer::singleShot(0, this, [this] { state_.system().requestAccess(); });
        return;
    }
    if (list.empty() || isCleaning_) return;
    // What the user just kept must be in the list the clean reads: it starts once every keep is
    // written and the measuring it started is done.
    if (state_.keeps().busy()) {
        afterKeeps_ = list;
        afterKeepsChoice_ = std::move(choice);
        return;
    }
    if (state_.isScanning()) return;
    // Cleaning without the list could remove what the user kept.
    if (!state_.keeps().reload()) {
        state_.toasts().show(Toast::make(tr("Nothing was removed").toStdString(),
                                         tr("The list of kept items could not be read.").toStdString(), false));
        return;
    }
    // A line not understood may name what the user meant to keep.
    if (const QString problem = state_.keeps().problem(); !problem.isEmpty()) {
        state_.toasts().show(Toast::make(tr("Nothing was removed").toStdString(), problem.toStdString(), false));
        return;
    }
    auto run = std::make_shared<Run>();
    run->list = list;
    run->choice = std::move(choice);
    for (const CleanCategory* category : list) {
        const ScanState state = state_.state(category->id);
        const auto* done = std::get_if<scan_state::Done>(&state);
        run->before.push_back(done ? std::optional(*done) : std::nullopt);
    }
    run->freeBefore = state_.services().readDisk().free;
    setIsCleaning(true);
    cleanNext(run, 0);
}

void CleanRun::resumeAfterKeeps() {
    // The measuring a keep starts comes first; its end calls here again.
    if (state_.keeps().busy() || state_.isScanning()) return;
    if (std::optional<CategoryList> list = std::exchange(afterKeeps_, std::nullopt))
        start(*list, std::exchange(afterKeepsChoice_, nullptr));
}

void CleanRun::cleanNext(std::shared_ptr<Run> run, std::size_t index) {
    if (index == run->list.size()) return finish(run);
    const CleanCategory* category = run->list[index];
    setCleaningID(category->id);
    removing_ = std::make_shared<RemovalProgress>();
    cleanedItems_ = cleanedBytes_ = 0;
    cleaningBytes_ = state_.measuredBytes(*category);
    emit cleanProgressChanged();
    progressTimer_.start();
    CleanCategory ruled = state_.keeps().ruled(*category);
    if (run->choice) ruled.kind = run->choice->applied(std::move(ruled.kind));
    state_.jobs().run(
        [ruled = std::make_shared<const CleanCategory>(std::move(ruled)), removing = removing_, anchors = run->anchors,
         choice = run->choice] {
            return Scanner::cleanCategory(choice ? choice->narrowed(*ruled, *anchors) : *ruled, *anchors, removing.get());
        },
        [](std::string reason) { return CleanOutcome{.failed = {std::move(reason)}}; },
        [this, run, index](CleanOutcome outcome) {
            readProgress();  // the last count, however fast the clean was
            run->whole.push_back(!run->choice && outcome.failed.empty() && outcome.failures.empty() &&
                                 outcome.kept.empty() && outcome.inUse.empty());
            run->counted.push_back(removing_ ? removing_->freed() : cleanedBytes_);
            for (const auto& item : outcome.failed) run->failures.push_back(failureText(run->list[index]->name, item));
            // What a tool or process used just before the removal stayed, and the result says who.
            for (const InUseItem& used : outcome.inUse)
                run->failures.push_back(failureText(
                    run->list[index]->name,
                    std::filesystem::path(used.path).filename().string() + ": " + Scanner::inUseItemText(used)));
            cleanNext(run, index + 1);
        });
}

QString CleanRun::cleaningName() const { return cleaningID_ ? state_.translatedName(*cleaningID_) : QString(); }

void CleanRun::readProgress() {
    if (!removing_) return;
    const std::int64_t items = removing_->items.load(std::memory_order_relaxed);
    const std::int64_t bytes = removing_->bytes.load(std::memory_order_relaxed);
    if (items == cleanedItems_ && bytes == cleanedBytes_) return;
    cleanedItems_ = items;
    cleanedBytes_ = bytes;
    emit cleanProgressChanged();
}

void CleanRun::finish(const std::shared_ptr<Run>& run) {
    progressTimer_.stop();
    removing_.reset();
    setCleaningID(std::nullopt);
    setIsCleaning(false);
    state_.scan(run->list, [this, run] {
        const std::int64_t freed = run->freed(state_);
        // What a tool took, the engine cannot count: the disk's own change is said beside the figure.
        const std::int64_t diskGain = state_.services().readDisk().free - run->freeBefore;
        celebration_ += 1;
        emit celebrationChanged();
        const bool browsersCleaned =
            std::any_of(run->list.begin(), run->list.end(), [](const CleanCategory* c) { return c->panel == Panel::browsers; });
        const std::vector<std::string> hint = browsersCleaned ? browserHint_ : std::vector<std::string>{};
        browserHint_.clear();
        state_.toasts().show(
            cleanResultToast(freed, run->failures, run->list.size(), hint,
                             run->anyByTool() && diskGain > 0 ? std::optional(diskGain) : std::nullopt));
    });
}

void CleanRun::setIsCleaning(bool value) {
    if (std::exchange(isCleaning_, value) != value) emit isCleaningChanged();
}

void CleanRun::setCleaningID(std::optional<std::string> id) {
    if (id == cleaningID_) return;
    const QString previous = cleaningIDName();
    cleaningID_ = std::move(id);
    emit cleaningIDChanged(previous, cleaningIDName());
}

bool CleanRun::clearingBrowsers() const {
    const CleanCategory* browsers = state_.browsersCategory();
    return browsers && cleaningID_ == browsers->id;
}

QString CleanRun::cleaningIDName() const { return cleaningID_ ? QString::fromStdString(*cleaningID_) : QString(); }

}  // namespace vastrel
