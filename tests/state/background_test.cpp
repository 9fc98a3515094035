#include "state/background.h"

#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

#include "state/state_fixture.h"

namespace vastrel {
namespace {

TEST(BackgroundJobs, ResultsArriveOnTheOwnersThreadInAnyOrder) {
    BackgroundJobs jobs;
    auto gate = std::make_shared<test::Gate>();
    const auto owner = std::this_thread::get_id();
    std::vector<std::string> arrived;
    bool onOwner = true;
    const auto deliver = [&](std::string name) {
        onOwner = onOwner && std::this_thread::get_id() == owner;
        arrived.push_back(std::move(name));
    };
    jobs.run(
        [gate] {
            gate->wait();
            return std::string("slow");
        },
        deliver);
    jobs.run([] { return std::string("quick"); }, deliver);
    ASSERT_TRUE(test::waitUntil([&] { return arrived.size() == 1; }));
    gate->open();
    ASSERT_TRUE(test::waitUntil([&] { return arrived.size() == 2; }));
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
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                *finished = true;
                return 0;
            },
            [&](int) { delivered = true; });
    }
    EXPECT_TRUE(finished->load());
    QTest::qWait(20);
    EXPECT_FALSE(delivered);
}

}  // namespace
}  // namespace vastrel
