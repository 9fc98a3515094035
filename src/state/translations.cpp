// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vastrel {

namespace {

// Loads three sets of translations and installs them in the order English, Qt's, the
// application's. Qt asks the translator installed last first, so the English one answers only for
// texts the other two lack. One that fails to load or install is deleted here; the others live as
// children of the application object.
bool install(QTranslator* translator, bool loaded) {
    if (loaded && QCoreApplication::installTranslator(translator)) return true;
    delete translator;
    return false;
}

}  // namespace

void installTranslations(const QLocale& locale) {
    QObject* app = QCoreApplication::instance();
    auto* english = new QTranslator(app);
    install(english, english->load(QStringLiteral(":/i18n/vastrel_en.qm")));
    // Installed last, so looked at first.
    auto* qt = new QTranslator(app);
    install(qt, qt->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    auto* own = new QTranslator(app);
    install(own, own->load(locale, QStringLiteral("vastrel"), QStringLiteral("_"), QStringLiteral(":/i18n")));
}

}  // namespace vastrel
