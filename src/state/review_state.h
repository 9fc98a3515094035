// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <set>
#include <string>

#include "state/review_model.h"

namespace vastrel {

class AppState;

// The review sheet: what a clean of one category would remove now, item by item.
class ReviewState : public QObject {
    Q_OBJECT
    Q_PROPERTY(vastrel::ReviewModel* model READ model CONSTANT)
    Q_PROPERTY(QString category READ category NOTIFY reviewChanged)
    Q_PROPERTY(QString name READ name NOTIFY reviewChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY reviewChanged)
    Q_PROPERTY(double bytes READ bytes NOTIFY reviewChanged)
    // Whether the sheet offers to clean the category (opened from "Clean only this").
    Q_PROPERTY(bool offersClean READ offersClean NOTIFY reviewChanged)
    // The name of the item last kept from this sheet, while its keep can be undone; empty otherwise.
    Q_PROPERTY(QString lastKept READ lastKept NOTIFY lastKeptChanged)

public:
    explicit ReviewState(AppState& state);
    ~ReviewState() override;

    ReviewModel* model() const { return model_; }
    QString category() const { return QString::fromStdString(id_); }
    QString name() const;
    bool busy() const { return busy_; }
    double bytes() const;
    bool offersClean() const { return offersClean_; }
    QString lastKept() const { return lastKeptName_; }

    // Lists, in the background, what a clean of category `id` would remove now into the model: items
    // in batches as they are found, then largest first once all are; a review started since drops
    // what an earlier one still delivers. The window opens its sheet on reviewRequested.
    Q_INVOKABLE void open(const QString& id, bool offerClean = false);
    // Keeps the item at `row` of the model (byte for byte); it leaves the list once kept.
    Q_INVOKABLE void keep(int row);
    // Cleans the category, or only the rows shown and checked when not every item is.
    Q_INVOKABLE void removeChosen();
    // Shows one item selected in the file manager.
    Q_INVOKABLE void revealPath(const QString& path);
    // Forgets the item last kept from the sheet again; its row comes back once the list is written.
    Q_INVOKABLE void undoKeep();
    // The time to undo the last keep is over.
    Q_INVOKABLE void clearLastKept();
    // The sheet was closed: a release no longer lists the category again.
    Q_INVOKABLE void closed();

signals:
    void reviewChanged();
    void reviewRequested();
    void lastKeptChanged();

private:
    struct Feed;
    // Shows what the review's job found since last time, unless a later open() took over.
    void take(int run, Feed& feed);
    // A path kept or released through the keep list, from here or elsewhere.
    void keepChanged(const std::string& path, bool keep);
    void setLastKept(std::string path);
    // Lists the category's items anew, as open() does, without asking for the sheet.
    void list(bool offerClean);
    // The job's wake-up call: a queued call that carries nothing, as BackgroundJobs hands results over.
    Q_INVOKABLE void takeNow();

    AppState& state_;
    ReviewModel* model_ = nullptr;
    std::string id_;
    bool busy_ = false;
    bool offersClean_ = false;
    bool showing_ = false;  // between open() and closed()
    int run_ = 0;                 // which open() the batches being delivered belong to
    std::shared_ptr<Feed> feed_;  // the running review's, where its job leaves what it finds
    std::set<std::string> keeping_;  // kept from the sheet, not answered yet
    std::string lastKept_;           // byte for byte
    QString lastKeptName_;
};

}  // namespace vastrel
