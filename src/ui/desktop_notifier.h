// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>

namespace vastrel {

// Posts a message to the desktop's notification service (org.freedesktop.Notifications) without
// waiting for it. With no service on the bus, nothing is shown and nothing fails.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    DesktopNotifier(QDBusConnection bus, std::chrono::milliseconds timeout, QObject* parent = nullptr);

    void post(const QString& title, const QString& body);
    // Whether a message is still on its way: the process waits for it before quitting.
    bool pending() const { return pending_ > 0; }

signals:
    void settled();

private:
    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    int pending_ = 0;
};

}  // namespace vastrel
