// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/removal_progress.h"
#include "state/category_list.h"

namespace vastrel {

class AppState;

// Cleaning: one category after another, its progress while it runs, then the report.
class CleanRun : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(QString cleaningID READ cleaningIDName NOTIFY cleaningIDChanged)
    // While a category is cleaned: the entries and bytes the engine removed so far, and its figure.
    Q_PROPERTY(QString cleaningName READ cleaningName NOTIFY cleaningIDChanged)
    // Whether the category being cleaned is the browser panel's.
    Q_PROPERTY(bool clearingBrowsers READ clearingBrowsers NOTIFY cleaningIDChanged)
    Q_PROPERTY(double cleanedItems READ cleanedItems NOTIFY cleanProgressChanged)
    Q_PROPERTY(double cleanedBytes READ cleanedBytes NOTIFY cleanProgressChanged)
    Q_PROPERTY(double cleaningBytes READ cleaningBytes NOTIFY cleanProgressChanged)
    // Counts the cleans that have ended, for the window's celebration.
    Q_PROPERTY(int celebration READ celebration NOTIFY celebrationChanged)
    // While a Free Up waits for the user: each category of it that needs care
    // ({id, name, bytes, caution, advancedOnly}).
    Q_PROPERTY(QVariantList awaiting READ awaiting NOTIFY awaitingChanged)

public:
    explicit CleanRun(AppState& state);
    ~CleanRun() override;

    bool isCleaning() const { return isCleaning_; }
    const std::optional<std::string>& cleaningID() const { return cleaningID_; }
    bool clearingBrowsers() const;
    QString cleaningName() const;
    double cleanedItems() const { return double(cleanedItems_); }
    double cleanedBytes() const { return double(cleanedBytes_); }
    double cleaningBytes() const { return double(cleaningBytes_); }
    int celebration() const { return celebration_; }
    // The browsers that were running when their caches were last asked to be cleared.
    const std::vector<std::string>& browserHint() const { return browserHint_; }

    // Cleans `list` one category after another, then measures it again and reports; see clean_sequence.
    void clean(const CategoryList& list);
    // Starts the clean asked for while keeps ran, once none runs and nothing is being measured.
    void resumeAfterKeeps();

    QVariantList awaiting() const;

    // Cleans what the current mode would clean; a selection with a category marked caution or
    // advanced-only waits for confirmFreeUp() (the window asks on confirmationRequested).
    Q_INVOKABLE void freeUp();
    Q_INVOKABLE void confirmFreeUp();
    Q_INVOKABLE void cancelFreeUp();
    Q_INVOKABLE void cleanOnly(const QString& id);
    // Cleans category `id` leaving `unchosen` (its items the user did not pick) as kept paths are left,
    // and of the items a finder lists only those in `chosen`.
    void cleanItems(const QString& id, std::vector<std::string> chosen, std::vector<std::string> unchosen);
    Q_INVOKABLE void clearBrowserCaches();

signals:
    void isCleaningChanged();
    void cleaningIDChanged(const QString& previous, const QString& current);
    void cleanProgressChanged();
    void celebrationChanged();
    void awaitingChanged();
    void confirmationRequested();

private:
    struct Run;
    struct Choice;
    void start(const CategoryList& list, std::shared_ptr<const Choice> choice);
    void cleanNext(std::shared_ptr<Run> run, std::size_t index);
    void finish(const std::shared_ptr<Run>& run);
    // Takes in what the running clean's engine counted, telling the window only of a change.
    void readProgress();
    void setIsCleaning(bool value);
    void setCleaningID(std::optional<std::string> id);
    QString cleaningIDName() const;

    AppState& state_;
    bool isCleaning_ = false;
    int celebration_ = 0;
    std::optional<std::string> cleaningID_;
    std::shared_ptr<RemovalProgress> removing_;  // counted by the running category's clean
    QTimer progressTimer_;
    std::int64_t cleanedItems_ = 0;
    std::int64_t cleanedBytes_ = 0;
    std::int64_t cleaningBytes_ = 0;
    std::vector<std::string> browserHint_;
    std::optional<CategoryList> afterKeeps_;  // a clean asked for while keeps ran
    std::shared_ptr<const Choice> afterKeepsChoice_;
    std::optional<CategoryList> awaiting_;  // a Free Up waiting for the user's word
};

}  // namespace vastrel
