#include "state/review_model.h"

namespace vastrel {

ReviewModel::ReviewModel(QObject* parent) : QAbstractListModel(parent) {}

int ReviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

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
        default:
            return {};
    }
}

QHash<int, QByteArray> ReviewModel::roleNames() const {
    return {{PathRole, "path"},         {FullPathRole, "fullPath"}, {BytesRole, "bytes"},
            {SizeTextRole, "sizeText"}, {ModifiedRole, "modified"}, {KeptRole, "kept"}};
}

bool ReviewModel::matches(const ReviewItem& item) const {
    return !item.kept && (filter_.isEmpty() || item.relative.contains(filter_, Qt::CaseInsensitive));
}

void ReviewModel::refilter() {
    beginResetModel();
    shown_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (matches(items_[i])) shown_.push_back(i);
    endResetModel();
    emit countChanged();
}

void ReviewModel::setFilter(const QString& filter) {
    if (filter == filter_) return;
    filter_ = filter;
    emit filterChanged();
    refilter();
}

void ReviewModel::clear() {
    beginResetModel();
    items_.clear();
    shown_.clear();
    endResetModel();
    emit countChanged();
}

void ReviewModel::append(std::vector<ReviewItem> items) {
    std::vector<std::size_t> added;
    for (ReviewItem& item : items) {
        items_.push_back(std::move(item));
        if (matches(items_.back())) added.push_back(items_.size() - 1);
    }
    if (added.empty()) return;
    beginInsertRows({}, int(shown_.size()), int(shown_.size() + added.size()) - 1);
    shown_.insert(shown_.end(), added.begin(), added.end());
    endInsertRows();
    emit countChanged();
}

void ReviewModel::removeRow(int row) {
    if (!item(row)) return;
    beginRemoveRows({}, row, row);
    const std::size_t index = shown_[std::size_t(row)];
    items_[index].kept = true;  // stays among items_, hidden, so a new filter never brings it back
    shown_.erase(shown_.begin() + row);
    endRemoveRows();
    emit countChanged();
}

}  // namespace vastrel
