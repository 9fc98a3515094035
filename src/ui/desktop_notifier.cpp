// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QVariantMap>

namespace vastrel {

// Sends each message as an asynchronous D-Bus call and counts the calls still unanswered. The
// count falls when a call's watcher finishes, be it with a reply, an error or a timeout, and
// before settled() goes out, so a slot that then asks pending() sees the new value.
DesktopNotifier::DesktopNotifier(QDBusConnection bus, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), timeout_(timeout) {}

void DesktopNotifier::post(const QString& title, const QString& body) {
    // Leaves before the count goes up, so a closed bus never holds pending() true.
    if (!bus_.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's).
    call << QGuiApplication::applicationDisplayName() << 0u << QStringLiteral("org.vastrel.Studio") << title << body
         << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.vastrel.Studio")}}
         << -1;
    ++pending_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, int(timeout_.count())), this);
    // With two posts under way, settled() comes at count 1 and again at 0, so it alone does not
    // mean that nothing is pending.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        --pending_;
        emit settled();
    });
}

}  // namespace vastrel
