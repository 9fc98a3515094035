// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

namespace vastrel {

// Installs the application's translation for `locale` and Qt's own for the texts of its dialogs. The
// English plural forms ("1 item", "2 items") go in underneath, so English and any language without a
// translation read right.
void installTranslations(const QLocale& locale = QLocale());

}  // namespace vastrel
