// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/result_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "model/format_bytes.h"
#include "privileged/memory_purge.h"

namespace vastrel {

namespace {

// Turns counts, byte sizes and the outcomes of cleans and purges into text in the user's language.
// The number helpers format with the locale's digits and separators, and the toast builders use
// them with the default locale to fill translated sentences. Grouping is switched on in a copy of
// the locale, so the caller's own stays as it was. The functions keep no state, and their results
// follow the arguments, the default locale and the installed translations.
QLocale grouping(const QLocale& locale) {
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);  // "C" omits them by default
    return grouped;
}

}  // namespace

QString localizedCount(std::int64_t count, const QLocale& locale) { return grouping(locale).toString(qlonglong(count)); }

QString localizedCount(std::int64_t count) { return localizedCount(count, QLocale()); }

// Rounding is left to roundedBytes(), and this only writes out its result. The digits are produced
// with integer arithmetic, so no floating-point error can creep in. Exactly 0 has a text of its
// own and skips the rounding.
QString localizedBytes(std::int64_t bytes, const QLocale& locale) {
    if (bytes == 0) return QCoreApplication::translate("Bytes", "Zero KB");
    const RoundedBytes r = roundedBytes(bytes);
    const QLocale grouped = grouping(locale);
    // The sign is kept apart from the scaled figure, so it is put in front here, using the
    // locale's own minus sign.
    QString number =
        (r.negative ? locale.negativeSign() : QString()) + grouped.toString(qulonglong(r.scaled / r.divisor));
    // Without a remainder no decimal point is written, so a whole number stays "12" and not
    // "12.0".
    if (std::uint64_t fraction = r.scaled % r.divisor; fraction != 0) {
        number += locale.decimalPoint();
        // Writes one decimal digit per turn, which needs a divisor that is a power of ten. With
        // scaled 1205 and divisor 100 the remainder is 5: place 10 gives 0, place 1 gives 5, so
        // the text is 12.05. With 1250 the remainder 50 gives 5 and then 0, which ends the loop at
        // 12.5 without a trailing zero.
        for (std::uint64_t place = r.divisor / 10; place > 0 && fraction > 0; place /= 10) {
            number += locale.toString(qulonglong(fraction / place));
            fraction %= place;
        }
    }
    switch (r.unit) {
        case RoundedBytes::Unit::KB:
            //: A size: the number, then the unit (KB, MB or GB)
            return QCoreApplication::translate("Bytes", "%1 KB").arg(number);
        case RoundedBytes::Unit::MB:
            return QCoreApplication::translate("Bytes", "%1 MB").arg(number);
        default:
            return QCoreApplication::translate("Bytes", "%1 GB").arg(number);
    }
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

// The category name is itself the key looked up in the "Catalogue" translations; a name without a
// translation comes out unchanged. The item is added as it is.
std::string failureText(const std::string& categoryName, const std::string& item) {
    return QCoreApplication::translate("Catalogue", categoryName.c_str()).toStdString() + ": " + item;
}

// A single failure turns the whole message into an unsuccessful one. That form lists what was
// skipped and leaves out the category count and the open browsers; the disk sentence, when there
// is a gain to tell, appears in both forms.
Toast cleanResultToast(std::int64_t freed, const std::vector<std::string>& failures, std::size_t categoryCount,
                       const std::vector<std::string>& browsersOpen, std::optional<std::int64_t> diskGain) {
    const QString disk = diskGain ? QCoreApplication::translate(
                                        "ResultTexts", "A tool did part of the clean; the disk has %1 more free space.")
                                        .arg(bytes(*diskGain))
                                  : QString();
    if (const std::size_t k = failures.size(); k > 0) {
        // The number is passed twice: int(k) only picks the plural form of the translation, while
        // %2 receives the grouped text the user reads.
        const QString title =
            QCoreApplication::translate("ResultTexts", "Freed %1 — %2 item(s) skipped", nullptr, int(k))
                .arg(bytes(freed), localizedCount(std::int64_t(k)));
        // Names at most three items to keep the toast short. With five failures the title says 5
        // and the detail shows the first three, in the order met.
        const std::vector<std::string> shown(failures.begin(), failures.begin() + std::min<std::size_t>(k, 3));
        QStringList detail = qStrings(shown);
        if (!disk.isEmpty()) detail << disk;
        return toast(title, detail.join(QStringLiteral(" · ")), false);
    }
    QString detail = QCoreApplication::translate("ResultTexts", "%1 category(ies) cleaned.", nullptr, int(categoryCount))
                         .arg(localizedCount(std::int64_t(categoryCount)));
    // Here too the count only chooses the plural form; the sentence itself lists the browsers by
    // name.
    if (!browsersOpen.empty()) {
        detail += QStringLiteral(" ") +
                  QCoreApplication::translate("ResultTexts",
                                              "%1 were open, so a little cache was locked. Quit and run again for a "
                                              "full clean.",
                                              nullptr, int(browsersOpen.size()))
                      .arg(qStrings(browsersOpen).join(QStringLiteral(", ")));
    }
    if (!disk.isEmpty()) detail += QStringLiteral(" ") + disk;
    return toast(QCoreApplication::translate("ResultTexts", "Freed %1").arg(bytes(freed)), detail, true);
}

// A failure is reported with its reason alone, before any gain is worked out, so the figures do
// not matter in that case.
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
