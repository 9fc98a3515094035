#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "engine/measure.h"
#include "state/app_state.h"
#include "state/result_texts.h"

namespace vastrel {

namespace {

// Rows handed to the list at a time: the first appear at once, and the window draws between batches.
constexpr std::size_t kReviewBatch = 500;

// The preview's items, largest first, each with its own modification time; read off the main thread.
std::vector<ReviewItem> listed(const CleanCategory& ruled, const std::filesystem::path& home) {
    const Anchors anchors;
    Scanner::Preview preview = Scanner::previewKind(ruled.kind, anchors);
    std::vector<ReviewItem> items;
    if (!preview.items) return items;
    std::stable_sort(preview.items->begin(), preview.items->end(),
                     [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    const std::string base = home.empty() ? std::string() : (home / "").string();
    items.reserve(preview.items->size());
    for (const Scanner::PreviewItem& found : *preview.items) {
        ReviewItem item;
        item.path = found.path.string();
        item.full = QString::fromStdString(item.path);
        item.relative = !base.empty() && item.path.starts_with(base)
                            ? QString::fromStdString(item.path.substr(base.size()))
                            : item.full;
        item.bytes = found.bytes;
        struct stat facts {};
        if (::lstat(item.path.c_str(), &facts) == 0)
            item.modified = QDateTime::fromMSecsSinceEpoch(std::int64_t(facts.st_mtim.tv_sec) * 1000 +
                                                           facts.st_mtim.tv_nsec / 1'000'000);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

QString AppState::reviewName() const {
    const CleanCategory* found = category(reviewID_);
    return found ? QCoreApplication::translate("Catalogue", found->name.c_str()) : QString();
}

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
    jobs_.run([ruled = std::make_shared<const CleanCategory>(ruled(*found)), home = services_.home] {
                  return std::make_shared<std::vector<ReviewItem>>(listed(*ruled, home));
              },
              [](const std::string&) { return std::make_shared<std::vector<ReviewItem>>(); },
              [this, run](std::shared_ptr<std::vector<ReviewItem>> items) { deliverReview(run, std::move(items), 0); });
}

void AppState::deliverReview(int run, std::shared_ptr<std::vector<ReviewItem>> items, std::size_t from) {
    if (run != reviewRun_) return;  // a later review() took over
    const std::size_t to = std::min(items->size(), from + kReviewBatch);
    std::vector<ReviewItem> batch(std::make_move_iterator(items->begin() + std::ptrdiff_t(from)),
                                  std::make_move_iterator(items->begin() + std::ptrdiff_t(to)));
    for (ReviewItem& item : batch) item.sizeText = localizedBytes(item.bytes);
    reviewModel_->append(std::move(batch));
    if (to < items->size()) {
        QTimer::singleShot(0, this, [this, run, items = std::move(items), to]() mutable {
            deliverReview(run, std::move(items), to);
        });
        return;
    }
    reviewBusy_ = false;
    emit reviewChanged();
}

bool AppState::reviewKeep(int row) {
    const ReviewItem* item = reviewModel_->item(row);
    if (!item || !keepPath(item->path)) return false;
    reviewModel_->removeRow(row);
    return true;
}

void AppState::revealPath(const QString& path) {
    if (services_.reveal && !path.isEmpty()) services_.reveal({std::filesystem::path(path.toStdString())});
}

}  // namespace vastrel
