// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QtQml/qqmlregistration.h>

namespace vastrel {

// "image://theme/NAME" is NAME from the desktop's icon theme; a name the theme lacks gives no image,
// so the view can show its own symbol instead.
class ThemeIconProvider : public QQuickImageProvider {
public:
    ThemeIconProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Whether the desktop's icon theme has an icon, so a view asks the provider only for those it has.
class ThemeIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE bool has(const QString& name) const;
};

}  // namespace vastrel
