// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screen_room.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace vastrel {

namespace {

// A title bar, as window managers draw one, for a frame not known before the window is first shown.
constexpr int kTitleBar = 38;

}  // namespace

QRectF ScreenRoom::availableTo(QWindow* window) const {
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    QMargins frame = window ? window->frameMargins() : QMargins();
    if (frame.isNull()) frame = QMargins(0, kTitleBar, 0, 0);
    return QRectF(screen->availableGeometry().marginsRemoved(frame));
}

}  // namespace vastrel
