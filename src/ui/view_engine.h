// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

class QQmlEngine;

namespace vastrel {

// The window's root view, compiled into the application.
inline const QUrl kMainView{QStringLiteral("qrc:/vastrel/Vastrel/Main.qml")};

// Before the first engine: the controls style that follows the system palette, and Qt Quick's
// software renderer where no GPU is there to render with.
void prepareViewStyle();
// Lets `engine` import the views and read icons from the desktop's icon theme.
void prepareViewEngine(QQmlEngine& engine);

}  // namespace vastrel
