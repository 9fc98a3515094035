// SPDX-License-Identifier: GPL-3.0-or-later
#include <QElapsedTimer>
#include <QTest>
#include <thread>

#include "model/format_bytes.h"
#include "state/state_fixture.h"

namespace vastrel {
namespace {

using namespace record_flags;
using test::fixedCategory;
using test::waitUntil;

// Tests freeing memory from the window with a fake purge. The helper builds a state whose purge
// counts its runs, notes whether it left the main thread and returns a chosen result, while the
// memory reader switches to `after` once that count is above zero. Each test presses, waits for
// the toast, then checks its text and that the state is no longer busy.
class FreeMemoryTest : public test::StateTest {
protected:
    // A state whose purge counts its runs, reports `result` and leaves `after` as the memory figures.
    std::unique_ptr<AppState> stateWithPurge(std::optional<std::string> result, MemoryInfo after,
                                             std::chrono::milliseconds settle = std::chrono::milliseconds(0)) {
        auto services = fakeServices({fixedCategory("a", D, 1)});
        // Local copies with the members' names, so that [=] captures the shared pointers and not
        // `this`: the purge runs on another thread and must not depend on the fixture's lifetime.
        auto purges = this->purges;
        auto offMain = this->offMain;
        const auto mainThread = std::this_thread::get_id();
        services.purgeMemory = [=] {
            ++*purges;
            *offMain = std::this_thread::get_id() != mainThread;
            return result;
        };
        // The purge thread never reads the figures; the main thread swaps them in when the purge is done.
        services.readMemory = [system = system, after, purges] { return *purges > 0 ? after : system->memory; };
        services.timing.purgeSettle = settle;
        return makeState(std::move(services));
    }

    std::shared_ptr<std::atomic<int>> purges = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> offMain = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(FreeMemoryTest, TwoPressesPurgeOnceAndReportOnce) {
    system->memory = {16'000'000'000, 9'000'000'000};
    // Used memory falls from 9 to 6 billion bytes of 16: 3 billion released, and 16 - 6 = 10
    // billion available.
    const auto state = stateWithPurge(std::nullopt, {16'000'000'000, 6'000'000'000}, std::chrono::milliseconds(200));
    QElapsedTimer clock;
    clock.start();
    state->memory().freeMemory();
    // Pressed while the first purge is still busy, so it must start nothing.
    state->memory().freeMemory();
    EXPECT_TRUE(state->memory().busy());
    const Toast toast = waitForToast(*state);
    EXPECT_GE(clock.elapsed(), 200) << "the figures are read again only after the pause";
    EXPECT_EQ(toast.title, "RAM freed");
    EXPECT_EQ(toast.detail,
              formatBytes(3'000'000'000) + " released. " + formatBytes(10'000'000'000) + " now available.");
    EXPECT_FALSE(state->memory().busy());
    EXPECT_EQ(state->memory().info().used, 6'000'000'000);
    // Gives a wrongly started second purge time to show in the count.
    QTest::qWait(50);
    EXPECT_EQ(purges->load(), 1);
    EXPECT_TRUE(offMain->load());
}

TEST_F(FreeMemoryTest, AFailedPurgeSaysWhy) {
    for (const std::string reason : {"Cancelled.", ""}) {
        // A result that holds a string is a failure and its text becomes the detail unchanged;
        // success is nullopt.
        const auto state = stateWithPurge(reason, system->memory);
        state->memory().freeMemory();
        const Toast toast = waitForToast(*state);
        EXPECT_EQ(toast.title, "RAM not freed");
        EXPECT_EQ(toast.detail, reason);
        EXPECT_FALSE(toast.success);
        EXPECT_FALSE(state->memory().busy());
    }
}

}  // namespace
}  // namespace vastrel
