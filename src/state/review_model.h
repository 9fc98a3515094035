// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vastrel {

// One item a clean of the reviewed category would remove now.
struct ReviewItem {
    std::string path;  // absolute, byte for byte as the engine found it
    QString relative;  // to the home; the whole path when it lies elsewhere
    QString full;
    std::int64_t bytes = 0;
    QDateTime modified;  // the item's own modification (lstat); invalid when it is gone
    QString sizeText;
    bool kept = false;
    bool checked = true;  // chosen for removal: a clean from the sheet takes only rows shown and checked
};

// The review sheet's list: items appended in batches as they arrive, then sorted largest first,
// narrowed by a filter on the path (case-insensitive) without copying rows.
class ReviewModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The rows shown and checked: what a removal from the sheet takes.
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY choiceChanged)
    Q_PROPERTY(double chosenBytes READ chosenBytes NOTIFY choiceChanged)
    // Every item listed is shown and checked: a removal takes the category whole.
    Q_PROPERTY(bool allChosen READ allChosen NOTIFY choiceChanged)
public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        FullPathRole,
        BytesRole,
        SizeTextRole,
        ModifiedRole,
        KeptRole,
        CheckedRole
    };

    explicit ReviewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString filter() const { return filter_; }
    void setFilter(const QString& filter);

    int chosenCount() const;
    double chosenBytes() const;
    bool allChosen() const;
    Q_INVOKABLE void setChecked(int row, bool checked);
    // The items listed, not kept, that are hidden or unchecked: what a removal from the sheet leaves.
    std::vector<std::string> unchosen() const;
    // The items shown and checked.
    std::vector<std::string> chosen() const;

    void clear();
    void append(std::vector<ReviewItem> items);
    // Largest first, then by path; the rows shown keep their identity (a layout change, not a reset).
    void sortBySize();
    // The item shown at `row`; null when there is none.
    const ReviewItem* item(int row) const;
    void removeRow(int row);
    // Marks the item at `path` kept, shown or not, and takes its row off the list.
    void markKept(const std::string& path);
    // Brings the item at `path` back when it was taken off as kept; false when the list never had it.
    bool markReleased(const std::string& path);

signals:
    void filterChanged();
    void countChanged();
    void choiceChanged();

private:
    bool matches(const ReviewItem& item) const;
    void refilter();

    std::vector<ReviewItem> items_;
    std::vector<std::size_t> shown_;  // indices into items_, in order
    QString filter_;
};

}  // namespace vastrel
