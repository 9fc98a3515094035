// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme_icons.h"

#include <QIcon>

namespace vastrel {

QPixmap ThemeIconProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    // A request that names no size arrives as an invalid QSize.
    const QSize wanted = requestedSize.isValid() ? requestedSize : QSize(128, 128);
    QPixmap pixmap;
    if (QIcon::hasThemeIcon(id)) pixmap = QIcon::fromTheme(id).pixmap(wanted);
    // The size may be smaller than asked, and is 0 by 0 when the theme lacks the name.
    if (size) *size = pixmap.size();
    return pixmap;
}

bool ThemeIcons::has(const QString& name) const { return QIcon::hasThemeIcon(name); }

}  // namespace vastrel
