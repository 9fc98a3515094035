// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRectF>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace vastrel {

// The room a window has on its screen: the screen's available geometry (without panels and docks)
// less the window's frame, so a first size taken from it fits with its title bar.
class ScreenRoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // In the window's logical pixels; empty when it has no screen.
    Q_INVOKABLE QRectF availableTo(QWindow* window) const;
};

}  // namespace vastrel
