// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/category.h"
#include "state/app_state.h"
#include "support/fixture.h"

namespace vastrel::test {

// Processes events until `done` holds; false when `timeout` passed first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Starts a keep or release with `change` and waits for its answer: whether it was done.
bool keepDone(AppState& state, const std::function<void()>& change);

// Holds background jobs until opened; opens on destruction so no job is left waiting.
class Gate {
public:
    ~Gate() { open(); }
    void open();
    void close();
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// What the fake readers and tools report. The disk's free space may change on a worker thread.
struct FakeSystem {
    std::atomic<std::int64_t> diskFree{500'000'000};
    std::int64_t diskTotal = 1'000'000'000;
    MemoryInfo memory{16'000'000'000, 8'000'000'000};
    bool fullDiskAccess = true;
    std::vector<std::string> browsers;
    int browserQueries = 0;
    std::vector<FolderPanel> panels;                    // every panel the picker was asked to show
    std::optional<std::filesystem::path> pickerAnswer;  // none: the user cancels
};

// A category measured and cleaned by closures; `flags` as in record_flags.
CleanCategory customCategory(
    const std::string& id, unsigned flags, std::function<Measurement()> measure,
    std::function<CleanOutcome()> clean = [] { return CleanOutcome{}; }, CategoryGroup group = CategoryGroup::system);
// A category always measured at `bytes` bytes in one item.
CleanCategory fixedCategory(const std::string& id, unsigned flags, std::int64_t bytes);

// Ids of a category list, in order.
std::vector<std::string> idsOf(const CategoryList& list);
std::string stateName(const ScanState& state);

// A fixture home, its own settings file and fake readers for every state test.
class StateTest : public ::testing::Test {
protected:
    StateTest();

    StateServices fakeServices(std::vector<CleanCategory> categories);
    std::unique_ptr<AppState> makeState(std::vector<CleanCategory> categories);
    std::unique_ptr<AppState> makeState(StateServices services);
    // The real catalogue built on the fixture home with fixture folders and tools.
    std::vector<CleanCategory> fixtureCatalogue() const;
    // Writes straight to the settings file, as an earlier run would have.
    void store(const QString& key, const QVariant& value);
    QVariant stored(const QString& key) const;
    // Scans `list` and waits for the scan to end.
    void scanAndWait(AppState& state, const CategoryList& list);
    void scanAllAndWait(AppState& state);
    // Waits for the next toast.
    Toast waitForToast(AppState& state);

    TempDir dir;
    std::filesystem::path home;
    std::filesystem::path simctl;  // missing unless a test writes it
    QString settingsFile;
    std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
};

}  // namespace vastrel::test
