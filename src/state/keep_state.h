// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/keep_list.h"
#include "model/category.h"
#include "state/kept_items.h"

namespace vastrel {

class AppState;
struct Refusal;

// What a scan and a clean leave alone: the paths the user keeps (the keep file shared with the
// command line) and the age rule.
class KeepState : public QObject {
    Q_OBJECT
    // The age rule of each category that offers one, by id: {"on": bool, "days": int}. When on, Project
    // Build Folders counts a build folder only when its project (build folders aside) was untouched
    // for that many days, Installers an installer only when it was. Stored per category.
    Q_PROPERTY(QVariantMap ageRules READ ageRules NOTIFY ageRulesChanged)
    // The paths kept, with their sizes and a way to forget each.
    Q_PROPERTY(vastrel::KeptItems* items READ items CONSTANT)
    // Why the last keep() or forget() was refused, in the user's language; empty after one that was not.
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)
    // A keep or release is being checked and written; a clean asked for meanwhile waits for it.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit KeepState(AppState& state);

    // Days the category's items must be untouched before it counts them; 0: its rule is off, or it has none.
    int olderThanDays(const std::string& id) const;
    QVariantMap ageRules() const;
    // Turns the category's age rule on or off with its number of days (at least 1), stores it and
    // measures the category again.
    Q_INVOKABLE void setAgeRule(const QString& id, bool on, int days);
    KeptItems* items() const { return items_; }
    // The paths kept, as last read from the keep file.
    const KeepList& kept() const { return kept_; }
    QString refusal() const { return refusal_; }
    bool busy() const { return running_ > 0; }
    // The category as a scan and a clean take it now: kept paths left alone, the age rule applied.
    CleanCategory ruled(const CleanCategory& category) const;
    // The same with none of the user's kept paths left alone, when one lies in its places; else none.
    std::optional<CleanCategory> withoutKeeps(const CleanCategory& category) const;
    // Reads the keep file again; false when it is there but cannot be read. A line it does not
    // understand is said in a toast when first seen.
    bool reload();
    // "keep file line N not understood: …" for the first such line, or empty: a clean waits until none is left.
    QString problem() const;
    // Keeps or releases one absolute path, byte for byte. The check (which may run a category's
    // finder) and the write are done in the background, one change at a time; keepFinished follows,
    // with refusal set when the change was refused.
    void keepPath(const std::string& path);
    void forgetPath(const std::string& path);

    // keepPath and forgetPath for a path the window shows (UTF-8).
    Q_INVOKABLE void keep(const QString& path);
    Q_INVOKABLE void forget(const QString& path);

signals:
    void ageRulesChanged();
    void refusalChanged();
    void busyChanged();
    void keptChanged();
    // A keep or release of `path` (the item's full path, as the review shows it) is done.
    void keepFinished(const QString& path, bool done);
    // The same, byte for byte, for the parts that act on it.
    void pathChanged(const std::string& path, bool keep);
    // The Kept Items window is asked for (its list just read again).
    void itemsRequested();

private:
    void setRefusal(QString reason);
    void change(const std::string& path, bool keep);
    void answered(const std::string& path, const QString& shown, bool keep, const std::vector<Refusal>& refused);
    // After `path` was kept or released: the list read again, and what it may touch measured again.
    void listChanged(const std::string& path);

    AppState& state_;
    KeepList kept_;
    std::vector<KeepLine> notUnderstood_;
    struct AgeSetting {
        bool on = false;
        int days = 0;
    };
    std::map<std::string, AgeSetting> ageRules_;  // every category that offers the rule
    KeptItems* items_ = nullptr;
    QString refusal_;
    int running_ = 0;
    std::shared_ptr<std::mutex> fileLock_ = std::make_shared<std::mutex>();  // one change of the file at a time
};

}  // namespace vastrel
