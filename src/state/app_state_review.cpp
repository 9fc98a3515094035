#include <sys/stat.h>

#include <QElapsedTimer>
#include <algorithm>
#include <mutex>

#include "engine/measure.h"
#include "state/app_state.h"
#include "state/result_texts.h"

namespace vastrel {

namespace {

// Rows handed to the list at a time, and how long found items wait at most: the first appear at
// once, and the window draws between batches.
constexpr std::size_t kReviewBatch = 500;
constexpr qint64 kReviewWaitMs = 100;

ReviewItem reviewItem(const Scanner::PreviewItem& found, const std::string& base) {
    ReviewItem item;
    item.path = found.path.string();
    item.full = QString::fromStdString(item.path);
    item.relative = !base.empty() && item.path.starts_with(base) ? QString::fromStdString(item.path.substr(base.size()))
                                                                  : item.full;
    item.bytes = found.bytes;
    struct stat facts {};
    if (::lstat(item.path.c_str(), &facts) == 0)
        item.modified = QDateTime::fromMSecsSinceEpoch(std::int64_t(facts.st_mtim.tv_sec) * 1000 +
                                                       facts.st_mtim.tv_nsec / 1'000'000);
    return item;
}

}  // namespace

// Items found by the review's job and not yet shown. The job adds under the lock and wakes the main
// thread at most once until it has taken them (a lock of our own, as BackgroundJobs hands results over).
struct AppState::ReviewFeed {
    std::mutex mutex;
    std::vector<ReviewItem> found;
    bool woken = false;
};

QString AppState::reviewName() const { return translatedName(reviewID_); }

double AppState::reviewBytes() const {
    const CleanCategory* found = category(reviewID_);
    return found ? double(measuredBytes(*found)) : 0.0;
}

void AppState::review(const QString& id, bool offerClean) {
    const CleanCategory* found = category(id.toStdString());
    const int run = ++reviewRun_;
    reviewModel_->clear();
    reviewID_ = found ? found->id : std::string();
    reviewBusy_ = found != nullptr;
    reviewOffersClean_ = found && offerClean;
    emit reviewChanged();
    if (!found) return;
    emit reviewRequested();
    // Kept from the command line since the last look: honoured here as a clean would.
    reloadKeepList();
    auto feed = std::make_shared<ReviewFeed>();
    reviewFeed_ = feed;
    const std::string base = services_.home.empty() ? std::string() : (services_.home / "").string();
    auto wake = [this] { QMetaObject::invokeMethod(this, "takeReviewedNow", Qt::QueuedConnection); };
    jobs_.run(
        [ruled = std::make_shared<const CleanCategory>(ruled(*found)), base, feed, wake] {
            QElapsedTimer sinceWake;
            sinceWake.start();
            const Anchors anchors;
            Scanner::previewKind(ruled->kind, anchors, [&](const Scanner::PreviewItem& item) {
                ReviewItem row = reviewItem(item, base);
                std::lock_guard lock(feed->mutex);
                feed->found.push_back(std::move(row));
                if (feed->woken || (feed->found.size() < kReviewBatch && sinceWake.elapsed() < kReviewWaitMs)) return;
                feed->woken = true;
                sinceWake.restart();
                wake();
            });
            return true;
        },
        [](const std::string&) { return false; },
        [this, run, feed](bool) {
            takeReviewed(run, *feed);
            if (run != reviewRun_) return;
            reviewModel_->sortBySize();
            reviewFeed_.reset();
            reviewBusy_ = false;
            emit reviewChanged();
        });
}

void AppState::takeReviewedNow() {
    if (reviewFeed_) takeReviewed(reviewRun_, *reviewFeed_);
}

void AppState::takeReviewed(int run, ReviewFeed& feed) {
    std::vector<ReviewItem> found;
    {
        std::lock_guard lock(feed.mutex);
        found.swap(feed.found);
        feed.woken = false;
    }
    if (run != reviewRun_) return;  // a later review() took over
    for (std::size_t from = 0; from < found.size(); from += kReviewBatch) {
        const auto begin = found.begin() + std::ptrdiff_t(from);
        std::vector<ReviewItem> batch(std::make_move_iterator(begin),
                                      std::make_move_iterator(begin + std::ptrdiff_t(std::min(kReviewBatch, found.size() - from))));
        for (ReviewItem& item : batch) item.sizeText = localizedBytes(item.bytes);
        reviewModel_->append(std::move(batch));
    }
}

void AppState::reviewKeep(int row) {
    if (const ReviewItem* item = reviewModel_->item(row)) keepPath(item->path);
}

void AppState::revealPath(const QString& path) {
    if (services_.reveal && !path.isEmpty()) services_.reveal({std::filesystem::path(path.toStdString())});
}

}  // namespace vastrel
