// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/background.h"

#include <QTest>
#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "model/format_bytes.h"
#include "state/state_fixture.h"

namespace vastrel {
namespace {

using namespace record_flags;
using test::customCategory;
using test::fixedCategory;
using test::stateName;
using test::waitUntil;

// What a job's failure looks like when it is only a text.
std::string failedText(std::string reason) { return "failed: " + reason; }

// The slow job starts first but is held at the gate, so the quick one can overtake it only if jobs
// do not wait for one another.
TEST(BackgroundJobs, ResultsArriveOnTheOwnersThreadInAnyOrder) {
    BackgroundJobs jobs;
    // The gate is shared by value with the job, which runs on another thread and so holds its own
    // reference.
    auto gate = std::make_shared<test::Gate>();
    const auto owner = std::this_thread::get_id();
    std::vector<std::string> arrived;
    bool onOwner = true;
    const auto deliver = [&](std::string name) {
        // The flag can only fall: once a delivery comes on another thread it stays false, whatever
        // the later ones do.
        onOwner = onOwner && std::this_thread::get_id() == owner;
        arrived.push_back(std::move(name));
    };
    jobs.run(
        [gate] {
            gate->wait();
            return std::string("slow");
        },
        failedText, deliver);
    jobs.run([] { return std::string("quick"); }, failedText, deliver);
    ASSERT_TRUE(waitUntil([&] { return arrived.size() == 1; }));
    // Opening the gate only after the first arrival fixes the order as quick, then slow, without
    // relying on timing.
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return arrived.size() == 2; }));
    EXPECT_EQ(arrived, (std::vector<std::string>{"quick", "slow"}));
    EXPECT_TRUE(onOwner);
}

TEST(BackgroundJobs, GoingAwayWaitsForRunningJobsAndDropsTheirResults) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool delivered = false;
    {
        BackgroundJobs jobs;
        jobs.run(
            [finished] {
                // The pause keeps the job running when the scope ends, so the flag set after it
                // can be true below only if the destructor waited.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                *finished = true;
                return 0;
            },
            [](std::string) { return -1; }, [&](int) { delivered = true; });
    }
    EXPECT_TRUE(finished->load());
    // The wait runs the event loop, giving a result that was still queued the chance to arrive;
    // without it the check below would prove little.
    QTest::qWait(20);
    EXPECT_FALSE(delivered);
}

// A job that throws reports once, through its failure, and holds nothing up: a destructor that
// waited for it forever would stop the suite at its timeout.
TEST(BackgroundJobs, WhatAJobThrowsIsDeliveredAsItsFailure) {
    const struct {
        const char* name;
        std::function<std::string()> work;
        std::string delivered;
    } cases[] = {
        {"standard exception", []() -> std::string { throw std::runtime_error("disk on fire"); },
         "failed: disk on fire"},
        {"file system error",
         []() -> std::string {
             // The expected text is the whole what() of the exception: the library puts the
             // message, the error code's text and the path together.
             throw std::filesystem::filesystem_error("cannot open", "/x",
                                                     std::make_error_code(std::errc::permission_denied));
         },
         "failed: filesystem error: cannot open: Permission denied [/x]"},
        {"anything else", []() -> std::string { throw 42; }, "failed: An unexpected error occurred."},
        {"no throw", [] { return std::string("fine"); }, "fine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arrived;
        {
            BackgroundJobs jobs;
            // Three jobs per row show that one failure does not stop the next: the first row must
            // give "failed: disk on fire" three times.
            for (int i = 0; i < 3; ++i)
                jobs.run(c.work, failedText, [&](std::string result) { arrived.push_back(std::move(result)); });
            ASSERT_TRUE(waitUntil([&] { return arrived.size() == 3; }));
            // Extra time after the third arrival lets a job that reported twice show itself as a
            // fourth entry.
            QTest::qWait(20);
        }
        EXPECT_EQ(arrived, std::vector<std::string>(3, c.delivered));
    }

    // The second half destroys the owner while its job is still held at the gate, so the throw
    // happens during the destructor's wait.
    auto gate = std::make_shared<test::Gate>();
    auto thrown = std::make_shared<std::atomic<bool>>(false);
    {
        BackgroundJobs jobs;
        jobs.run(
            [gate, thrown]() -> int {
                // The flag is set between the gate and the throw, since nothing after the throw
                // would run.
                gate->wait();
                *thrown = true;
                throw std::runtime_error("late");
            },
            [](std::string) { return -1; }, [](int) {});
        // This thread is about to block in the destructor, so another one has to open the gate. It
        // is detached and holds the gate by shared pointer, which keeps the gate alive for it.
        std::thread([gate] {
            // The delay gives the scope time to end first, so that the destructor is already
            // waiting when the job goes on.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate->open();
        }).detach();
    }
    EXPECT_TRUE(thrown->load()) << "the owner went only after the job had thrown";
}

using ThrowingJobs = test::StateTest;

// The exception's text becomes the reason in the category's state, the other category is measured
// as usual, and the scan still comes to its end.
TEST_F(ThrowingJobs, AMeasurementThatThrowsMarksItsCategoryFailed) {
    const auto state =
        makeState({customCategory("a", D, []() -> Measurement { throw std::runtime_error("walk gave up"); }),
                   fixedCategory("b", D, 20)});
    scanAllAndWait(*state);
    EXPECT_EQ(stateName(state->state("a")), "failed(walk gave up)");
    EXPECT_EQ(stateName(state->state("b")), "done(20,1)");
    EXPECT_FALSE(state->isScanning());
}

// The clean of the first category throws, which counts as one skipped item and does not stop the
// run. Its size is 1000 before and after, so only the 2000 of the second category reaches the
// title.
TEST_F(ThrowingJobs, ACleanThatThrowsIsReportedAndTheNextCategoryStillCleaned) {
    auto cleaned = std::make_shared<std::atomic<int>>(0);
    const auto state = makeState({customCategory(
                                      "a", D,
                                      [] {
                                          return Measurement{1000, 1};
                                      },
                                      []() -> CleanOutcome { throw std::runtime_error("tool vanished"); }),
                                  customCategory(
                                      "b", D,
                                      [cleaned] {
                                          // The size drops to 0 once the clean has run, so
                                          // measuring again finds that 2000 bytes went.
                                          return Measurement{*cleaned ? 0 : 2000, 1};
                                      },
                                      [cleaned] {
                                          ++*cleaned;
                                          return CleanOutcome{2000, {}};
                                      })});
    scanAllAndWait(*state);
    state->cleanRun().freeUp();
    const Toast toast = waitForToast(*state);
    EXPECT_EQ(toast.title, "Freed " + formatBytes(2000) + " \u2014 1 item skipped") << "only what went";
    EXPECT_EQ(toast.detail, "Name of a: tool vanished");
    EXPECT_FALSE(toast.success);
    EXPECT_EQ(cleaned->load(), 1);
    EXPECT_FALSE(state->cleanRun().isCleaning());
}

TEST_F(ThrowingJobs, APurgeThatThrowsSaysWhy) {
    auto services = fakeServices({fixedCategory("a", D, 1)});
    // The purge can return an error text, but here it throws instead; the toast must carry the
    // exception's own text and the busy flag must be cleared.
    services.purgeMemory = []() -> std::optional<std::string> { throw std::runtime_error("no runner"); };
    // With no settling time the test does not sit out the pause after a purge.
    services.timing.purgeSettle = std::chrono::milliseconds(0);
    const auto state = makeState(std::move(services));
    state->memory().freeMemory();
    const Toast toast = waitForToast(*state);
    EXPECT_EQ(toast.title, "RAM not freed");
    EXPECT_EQ(toast.detail, "no runner");
    EXPECT_FALSE(state->memory().busy());
}

}  // namespace
}  // namespace vastrel
