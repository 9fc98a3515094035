// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/clean_run.h"

#include <QTimer>
#include <algorithm>

#include "engine/delete.h"
#include "model/combined_bytes.h"
#include "model/freed_bytes.h"
#include "state/app_state.h"
#include "state/result_texts.h"

namespace vastrel {

// What a running clean fixed when it started, and what each category's clean did.
struct CleanRun::Run {
    CategoryList list;
    std::vector<std::optional<scan_state::Done>> before;  // each category's figure when the clean started
    std::vector<bool> whole;                              // the engine removed every item itself
    std::vector<std::int64_t> counted;                    // what the engine counted as it removed
    std::int64_t freeBefore = 0;
    std::vector<std::string> failures;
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
}

CleanRun::~CleanRun() = default;

void CleanRun::freeUp() {
    clean(state_.mode() == AppMode::advanced ? state_.selectionCleanable() : state_.safeCleanable());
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

void CleanRun::clean(const CategoryList& list) {
    if (!state_.system().hasAccess()) {
        QTimer::singleShot(0, this, [this] { state_.system().requestAccess(); });
        return;
    }
    if (list.empty() || isCleaning_) return;
    // What the user just kept must be in the list the clean reads: it starts once every keep is
    // written and the measuring it started is done.
    if (state_.keeps().busy()) {
        afterKeeps_ = list;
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
    if (std::optional<CategoryList> list = std::exchange(afterKeeps_, std::nullopt)) clean(*list);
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
    state_.jobs().run(
        [ruled = std::make_shared<const CleanCategory>(state_.keeps().ruled(*category)), removing = removing_,
         anchors = run->anchors] { return Scanner::cleanKind(ruled->kind, *anchors, removing.get()); },
        [](std::string reason) { return CleanOutcome{.failed = {std::move(reason)}}; },
        [this, run, index](CleanOutcome outcome) {
            readProgress();  // the last count, however fast the clean was
            run->whole.push_back(outcome.failed.empty() && outcome.failures.empty() && outcome.kept.empty());
            run->counted.push_back(cleanedBytes_);
            for (const auto& item : outcome.failed) run->failures.push_back(failureText(run->list[index]->name, item));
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
