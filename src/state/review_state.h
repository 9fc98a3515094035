// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>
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

public:
    explicit ReviewState(AppState& state);
    ~ReviewState() override;

    ReviewModel* model() const { return model_; }
    QString category() const { return QString::fromStdString(id_); }
    QString name() const;
    bool busy() const { return busy_; }
    double bytes() const;
    bool offersClean() const { return offersClean_; }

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

signals:
    void reviewChanged();
    void reviewRequested();

private:
    struct Feed;
    // Shows what the review's job found since last time, unless a later open() took over.
    void take(int run, Feed& feed);
    // The job's wake-up call: a queued call that carries nothing, as BackgroundJobs hands results over.
    Q_INVOKABLE void takeNow();

    AppState& state_;
    ReviewModel* model_ = nullptr;
    std::string id_;
    bool busy_ = false;
    bool offersClean_ = false;
    int run_ = 0;                 // which open() the batches being delivered belong to
    std::shared_ptr<Feed> feed_;  // the running review's, where its job leaves what it finds
};

}  // namespace vastrel
