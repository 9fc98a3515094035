// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include "model/results.h"

namespace vastrel {

class AppState;

// The memory figures, read every few seconds, and the purge that frees what the system can drop.
class MemoryState : public QObject {
    Q_OBJECT
    // Byte figures reach the views as numbers, exact up to 2^53 bytes.
    Q_PROPERTY(double total READ total NOTIFY memoryChanged)
    Q_PROPERTY(double used READ used NOTIFY memoryChanged)
    // A purge runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit MemoryState(AppState& state);

    const MemoryInfo& info() const { return memory_; }
    bool busy() const { return busy_; }
    // Reads the figures again.
    void refresh();

    Q_INVOKABLE void freeMemory();

signals:
    void memoryChanged();
    void busyChanged();

private:
    double total() const { return double(memory_.total); }
    double used() const { return double(memory_.used); }
    void setMemory(MemoryInfo memory);
    void setBusy(bool value);

    AppState& state_;
    MemoryInfo memory_;
    bool busy_ = false;
    QTimer timer_;
};

}  // namespace vastrel
