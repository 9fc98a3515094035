// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "state/translations.h"

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer, so it cannot see Qt's own locks (the thread pool's queue, the
// event queue) and would report Qt's memory as raced. Accesses from Qt's libraries are left out; every
// access from the project's code is still checked.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

// The state runs on an event loop, as in the application.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The texts are checked in English, whatever the machine's language.
    vastrel::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
