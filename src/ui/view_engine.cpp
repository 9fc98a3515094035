// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/view_engine.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <unistd.h>

#include "ui/theme_icons.h"

namespace vastrel {

namespace {

// Whether a GPU the user may render with is there: a DRM render node open to them.
bool hasRenderNode() {
    const QDir dri(QStringLiteral("/dev/dri"));
    for (const QString& node : dri.entryList({QStringLiteral("renderD*")}, QDir::System))
        if (::access(dri.filePath(node).toLocal8Bit().constData(), R_OK | W_OK) == 0) return true;
    return false;
}

}  // namespace

void prepareViewStyle() {
    // Fusion draws from the application palette, so light and dark desktops both read well.
    if (QQuickStyle::name().isEmpty()) QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // Without a GPU, OpenGL is emulated on the CPU: every frame is drawn whole, at a core's cost, and
    // the emulator holds 60 MB. Qt Quick's own software renderer redraws only what changed. A
    // renderer the user chose (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND") &&
        !hasRenderNode())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void prepareViewEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/vastrel"));
    engine.addImageProvider(QStringLiteral("theme"), new ThemeIconProvider);
}

}  // namespace vastrel
