// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/review_model.h"

#include <algorithm>

namespace vastrel {

// Holds the items of a review and shows those that are neither kept nor hidden by the filter.
// items_ is the full list, and shown_ holds indices into it in ascending order, one for each row.
// Filtering, sorting and keeping change shown_ together with the matching model signals, while the
// check marks live in items_ and so outlast a filter change. What counts as chosen is what is both
// checked and shown.
ReviewModel::ReviewModel(QObject* parent) : QAbstractListModel(parent) {}

int ReviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

// Maps a row to its item and doubles as the bounds check for the other methods: null means there
// is no such row. The pointer goes stale once items_ grows or is replaced.
const ReviewItem* ReviewModel::item(int row) const {
    if (row < 0 || std::size_t(row) >= shown_.size()) return nullptr;
    return &items_[shown_[std::size_t(row)]];
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const {
    const ReviewItem* found = index.isValid() ? item(index.row()) : nullptr;
    if (!found) return {};
    switch (role) {
        case PathRole:
            return found->relative;
        case FullPathRole:
            return found->full;
        case BytesRole:
            return double(found->bytes);
        case SizeTextRole:
            return found->sizeText;
        case ModifiedRole:
            return found->modified;
        case KeptRole:
            return found->kept;
        case CheckedRole:
            return found->checked;
        default:
            return {};
    }
}

QHash<int, QByteArray> ReviewModel::roleNames() const {
    return {{PathRole, "path"},         {FullPathRole, "fullPath"}, {BytesRole, "bytes"},
            {SizeTextRole, "sizeText"}, {ModifiedRole, "modified"}, {KeptRole, "kept"},
            {CheckedRole, "checked"}};
}

// Looks in the relative path, ignoring case. A kept item does not match even when the filter is
// empty.
bool ReviewModel::matches(const ReviewItem& item) const {
    return !item.kept && (filter_.isEmpty() || item.relative.contains(filter_, Qt::CaseInsensitive));
}

// Rebuilds the rows from the full list. The check marks are untouched, so a checked item that the
// filter hid comes back checked.
void ReviewModel::refilter() {
    beginResetModel();
    shown_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (matches(items_[i])) shown_.push_back(i);
    endResetModel();
    emit countChanged();
    emit choiceChanged();
}

void ReviewModel::setFilter(const QString& filter) {
    if (filter == filter_) return;
    filter_ = filter;
    emit filterChanged();
    refilter();
}

// The filter text stays set and applies to whatever is appended next.
void ReviewModel::clear() {
    beginResetModel();
    items_.clear();
    shown_.clear();
    endResetModel();
    emit countChanged();
    emit choiceChanged();
}

void ReviewModel::append(std::vector<ReviewItem> items) {
    std::vector<std::size_t> added;
    for (ReviewItem& item : items) {
        items_.push_back(std::move(item));
        // Tested after the move into items_, since the source item is spent by then; the index
        // stored is that of the element just added.
        if (matches(items_.back())) added.push_back(items_.size() - 1);
    }
    // Items that do not match are stored all the same and can appear once the filter changes; with
    // no new row there is nothing to insert.
    if (added.empty()) return;
    // The last row is inclusive: with 4 rows shown and 3 added, rows 4 to 6 are announced.
    beginInsertRows({}, int(shown_.size()), int(shown_.size() + added.size()) - 1);
    shown_.insert(shown_.end(), added.begin(), added.end());
    endInsertRows();
    emit countChanged();
    emit choiceChanged();
}

// Reorders items_ itself and then moves the persistent indexes along, so a selection or current
// row stays on its item. The indexes are read after layoutAboutToBeChanged, because views may
// create theirs in answer to it.
void ReviewModel::sortBySize() {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<const ReviewItem*> held;
    for (const QModelIndex& index : before) held.push_back(item(index.row()));
    std::vector<std::size_t> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Largest first, with equal sizes ordered by path so that the result does not depend on the
    // order of arrival.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        if (items_[a].bytes != items_[b].bytes) return items_[a].bytes > items_[b].bytes;
        return items_[a].path < items_[b].path;
    });
    std::vector<ReviewItem> sorted;
    sorted.reserve(items_.size());
    // For sizes 10, 30, 20 the order is 1, 2, 0, so moved becomes 2, 0, 1: the old item 0 now sits
    // at place 2.
    std::vector<std::size_t> moved(items_.size());  // old index -> new
    for (std::size_t i = 0; i < order.size(); ++i) {
        moved[order[i]] = i;
        sorted.push_back(std::move(items_[order[i]]));
    }
    std::vector<std::size_t> heldAt;
    // Must run before items_ is replaced, as the old index comes from the pointer's distance to
    // the start of the old array. A null pointer gets items_.size(), which lies past the end of
    // rowOf and so ends as an invalid index below.
    for (const ReviewItem* h : held) heldAt.push_back(h ? moved[std::size_t(h - items_.data())] : items_.size());
    items_ = std::move(sorted);
    shown_.clear();
    std::vector<int> rowOf(items_.size(), -1);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (matches(items_[i])) {
            rowOf[i] = int(shown_.size());
            shown_.push_back(i);
        }
    QModelIndexList after;
    for (std::size_t at : heldAt) after.push_back(at < rowOf.size() && rowOf[at] >= 0 ? index(rowOf[at]) : QModelIndex());
    // The two lists are paired entry by entry, which is why an item without a row still gets a
    // place, filled with an invalid index.
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int ReviewModel::chosenCount() const {
    return int(std::count_if(shown_.begin(), shown_.end(), [this](std::size_t i) { return items_[i].checked; }));
}

double ReviewModel::chosenBytes() const {
    double bytes = 0;
    for (std::size_t i : shown_)
        if (items_[i].checked) bytes += double(items_[i].bytes);
    return bytes;
}

// An item hidden by the filter counts as not chosen, even when it is checked. Kept items are
// passed over, so a list that is empty or wholly kept gives true.
bool ReviewModel::allChosen() const {
    return std::all_of(items_.begin(), items_.end(), [this](const ReviewItem& item) {
        return item.kept || (item.checked && matches(item));
    });
}

void ReviewModel::setChecked(int row, bool checked) {
    if (!item(row) || items_[shown_[std::size_t(row)]].checked == checked) return;
    items_[shown_[std::size_t(row)]].checked = checked;
    emit dataChanged(index(row), index(row), {CheckedRole});
    emit choiceChanged();
}

// The counterpart of chosen() among items not kept. If A and B are both checked and the filter
// hides B, chosen() gives A and this gives B.
std::vector<std::string> ReviewModel::unchosen() const {
    std::vector<std::string> paths;
    for (const ReviewItem& item : items_)
        if (!item.kept && !(item.checked && matches(item))) paths.push_back(item.path);
    return paths;
}

std::vector<std::string> ReviewModel::chosen() const {
    std::vector<std::string> paths;
    for (std::size_t i : shown_)
        if (items_[i].checked) paths.push_back(items_[i].path);
    return paths;
}

// A path on show goes through removeRow(), which sets the mark and signals; the loop below is
// reached only when no row has the path.
void ReviewModel::markKept(const std::string& path) {
    for (std::size_t row = 0; row < shown_.size(); ++row)
        if (items_[shown_[row]].path == path) return removeRow(int(row));
    // Hidden by the filter: it stays hidden when the filter changes.
    for (ReviewItem& item : items_)
        if (item.path == path) item.kept = true;
    emit choiceChanged();
}

// Returns whether the list holds the path at all, not whether anything changed. A released item
// comes back with the check mark it had before.
bool ReviewModel::markReleased(const std::string& path) {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const ReviewItem& item) { return item.path == path; });
    if (found == items_.end()) return false;
    if (!found->kept) return true;
    found->kept = false;
    if (!matches(*found)) {
        emit choiceChanged();
        return true;
    }
    // In its place among the rows shown, which keep the list's order.
    const std::size_t index = std::size_t(found - items_.begin());
    // Relies on shown_ being in ascending order. With 0, 2, 5 shown and item 3 released, the new
    // row is 2, between items 2 and 5.
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), index);
    const int row = int(at - shown_.begin());
    beginInsertRows({}, row, row);
    shown_.insert(at, index);
    endInsertRows();
    emit countChanged();
    emit choiceChanged();
    return true;
}

void ReviewModel::removeRow(int row) {
    if (!item(row)) return;
    beginRemoveRows({}, row, row);
    // Taken before the erase, which would put another item at this row. The item stays in items_,
    // since removing it would shift the indices that shown_ holds for later items.
    const std::size_t index = shown_[std::size_t(row)];
    items_[index].kept = true;  // stays among items_, hidden, so a new filter never brings it back
    shown_.erase(shown_.begin() + row);
    endRemoveRows();
    emit countChanged();
    emit choiceChanged();
}

}  // namespace vastrel
