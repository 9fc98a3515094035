#include "state/result_texts.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "model/format_bytes.h"
#include "privileged/memory_purge.h"

namespace vastrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("AppState", text); }
QString bytes(std::int64_t count) { return QString::fromStdString(formatBytes(count)); }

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

Toast cleanResultToast(std::int64_t freed, const std::vector<std::string>& failures, std::size_t categoryCount,
                       const std::vector<std::string>& browsersOpen) {
    const QString freedTitle = tr("Freed ") + bytes(freed);
    if (const std::size_t k = failures.size(); k > 0) {
        const QString title = freedTitle + QStringLiteral(" \u2014 ") + QString::number(k) +
                              (k == 1 ? tr(" item") : tr(" items")) + tr(" skipped");
        const std::vector<std::string> shown(failures.begin(), failures.begin() + std::min<std::size_t>(k, 3));
        return toast(title, qStrings(shown).join(QStringLiteral(" \u00b7 ")), false);
    }
    QString detail =
        QString::number(categoryCount) + tr(" categor") + (categoryCount == 1 ? tr("y") : tr("ies")) + tr(" cleaned.");
    if (!browsersOpen.empty()) {
        detail += QStringLiteral(" ") + qStrings(browsersOpen).join(QStringLiteral(", ")) + QStringLiteral(" ") +
                  (browsersOpen.size() == 1 ? tr("was") : tr("were")) +
                  tr(" open, so a little cache was locked. Quit and run again for a full clean.");
    }
    return toast(freedTitle, detail, true);
}

Toast memoryResultToast(const std::optional<std::string>& failure, std::int64_t usedBefore, const MemoryInfo& after) {
    if (failure) return toast(tr("RAM not freed"), QString::fromStdString(*failure), false);
    const MemoryGain gain = memoryGain(usedBefore, after);
    return toast(tr("RAM freed"),
                 bytes(gain.released) + tr(" released. ") + bytes(gain.available) + tr(" now available."), true);
}

Toast warmUpToast() {
    return toast(tr("One-time macOS questions"),
                 tr("macOS will ask about a few folders. Click Allow on each so Vastrel can clean there. It only asks "
                    "once."),
                 true);
}

}  // namespace vastrel
