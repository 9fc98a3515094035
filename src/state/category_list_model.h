// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <string>
#include <vector>

#include "model/results.h"

namespace vastrel {

class AppState;

// One row per category of the state, in catalogue order; a change of one category's state, selection
// or cleaning mark updates that row only.
class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        GroupRole,
        NameRole,
        DetailRole,
        SymbolRole,
        DefaultOnRole,
        CautionRole,
        AdvancedOnlyRole,
        NeedsAdminRole,
        StateRole,  // "pending", "scanning", "done", "failed" or "inUse"
        BytesRole,
        ItemsRole,
        FailureRole,  // why measuring failed or the tool at work, or why a done figure is incomplete (unreadable folders)
        SelectedRole,
        CleaningRole,
        VisibleRole,  // listed in the current mode
        SafeRole,     // cleaned by a normal Free Up
        PositionRole,  // place among the categories of its group, in catalogue order
        SafePositionRole,  // place among the safe categories, -1 for the others
        NotFollowedRole,   // the locations behind a link, one line each; empty when none
        AgedRole,          // the "untouched for N days" setting applies to it
        KeptRole,          // bytes of kept paths in it, when nothing else is left to free
        InUseItemsRole,    // "In use by cargo" when a tool or process uses some of its items; empty when none
    };

    explicit CategoryListModel(AppState& state);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void rowChanged(const QString& id, const QList<int>& roles);

    AppState& state_;
    std::vector<int> position_;
    std::vector<int> safePosition_;
};

// "pending", "scanning", "done", "failed" or "inUse", as the views read a scan state.
QString scanStateName(const ScanState& state);

}  // namespace vastrel
