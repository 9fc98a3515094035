// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/toast_state.h"

#include <QUuid>

namespace vastrel {

// Holds at most one toast, swapped by show() and handed to the window as a map; the fresh id from
// make() ties a later clear() to its own toast.
Toast Toast::make(std::string title, std::string detail, bool success) {
    // Upper case, as the ids were always written.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return Toast{id.toStdString(), std::move(title), std::move(detail), success};
}

void ToastState::show(std::optional<Toast> toast) {
    toast_ = std::move(toast);
    emit toastChanged();
}

void ToastState::clear(const QString& id) {
    // A timeout for a toast already replaced carries the old id, matches nothing and leaves the
    // newer message up.
    if (toast_ && QString::fromStdString(toast_->id) == id) show(std::nullopt);
}

QVariant ToastState::toastValue() const {
    if (!toast_) return {};
    return QVariantMap{{"id", QString::fromStdString(toast_->id)},
                       {"title", QString::fromStdString(toast_->title)},
                       {"detail", QString::fromStdString(toast_->detail)},
                       {"success", toast_->success}};
}

}  // namespace vastrel
