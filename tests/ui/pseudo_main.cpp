// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QQmlEngine>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <cstdio>
#include <cstdlib>

#include "ui/view_engine.h"
#include "view_fixture.h"

Q_IMPORT_QML_PLUGIN(VastrelPlugin)

// The views under a pseudo-translation: every text lupdate extracts shows with a marker in front,
// so a text without it was never marked for translation.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        vastrel::prepareViewStyle();
        if (!translator_.load(QStringLiteral(":/vastrel_pseudo.qm")) || !QCoreApplication::installTranslator(&translator_)) {
            std::fprintf(stderr, "the pseudo-translation could not be loaded\n");
            std::exit(1);
        }
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        vastrel::prepareViewEngine(*engine);
        fixture_ = new vastrel::test::ViewFixture(engine);
        qmlRegisterSingletonInstance("VastrelTest", 1, 0, "Fixture", fixture_);
    }

private:
    QTranslator translator_;
    vastrel::test::ViewFixture* fixture_ = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(pseudo_translation, Setup)

#include "pseudo_main.moc"
