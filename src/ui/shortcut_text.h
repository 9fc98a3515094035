// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vastrel {

// The text a menu shows for an action's shortcut, as the platform writes it: an action's shortcut
// is a key sequence's text ("Ctrl+R") or a standard key (StandardKey.Quit), whose keys only the
// platform knows.
class ShortcutText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Empty where the shortcut has no keys here (a standard key this platform does not bind).
    Q_INVOKABLE QString of(const QVariant& shortcut) const;
};

}  // namespace vastrel
