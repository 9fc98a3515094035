#include "state/result_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "model/format_bytes.h"
#include "privileged/memory_purge.h"

namespace vastrel {

QString localizedBytes(std::int64_t bytes, const QLocale& locale) {
    if (bytes == 0) return QCoreApplication::translate("Bytes", "Zero KB");
    const std::string c = formatBytes(bytes);
    const size_t space = c.rfind(' ');
    QString number;
    for (const char ch : c.substr(0, space))
        number += ch == ',' ? locale.groupSeparator() : ch == '.' ? locale.decimalPoint()
                  : ch == '-' ? locale.negativeSign() : QString(QChar(ch));
    const std::string unit = c.substr(space + 1);
    //: A size: the number, then the unit (KB, MB or GB)
    if (unit == "KB") return QCoreApplication::translate("Bytes", "%1 KB").arg(number);
    if (unit == "MB") return QCoreApplication::translate("Bytes", "%1 MB").arg(number);
    return QCoreApplication::translate("Bytes", "%1 GB").arg(number);
}

QString localizedBytes(std::int64_t bytes) { return localizedBytes(bytes, QLocale()); }

namespace {

QString bytes(std::int64_t count) { return localizedBytes(count); }

QStringList qStrings(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts) list << QString::fromStdString(text);
    return list;
}

Toast toast(const QString& title, const QString& detail, bool success) {
    return Toast::make(title.toStdString(), detail.toStdString(), success);
}

}  // namespace

std::int64_t freedFigure(std::int64_t freeBefore, std::int64_t freeAfter, std::int64_t expected) {
    const std::int64_t gained = freeAfter - freeBefore;
    return gained < 1 ? expected : gained;
}

std::string failureText(const std::string& categoryName, const std::string& item) {
    return QCoreApplication::translate("Catalogue", categoryName.c_str()).toStdString() + ": " + item;
}

Toast cleanResultToast(std::int64_t freed, const std::vector<std::string>& failures, std::size_t categoryCount,
                       const std::vector<std::string>& browsersOpen) {
    if (const std::size_t k = failures.size(); k > 0) {
        const QString title =
            QCoreApplication::translate("ResultTexts", "Freed %1 — %n item(s) skipped", nullptr, int(k))
                .arg(bytes(freed));
        const std::vector<std::string> shown(failures.begin(), failures.begin() + std::min<std::size_t>(k, 3));
        return toast(title, qStrings(shown).join(QStringLiteral(" · ")), false);
    }
    QString detail =
        QCoreApplication::translate("ResultTexts", "%n category(ies) cleaned.", nullptr, int(categoryCount));
    if (!browsersOpen.empty()) {
        detail += QStringLiteral(" ") +
                  QCoreApplication::translate("ResultTexts",
                                              "%1 were open, so a little cache was locked. Quit and run again for a "
                                              "full clean.",
                                              nullptr, int(browsersOpen.size()))
                      .arg(qStrings(browsersOpen).join(QStringLiteral(", ")));
    }
    return toast(QCoreApplication::translate("ResultTexts", "Freed %1").arg(bytes(freed)), detail, true);
}

Toast memoryResultToast(const std::optional<std::string>& failure, std::int64_t usedBefore, const MemoryInfo& after) {
    if (failure)
        return toast(QCoreApplication::translate("ResultTexts", "RAM not freed"), QString::fromStdString(*failure),
                     false);
    const MemoryGain gain = memoryGain(usedBefore, after);
    return toast(QCoreApplication::translate("ResultTexts", "RAM freed"),
                 QCoreApplication::translate("ResultTexts", "%1 released. %2 now available.")
                     .arg(bytes(gain.released), bytes(gain.available)),
                 true);
}

Toast warmUpToast() {
    return toast(QCoreApplication::translate("ResultTexts", "One-time macOS questions"),
                 QCoreApplication::translate(
                     "ResultTexts",
                     "macOS will ask about a few folders. Click Allow on each so Vastrel can clean there. It only asks "
                     "once."),
                 true);
}

}  // namespace vastrel
