// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/category_list_model.h"

#include <QCoreApplication>
#include <map>
#include <variant>

#include "state/app_state.h"
#include "state/result_texts.h"

namespace vastrel {

namespace {

// Presents the state's categories as list rows. Catalogue fields are read straight from the
// category, while scan figures are flattened out of the ScanState variant by fieldsOf() each time
// a role is asked for, so no scan result is stored here. A row number is an index into the state's
// categories and into the two place vectors the constructor fills, so all three must keep the same
// order and length. Signals from AppState and its CleanRun become dataChanged for the roles they
// touch, which tells the views to call data() again.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The catalogue's texts reach lupdate through a file generated from the catalogue at build time.
QString translated(const std::string& s) { return QCoreApplication::translate("Catalogue", s.c_str()); }

// fieldsOf() fills this by position, so the order of the members matters. Members left out of a
// braced list keep their defaults: {"scanning"} gives zero figures and empty texts.
struct StateFields {
    QString name;
    qint64 bytes = 0;
    qint64 items = 0;
    QString failure;
    QString notFollowed;
    qint64 kept = 0;
    QString inUseItems;  // who uses some of its items, which stay out of the figure
};

// Why a figure is too small: some folders could not be read.
QString incompleteText(const scan_state::Done& done) {
    if (done.unreadable == 0) return {};
    // The count is passed twice: as a number so that the translation can pick its plural form, and
    // as localized text for %1. Both texts go in with one arg() call, so a folder name that itself
    // contains "%2" is left as it is.
    return QCoreApplication::translate("CategoryListModel", "%1 folder(s) could not be read, such as %2", "",
                                       int(done.unreadable))
        .arg(localizedCount(done.unreadable), text(done.firstUnreadable));
}

StateFields fieldsOf(const ScanState& state) {
    return std::visit(
        [](const auto& s) -> StateFields {
            using S = std::decay_t<decltype(s)>;
            // The branches are chosen at compile time because only some alternatives have members
            // such as bytes or reason; a plain if would not compile for the others.
            if constexpr (std::is_same_v<S, scan_state::Done>) {
                QStringList lines;
                for (const LinkedLocation& l : s.notFollowed)
                    lines << QCoreApplication::translate("CategoryListModel", "%1 is a link to %2; not followed")
                                 .arg(text(l.path), text(l.target));
                // Each tool is named once, in the order first met: items used by cargo, git and
                // cargo again give "In use by cargo, git".
                QStringList users;
                for (const InUseItem& used : s.inUse)
                    if (!users.contains(text(used.tool))) users << text(used.tool);
                const QString inUse =
                    users.isEmpty()
                        ? QString()
                        : QCoreApplication::translate("CategoryListModel", "In use by %1").arg(users.join(", "));
                // A done state can still carry a failure text, here the note on unreadable
                // folders, so a filled failure field alone does not mean that measuring failed.
                return {"done", s.bytes, s.items, incompleteText(s), lines.join('\n'), s.kept, inUse};
            }
            if constexpr (std::is_same_v<S, scan_state::Failed>) return {"failed", 0, 0, text(s.reason)};
            // When the whole category is in use, the message goes into failure; inUseItems is
            // filled only for a done state.
            if constexpr (std::is_same_v<S, scan_state::InUse>)
                return {"inUse", 0, 0,
                        QCoreApplication::translate("CategoryListModel", "In use by %1 — try again when it finishes")
                            .arg(text(s.tool))};
            if constexpr (std::is_same_v<S, scan_state::Scanning>) return {"scanning"};
            // Any alternative without a branch above reads as "pending", so a new kind of scan
            // state needs its own branch.
            return {"pending"};
        },
        state);
}

}  // namespace

QString scanStateName(const ScanState& state) { return fieldsOf(state).name; }

CategoryListModel::CategoryListModel(AppState& state) : QAbstractListModel(&state), state_(state) {
    // The catalogue never changes, so each category's place within its group and among the safe ones is fixed.
    std::map<CategoryGroup, int> inGroup;
    int safe = 0;
    for (const CleanCategory& category : state.categories()) {
        // A group's counter starts at zero when first looked up. Categories of groups A, B, A get
        // the places 0, 0, 1.
        position_.push_back(inGroup[category.group]++);
        // Exactly one entry is pushed per category, safe or not, to keep the vector in step with
        // the rows: safe, not safe, safe gives 0, -1, 1.
        safePosition_.push_back(AppState::isSafe(category) ? safe++ : -1);
    }
    // These are the roles data() takes from fieldsOf(). A new role read from there must be added
    // here too, or views keep showing its old value after a scan.
    connect(&state, &AppState::categoryStateChanged, this, [this](const QString& id) {
        rowChanged(id, {StateRole, BytesRole, ItemsRole, FailureRole, NotFollowedRole, KeptRole, InUseItemsRole});
    });
    connect(&state, &AppState::selectionChanged, this, [this](const QString& id) { rowChanged(id, {SelectedRole}); });
    // The mark moves from one row to another, so both are refreshed. At the start or end of a
    // clean one of the ids is empty, and rowChanged() ignores it.
    connect(&state.cleanRun(), &CleanRun::cleaningIDChanged, this,
            [this](const QString& previous, const QString& current) {
                rowChanged(previous, {CleaningRole});
                rowChanged(current, {CleaningRole});
            });
    // A change of mode adds or removes no rows; it can only change which of them count as listed,
    // and that may concern any row. With no rows there is no valid last index to name.
    connect(&state, &AppState::modeChanged, this, [this] {
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {VisibleRole});
    });
}

int CategoryListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : int(state_.categories().size());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const CleanCategory& category = state_.categories()[std::size_t(index.row())];
    switch (role) {
        case IdRole:
            return text(category.id);
        case GroupRole:
            return text(rawValue(category.group));
        case NameRole:
            return translated(category.name);
        case DetailRole:
            return translated(category.detail);
        case SymbolRole:
            return text(category.symbol);
        case DefaultOnRole:
            return category.defaultOn;
        case CautionRole:
            return category.caution;
        case AdvancedOnlyRole:
            return category.advancedOnly;
        case NeedsAdminRole:
            return category.needsAdmin;
        case AgedRole:
            return category.ageRule != AgeRule::none;
        case StateRole:
            return fieldsOf(state_.state(category.id)).name;
        case BytesRole:
            // Zero for every state but done, so a view needs scanState to tell an empty category
            // from one not yet measured.
            return fieldsOf(state_.state(category.id)).bytes;
        case ItemsRole:
            return fieldsOf(state_.state(category.id)).items;
        case FailureRole:
            return fieldsOf(state_.state(category.id)).failure;
        case NotFollowedRole:
            return fieldsOf(state_.state(category.id)).notFollowed;
        case KeptRole:
            return fieldsOf(state_.state(category.id)).kept;
        case InUseItemsRole:
            return fieldsOf(state_.state(category.id)).inUseItems;
        case SelectedRole:
            return state_.isSelected(category.id);
        case CleaningRole:
            // Between cleans the id is an empty optional, which equals no string, so no row is
            // marked.
            return state_.cleanRun().cleaningID() == category.id;
        case VisibleRole:
            return state_.isVisible(category);
        case SafeRole:
            return AppState::isSafe(category);
        case PositionRole:
            return position_[std::size_t(index.row())];
        case SafePositionRole:
            return safePosition_[std::size_t(index.row())];
        default:
            return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const {
    return {{IdRole, "categoryId"},
            {GroupRole, "group"},
            {NameRole, "name"},
            {DetailRole, "detail"},
            {SymbolRole, "symbol"},
            {DefaultOnRole, "defaultOn"},
            {CautionRole, "caution"},
            {AdvancedOnlyRole, "advancedOnly"},
            {NeedsAdminRole, "needsAdmin"},
            {StateRole, "scanState"},
            {BytesRole, "bytes"},
            {ItemsRole, "items"},
            {FailureRole, "failure"},
            {SelectedRole, "selected"},
            {CleaningRole, "cleaning"},
            {VisibleRole, "listed"},
            {SafeRole, "safe"},
            {PositionRole, "position"},
            {SafePositionRole, "safePosition"},
            {NotFollowedRole, "notFollowed"},
            {AgedRole, "aged"},
            {KeptRole, "kept"},
            {InUseItemsRole, "inUseItems"}};
}

// Finds the row by a linear search and stops at the first match. An id that belongs to no category
// emits nothing.
void CategoryListModel::rowChanged(const QString& id, const QList<int>& roles) {
    if (id.isEmpty()) return;
    const std::string key = id.toStdString();
    const auto& categories = state_.categories();
    for (std::size_t row = 0; row < categories.size(); ++row) {
        if (categories[row].id != key) continue;
        emit dataChanged(index(int(row)), index(int(row)), roles);
        return;
    }
}

}  // namespace vastrel
