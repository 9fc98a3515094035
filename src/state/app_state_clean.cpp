/*
 * Takes a clean from the button press to the result message, one category after another. The entry
 * points pick a list for clean(), which refuses it, postpones it or starts the run. cleanNext()
 * removes one category on a background job, and that job's delivery calls it again for the next.
 * finishClean() then measures the list again and reports what was freed. One shared CleanRun
 * passes through all these callbacks.
 */
#include <QTimer>

#include "engine/delete.h"
#include "state/app_state.h"
#include "state/result_texts.h"

namespace vastrel {

// What a running clean fixed when it started, and the failures it has met.
struct AppState::CleanRun {
    CategoryList list;
    std::int64_t expected = 0;
    std::int64_t freeBefore = 0;
    std::vector<std::string> failures;
};

void AppState::freeUp() { clean(mode_ == AppMode::advanced ? selectionCleanable() : safeCleanable()); }

void AppState::cleanOnly(const QString& id) {
    if (const CleanCategory* found = category(id.toStdString())) clean({found});
}

void AppState::clearBrowserCaches() {
    const CleanCategory* browsers = browsersCategory();
    if (!browsers) return;
    // Noted before the clean, because the toast that uses it comes only after the last removal and
    // the new measurement.
    browserHint_ = services_.runningBrowsers();
    clean({browsers});
}

void AppState::clean(const CategoryList& list) {
    if (!access_->hasAccess()) {
        QTimer::singleShot(0, this, [this] { requestAccess(); });
        return;
    }
    if (list.empty() || isCleaning_) return;
    // What the user just kept must be in the list the clean reads: it starts once every keep is
    // written and the measuring it started is done.
    if (keepsRunning_ > 0) {
        // Holds one list: a later press replaces it. cleanAfterKeeps() passes it back through
        // clean(), so every check here runs again.
        cleanAfterKeeps_ = list;
        return;
    }
    if (isScanning_) return;
    // Cleaning without the list could remove what the user kept.
    if (!reloadKeepList()) {
        setToast(Toast::make(tr("Nothing was removed").toStdString(),
                             tr("The list of kept items could not be read.").toStdString(), false));
        return;
    }
    // A line not understood may name what the user meant to keep.
    if (!keepNotUnderstood_.empty()) {
        setToast(Toast::make(tr("Nothing was removed").toStdString(), keepFileProblem().toStdString(), false));
        return;
    }
    auto run = std::make_shared<CleanRun>();
    run->list = list;
    run->expected = combinedMeasuredBytes(list);
    // Must be read before the first removal, since finishClean() compares it with the free space
    // at the end.
    run->freeBefore = services_.readDisk().free;
    setIsCleaning(true);
    cleanNext(run, 0);
}

void AppState::cleanNext(std::shared_ptr<CleanRun> run, std::size_t index) {
    // With three categories, indexes 0, 1 and 2 each start a job and index 3 ends the run.
    if (index == run->list.size()) return finishClean(run);
    const CleanCategory* category = run->list[index];
    setCleaningID(category->id);
    // A new counter object for each category, shared with its job, so the counts start from zero.
    removing_ = std::make_shared<RemovalProgress>();
    cleanedItems_ = cleanedBytes_ = 0;
    cleaningBytes_ = measuredBytes(*category);
    emit cleanProgressChanged();
    cleanProgressTimer_.start();
    // ruled() runs here on the main thread, as the capture is made; the job gets its own copy and
    // reads no state. The rules are thus those in force when this category starts.
    jobs_.run([ruled = std::make_shared<const CleanCategory>(ruled(*category)), removing = removing_] {
                  return Scanner::cleanKind(ruled->kind, Anchors(), removing.get());
              },
              [](std::string reason) { return CleanOutcome{.failed = {std::move(reason)}}; },
              [this, run, index](CleanOutcome outcome) {
                  readCleanProgress();  // the last count, however fast the clean was
                  for (const auto& item : outcome.failed)
                      run->failures.push_back(failureText(run->list[index]->name, item));
                  // Failures are only collected, so one category that fails does not stop the
                  // rest.
                  cleanNext(run, index + 1);
              });
}

QString AppState::cleaningName() const { return cleaningID_ ? translatedName(*cleaningID_) : QString(); }

void AppState::readCleanProgress() {
    if (!removing_) return;
    const std::int64_t items = removing_->items.load(std::memory_order_relaxed);
    const std::int64_t bytes = removing_->bytes.load(std::memory_order_relaxed);
    // A timer tick that finds nothing new emits nothing.
    if (items == cleanedItems_ && bytes == cleanedBytes_) return;
    cleanedItems_ = items;
    cleanedBytes_ = bytes;
    emit cleanProgressChanged();
}

void AppState::finishClean(const std::shared_ptr<CleanRun>& run) {
    cleanProgressTimer_.stop();
    removing_.reset();
    setCleaningID(std::nullopt);
    setIsCleaning(false);
    scan(run->list, [this, run] {
        const std::int64_t freed = freedFigure(run->freeBefore, services_.readDisk().free, run->expected);
        celebration_ += 1;
        emit celebrationChanged();
        const bool browsersCleaned = std::any_of(run->list.begin(), run->list.end(),
                                                 [](const CleanCategory* c) { return c->panel == Panel::browsers; });
        const std::vector<std::string> hint = browsersCleaned ? browserHint_ : std::vector<std::string>{};
        // Cleared even when unused, so a later clean does not show it.
        browserHint_.clear();
        setToast(cleanResultToast(freed, run->failures, run->list.size(), hint));
    });
}

}  // namespace vastrel
