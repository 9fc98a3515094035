#include <gtest/gtest.h>

#include <QCoreApplication>

#include "state/translations.h"

// The state runs on an event loop, as in the application.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The texts are checked in English, whatever the machine's language.
    vastrel::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
