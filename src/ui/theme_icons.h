#pragma once

#include <QQuickImageProvider>

namespace vastrel {

// "image://theme/NAME" is NAME from the desktop's icon theme; a name the theme lacks gives no image,
// so the view can show its own symbol instead.
class ThemeIconProvider : public QQuickImageProvider {
public:
    ThemeIconProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace vastrel
