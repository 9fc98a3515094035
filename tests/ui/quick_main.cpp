// SPDX-License-Identifier: GPL-3.0-or-later
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "state/translations.h"
#include "ui/view_engine.h"
#include "view_fixture.h"

Q_IMPORT_QML_PLUGIN(VastrelPlugin)

// Every test file gets the views and a fixture that builds states on fixture homes.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        vastrel::prepareViewStyle();
        // The views are checked in English, whatever the machine's language.
        vastrel::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        vastrel::prepareViewEngine(*engine);
        fixture_ = new vastrel::test::ViewFixture(engine);
        qmlRegisterSingletonInstance("VastrelTest", 1, 0, "Fixture", fixture_);
    }
    void cleanupTestCase() {}

private:
    vastrel::test::ViewFixture* fixture_ = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)

#include "quick_main.moc"
