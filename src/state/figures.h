// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "state/category_list.h"

namespace vastrel {

class AppState;

// The totals the window shows over the categories' finished measurements, the selection and the mode.
// Byte figures reach the views as numbers, exact up to 2^53 bytes.
class Figures : public QObject {
    Q_OBJECT
    Q_PROPERTY(double selectedBytes READ selectedBytesValue NOTIFY figuresChanged)
    Q_PROPERTY(double safeBytes READ safeBytesValue NOTIFY figuresChanged)
    Q_PROPERTY(double visibleBytes READ visibleBytesValue NOTIFY figuresChanged)
    Q_PROPERTY(double reclaimableBytes READ reclaimableBytesValue NOTIFY figuresChanged)
    Q_PROPERTY(double browserBytes READ browserBytesValue NOTIFY figuresChanged)
    // The "browsers" category's scan state: "pending", "scanning", "done" or "failed".
    Q_PROPERTY(QString browserScanState READ browserScanState NOTIFY figuresChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY figuresChanged)
    Q_PROPERTY(int visibleSelectedCount READ visibleSelectedCount NOTIFY figuresChanged)
    Q_PROPERTY(bool hasMeasured READ hasMeasured NOTIFY figuresChanged)
    // Something was measured and no scan runs: only then is a total shown.
    Q_PROPERTY(bool totalKnown READ totalKnown NOTIFY figuresChanged)

public:
    explicit Figures(AppState& state);

    // What cleaning all of `list` together frees, by their finished measurements.
    std::int64_t combinedMeasuredBytes(const CategoryList& list) const;
    std::int64_t selectedBytes() const;
    std::int64_t safeBytes() const;
    std::int64_t visibleBytes() const;
    // What a Free Up would free now: the total of AppState::freeUpCategories().
    std::int64_t reclaimableBytes() const;
    std::int64_t browserBytes() const;
    QString browserScanState() const;
    int visibleCount() const;
    int visibleSelectedCount() const;
    // Some category holds a finished measurement: until then there is no figure to show, not zero.
    bool hasMeasured() const;
    bool totalKnown() const;

    // A scan state changed: the totals are computed afresh.
    void forgetTotals() { combinedCache_.clear(); }
    void changed() { emit figuresChanged(); }

signals:
    void figuresChanged();

private:
    double selectedBytesValue() const { return double(selectedBytes()); }
    double safeBytesValue() const { return double(safeBytes()); }
    double visibleBytesValue() const { return double(visibleBytes()); }
    double reclaimableBytesValue() const { return double(reclaimableBytes()); }
    double browserBytesValue() const { return double(browserBytes()); }

    const AppState& state_;
    // Totals over category lists (by id) since the last change of a state.
    mutable std::map<std::vector<std::string>, std::int64_t> combinedCache_;
};

}  // namespace vastrel
