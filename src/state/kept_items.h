// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vastrel {

class AppState;
class KeepState;

// The Kept Items window's list: every path of the keep file, with what it holds now, measured in the
// background by the engine's own walk, and a way to forget it.
class KeptItems : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Sizes are being measured.
    Q_PROPERTY(bool measuring READ measuring NOTIFY measuringChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, NameRole, SizeTextRole, MeasuredRole, PresentRole };

    KeptItems(AppState& state, KeepState& keeps);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool measuring() const { return measuring_; }

    // Reads the keep file again, measures every path anew and asks the window to show the list.
    Q_INVOKABLE void open();
    // Releases the path at `row` through the keep list: its row leaves once the file is written.
    Q_INVOKABLE void forget(int row);

signals:
    void countChanged();
    void measuringChanged();
    void requested();

private:
    struct Row {
        std::string path;  // byte for byte as the keep file holds it
        std::optional<std::int64_t> bytes;  // none until measured
        bool present = true;
    };
    // The rows as the keep list now holds them; sizes already known stay, the rest are measured.
    void sync();
    void measure(std::vector<std::string> paths);

    AppState& state_;
    KeepState& keeps_;
    std::vector<Row> rows_;
    int run_ = 0;  // which measurement the sizes being delivered belong to
    bool measuring_ = false;
};

}  // namespace vastrel
