#include "ui/view_engine.h"

#include <QQmlEngine>
#include <QQuickStyle>

#include "ui/theme_icons.h"

namespace vastrel {

void prepareViewStyle() {
    // Fusion draws from the application palette, so light and dark desktops both read well.
    if (QQuickStyle::name().isEmpty()) QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void prepareViewEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/vastrel"));
    engine.addImageProvider(QStringLiteral("theme"), new ThemeIconProvider);
}

}  // namespace vastrel
