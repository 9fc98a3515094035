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
    static ThemeIcons icons;
    static const int registered =
        qmlRegisterSingletonInstance("Vastrel.Desktop", 1, 0, "ThemeIcons", &icons);
    Q_UNUSED(registered);
}

}  // namespace vastrel
