// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "platform/limits.h"
#include "state/app_state.h"
#include "state/translations.h"
#include "ui/desktop_notifier.h"
#include "ui/file_manager.h"
#include "ui/folder_dialog.h"
#include "ui/quit_signals.h"
#include "ui/single_instance.h"
#include "ui/view_engine.h"
#include "ui/window_keeper.h"

Q_IMPORT_QML_PLUGIN(VastrelPlugin)

int main(int argc, char** argv) {
    vastrel::platform::raiseDescriptorLimit();
    // Qt's shader disk cache is shared by every Qt program (~/.cache/qtshadercache-*): written there,
    // the window's own shaders would show up as junk after every clean. The driver caches them anyway.
    QApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QApplication app(argc, argv);  // widgets, for the folder dialog
    QApplication::setOrganizationName(QStringLiteral("Vastrel"));
    QApplication::setApplicationName(QStringLiteral("Vastrel Studio"));
    QApplication::setApplicationVersion(QStringLiteral(VASTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.vastrel.Studio"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.vastrel.Studio"), QIcon(QStringLiteral(":/icons/org.vastrel.Studio.png"))));

    vastrel::installTranslations();
    // The window is only hidden while work runs; the keeper quits once nothing does.
    QApplication::setQuitOnLastWindowClosed(false);

    vastrel::SingleInstance instance(vastrel::SingleInstance::defaultFolder());
    if (!instance.claim(qgetenv("XDG_ACTIVATION_TOKEN"))) return 0;

    vastrel::StateServices services = vastrel::realServices();
    services.pickFolder = vastrel::qtFolderPicker();
    services.reveal = vastrel::fileManagerReveal();
    vastrel::AppState state(std::move(services));

    vastrel::prepareViewStyle();
    QQmlApplicationEngine engine;
    vastrel::prepareViewEngine(engine);
    engine.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue<QObject*>(&state)}});
    engine.load(vastrel::kMainView);
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fprintf(stderr, "vastrel-studio: the window could not be loaded\n");
        return 1;
    }

    vastrel::WindowKeeper keeper(state, *window, [] { QCoreApplication::quit(); });
    // A clean or purge that ends while the window is hidden says so on the desktop, with the toast's words.
    vastrel::DesktopNotifier notifier(QDBusConnection::sessionBus(), std::chrono::seconds(2));
    keeper.alsoWaitFor([&notifier] { return notifier.pending(); });
    QObject::connect(&notifier, &vastrel::DesktopNotifier::settled, &keeper, &vastrel::WindowKeeper::check,
                     Qt::QueuedConnection);
    QObject::connect(&state.toasts(), &vastrel::ToastState::toastChanged, &notifier, [&state, &notifier, window] {
        if (const auto& toast = state.toasts().toast(); toast && !window->isVisible())
            notifier.post(QString::fromStdString(toast->title), QString::fromStdString(toast->detail));
    });
    vastrel::QuitSignals quitSignals([window] { window->close(); });
    QObject::connect(&instance, &vastrel::SingleInstance::showRequested, window, [window](const QByteArray& token) {
        // Wayland lets a window take focus only with the token of the start that asked for it.
        if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token);
        QMetaObject::invokeMethod(window, "showWindow");
    });
    return QApplication::exec();
}
