// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariant>
#include <optional>
#include <string>

namespace vastrel {

// A transient message; every toast gets a fresh id.
struct Toast {
    std::string id;
    std::string title;
    std::string detail;
    bool success = true;

    static Toast make(std::string title, std::string detail, bool success);
};

// The one message the window shows, until the window's timeout or the next one replaces it.
class ToastState : public QObject {
    Q_OBJECT
    // {id, title, detail, success}, or nothing.
    Q_PROPERTY(QVariant toast READ toastValue NOTIFY toastChanged)

public:
    using QObject::QObject;

    const std::optional<Toast>& toast() const { return toast_; }
    void show(std::optional<Toast> toast);
    // Removes the toast if it is still the one with `id` (the window's five-second timeout).
    Q_INVOKABLE void clear(const QString& id);

signals:
    void toastChanged();

private:
    QVariant toastValue() const;

    std::optional<Toast> toast_;
};

}  // namespace vastrel
