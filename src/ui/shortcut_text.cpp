// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shortcut_text.h"

#include <QKeySequence>

namespace vastrel {

// Reads a string as portable key text and any other value that converts to an integer as a
// standard key, then writes the keys in the platform's form; anything else gives an empty text.
QString ShortcutText::of(const QVariant& shortcut) const {
    QKeySequence keys;
    if (shortcut.metaType().id() == QMetaType::QString) {
        keys = QKeySequence::fromString(shortcut.toString(), QKeySequence::PortableText);
    } else {
        bool isStandardKey = false;
        const int key = shortcut.toInt(&isStandardKey);
        if (isStandardKey) keys = QKeySequence(static_cast<QKeySequence::StandardKey>(key));
    }
    return keys.toString(QKeySequence::NativeText);
}

}  // namespace vastrel
