// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/review_state.h"

#include <sys/stat.h>

#include <QElapsedTimer>
#include <algorithm>
#include <mutex>

#include "catalogue/user_rules.h"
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
struct ReviewState::Feed {
    std::mutex mutex;
    std::vector<ReviewItem> found;
    bool woken = false;
};

ReviewState::ReviewState(AppState& state) : QObject(&state), state_(state), model_(new ReviewModel(this)) {
    connect(&state, &AppState::categoryStateChanged, this, [this](const QString& id) {
        if (id.toStdString() == id_) emit reviewChanged();  // its figure changed
    });
    connect(&state.keeps(), &KeepState::pathChanged, this, &ReviewState::keepChanged);
    connect(&state.keeps(), &KeepState::keepFinished, this, [this](const QString&, bool done) {
        if (!done) keeping_.clear();  // a refusal: its row stays, and the sheet says why
    });
}

ReviewState::~ReviewState() = default;

QString ReviewState::name() const { return state_.translatedName(id_); }

double ReviewState::bytes() const {
    const CleanCategory* found = state_.category(id_);
    return found ? double(state_.measuredBytes(*found)) : 0.0;
}

void ReviewState::open(const QString& id, bool offerClean) {
    const CleanCategory* found = state_.category(id.toStdString());
    id_ = found ? found->id : std::string();
    setLastKept({});
    list(offerClean);
    if (!found) return;
    showing_ = true;
    emit reviewRequested();
}

void ReviewState::closed() {
    showing_ = false;
    setLastKept({});
}

void ReviewState::list(bool offerClean) {
    const CleanCategory* found = state_.category(id_);
    const int run = ++run_;
    model_->clear();
    busy_ = found != nullptr;
    offersClean_ = found && offerClean;
    emit reviewChanged();
    if (!found) return;
    // Kept from the command line since the last look: honoured here as a clean would.
    state_.keeps().reload();
    auto feed = std::make_shared<Feed>();
    feed_ = feed;
    const std::filesystem::path& home = state_.services().home;
    const std::string base = home.empty() ? std::string() : (home / "").string();
    auto wake = [this] { QMetaObject::invokeMethod(this, "takeNow", Qt::QueuedConnection); };
    state_.jobs().run(
        [ruled = std::make_shared<const CleanCategory>(state_.keeps().ruled(*found)), base, feed, wake] {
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
            take(run, *feed);
            if (run != run_) return;
            model_->sortBySize();
            feed_.reset();
            busy_ = false;
            emit reviewChanged();
        });
}

void ReviewState::takeNow() {
    if (feed_) take(run_, *feed_);
}

void ReviewState::take(int run, Feed& feed) {
    std::vector<ReviewItem> found;
    {
        std::lock_guard lock(feed.mutex);
        found.swap(feed.found);
        feed.woken = false;
    }
    if (run != run_) return;  // a later open() took over
    for (std::size_t from = 0; from < found.size(); from += kReviewBatch) {
        const auto begin = found.begin() + std::ptrdiff_t(from);
        std::vector<ReviewItem> batch(
            std::make_move_iterator(begin),
            std::make_move_iterator(begin + std::ptrdiff_t(std::min(kReviewBatch, found.size() - from))));
        for (ReviewItem& item : batch) item.sizeText = localizedBytes(item.bytes);
        model_->append(std::move(batch));
    }
}

void ReviewState::keep(int row) {
    const ReviewItem* item = model_->item(row);
    if (!item) return;
    keeping_.insert(item->path);
    state_.keeps().keepPath(item->path);
}

void ReviewState::keepChanged(const std::string& path, bool keep) {
    if (!keep) {
        // Back on the list when it was there; one kept before this review began is looked for again.
        if (showing_ && !model_->markReleased(path))
            if (const CleanCategory* found = state_.category(id_); found && mayHold(*found, path)) list(offersClean_);
        return;
    }
    model_->markKept(path);
    if (keeping_.erase(path) > 0) setLastKept(path);
}

void ReviewState::setLastKept(std::string path) {
    if (path.empty() && lastKept_.empty()) return;
    lastKept_ = std::move(path);
    lastKeptName_ = lastKept_.empty() ? QString()
                                      : QString::fromStdString(std::filesystem::path(lastKept_).filename().string());
    emit lastKeptChanged();
}

void ReviewState::undoKeep() {
    if (lastKept_.empty()) return;
    const std::string path = lastKept_;
    setLastKept({});
    state_.keeps().forgetPath(path);
}

void ReviewState::clearLastKept() {
    if (!lastKept_.empty()) setLastKept({});
}

void ReviewState::removeChosen() {
    if (id_.empty()) return;
    const QString id = QString::fromStdString(id_);
    if (model_->allChosen()) return state_.cleanRun().cleanOnly(id);
    // Items not listed yet cannot have been chosen.
    if (busy_) return;
    state_.cleanRun().cleanItems(id, model_->chosen(), model_->unchosen());
}

void ReviewState::revealPath(const QString& path) {
    if (!path.isEmpty()) state_.system().reveal({std::filesystem::path(path.toStdString())});
}

}  // namespace vastrel
