// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <thread>

#include "engine/measure.h"
#include "state/state_fixture.h"

namespace vastrel {
namespace {

using namespace record_flags;
using test::customCategory;
using test::fixedCategory;
using test::Gate;
using test::stateName;
using test::waitUntil;

using ScanTest = test::StateTest;

// A category whose measuring waits for `gate`, then reports `bytes`.
CleanCategory gatedCategory(const std::string& id, std::shared_ptr<Gate> gate, std::int64_t bytes,
                            std::shared_ptr<std::atomic<int>> entered = nullptr) {
    // The counter goes up before the wait, so a test can tell that measuring has begun while the
    // gate is shut. The shared pointers keep gate and counter alive for a measuring thread. Two
    // items, against the one of fixedCategory, set the results apart.
    return customCategory(id, D, [gate, bytes, entered] {
        if (entered) ++*entered;
        gate->wait();
        return Measurement{bytes, 2};
    });
}

TEST_F(ScanTest, EachResultArrivesOnItsOwnAndOnlyTheListedCategoriesChange) {
    auto slow = std::make_shared<Gate>();
    const auto state = makeState({fixedCategory("a", D, 10), gatedCategory("b", slow, 20), fixedCategory("c", D, 30)});
    // The list holds pointers into the state's categories, and c is left out on purpose. The free
    // space changes only after the state was made, so the 7 checked at the end must come from a
    // new reading.
    const CategoryList list{&state->categories()[0], &state->categories()[1]};
    system->diskFree = 7;
    bool finished = false;
    state->scan(list, [&] { finished = true; });
    EXPECT_TRUE(state->isScanning());
    EXPECT_EQ(stateName(state->state("b")), "scanning");
    // The gate is still shut here, so a can only be done if its result was delivered without
    // waiting for b.
    ASSERT_TRUE(waitUntil([&] { return stateName(state->state("a")) == "done(10,1)"; }));
    EXPECT_EQ(stateName(state->state("b")), "scanning") << "a waits for nobody";
    EXPECT_TRUE(state->isScanning());
    slow->open();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(stateName(state->state("b")), "done(20,2)");
    EXPECT_EQ(stateName(state->state("c")), "pending") << "not in the list";
    EXPECT_FALSE(state->isScanning());
    EXPECT_EQ(state->system().disk().free, 7) << "the readings are refreshed when the scan ends";
}

// A walk the system cut short would show too small a figure; the row says why instead.
TEST_F(ScanTest, AMeasurementCutShortMarksTheCategoryFailed) {
    const auto state = makeState({customCategory("a", D,
                                                 [] {
                                                     // The third value is the reason the walk stopped.
                                                     // With it set, the 10 bytes are not shown as a
                                                     // figure; the neighbour b is measured as usual.
                                                     return Measurement{10, 1, "Too many open files"};
                                                 }),
                                  fixedCategory("b", D, 20)});
    bool finished = false;
    state->scan({&state->categories()[0], &state->categories()[1]}, [&] { finished = true; });
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(stateName(state->state("a")), "failed(Too many open files)");
    EXPECT_EQ(stateName(state->state("b")), "done(20,1)");
}

// A figure that misses unreadable folders stays a figure, and the row says it is incomplete.
TEST_F(ScanTest, UnreadableFoldersMakeTheRowSayItsFigureIsIncomplete) {
    const auto state = makeState({customCategory("a", D,
                                                 [] {
                                                     // The fourth value counts the folders that could not
                                                     // be read and the fifth gives examples. Of the two
                                                     // paths the Done state keeps just the first, "/h/x",
                                                     // while the count stays 2 and makes the row's text.
                                                     return Measurement{10, 1, std::nullopt, 2, {"/h/x", "/h/y"}};
                                                 }),
                                  fixedCategory("b", D, 20)});
    scanAndWait(*state, {&state->categories()[0], &state->categories()[1]});
    EXPECT_EQ(stateName(state->state("a")), "done(10,1)");
    EXPECT_EQ(std::get<scan_state::Done>(state->state("a")), (scan_state::Done{10, 1, 2, "/h/x"}));
    auto* model = state->categoryModel();
    // Looks the role up by the name the view uses, so the test does not depend on role numbers.
    const auto failure = [&](int row) { return model->data(model->index(row), model->roleNames().key("failure")); };
    EXPECT_EQ(failure(0).toString(), "2 folders could not be read, such as /h/x");
    EXPECT_EQ(failure(1).toString(), "");
}

// While its tool holds its lock a category is in use: the row says which tool, it leaves the
// selection and cannot be picked again until a rescan finds it free.
TEST_F(ScanTest, ACategoryInUseCannotBeSelectedUntilARescanFindsItFree) {
    CleanCategory busy = fixedCategory("busy", D, 40);
    busy.locks = {"apt", {dir / "lock"}};
    const auto state = makeState({busy, fixedCategory("b", D, 20)});
    // Held through a pointer so that the lock can be let go in the middle of the test, between the
    // two scans.
    auto lock = std::make_unique<test::HeldLock>(dir / "lock");
    scanAllAndWait(*state);
    EXPECT_EQ(stateName(state->state("busy")), "inUse(apt)");
    EXPECT_FALSE(state->isSelected("busy")) << "it leaves the selection";
    // Only b's 20 bytes are counted; the 40 of the category in use must not be promised to the
    // user.
    EXPECT_EQ(state->figures().selectedBytes(), 20);
    // Neither way of selecting may get past the lock: not the single toggle, nor selecting
    // everything, which still takes b.
    state->toggle("busy");
    EXPECT_FALSE(state->isSelected("busy"));
    state->selectAll(true);
    EXPECT_FALSE(state->isSelected("busy"));
    EXPECT_TRUE(state->isSelected("b"));
    auto* model = state->categoryModel();
    const auto role = [&](const char* name) { return model->data(model->index(0), model->roleNames().key(name)); };
    EXPECT_EQ(role("scanState").toString(), "inUse");
    EXPECT_EQ(role("failure").toString(), QString::fromUtf8("In use by apt \u2014 try again when it finishes"));

    lock.reset();
    scanAllAndWait(*state);
    EXPECT_EQ(stateName(state->state("busy")), "done(40,1)");
    // One toggle ends in selected, so the rescan frees the category but does not put it back into
    // the selection by itself.
    state->toggle("busy");
    EXPECT_TRUE(state->isSelected("busy"));
}

// Items a tool uses are left out of a measured category's figure, and its row says who uses them.
TEST_F(ScanTest, ARowNamesTheToolUsingSomeOfItsItems) {
    // The cache folder has two items, registry and other. The lock lies inside registry, so that
    // whole item is left out, with its 3000-byte crate, and one item remains in the figure.
    test::buildTree(dir.path(), {"f cache/registry/x.crate 3000", "f cache/registry/.lock 0", "f cache/other 1000"});
    // The temporary folder may be reached through a symbolic link. The resolved path gives the
    // category and the process holding the lock the same spelling.
    const fs::path real = fs::canonical(dir.path());
    const auto state = makeState({{.id = "cache", .kind = ContentsKind{{real / "cache"}, {}}}});
    const test::BusyProcess cargo("cargo", real, real / "cache/registry/.lock", test::BusyProcess::Lock::flock);
    scanAllAndWait(*state);
    auto* model = state->categoryModel();
    const auto role = [&](const char* name) { return model->data(model->index(0), model->roleNames().key(name)); };
    EXPECT_EQ(role("scanState").toString(), "done");
    EXPECT_EQ(role("items").toLongLong(), 1);
    EXPECT_EQ(role("inUseItems").toString(), "In use by cargo");
}

TEST_F(ScanTest, ASecondScanWhileOneRunsIsDropped) {
    auto gate = std::make_shared<Gate>();
    const auto state = makeState({gatedCategory("a", gate, 10), fixedCategory("b", D, 20)});
    state->scan({&state->categories()[0]});
    bool secondDone = false;
    state->scan({&state->categories()[1]}, [&] { secondDone = true; });
    // Checked without turning the event loop: the callback of a dropped scan runs before scan()
    // returns, so a caller waiting for it does not hang.
    EXPECT_TRUE(secondDone) << "the dropped call returns at once";
    EXPECT_EQ(stateName(state->state("b")), "pending");
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    // Leaves the event loop running a little after the first scan ended, so that a queued second
    // scan would have time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(stateName(state->state("b")), "pending") << "nothing was queued";
}

TEST_F(ScanTest, EveryCategoryIsMeasuredAtOnceOffTheMainThread) {
    // Each measurement blocks on the one gate until all 30 have entered. With a limit of, say, 8
    // threads the counter would stop at 8 and the wait below would time out.
    constexpr int kCount = 30;
    auto gate = std::make_shared<Gate>();
    auto entered = std::make_shared<std::atomic<int>>(0);
    auto onMain = std::make_shared<std::atomic<bool>>(false);
    const auto mainThread = std::this_thread::get_id();
    std::vector<CleanCategory> categories;
    for (int i = 0; i < kCount; ++i)
        categories.push_back(customCategory("c" + std::to_string(i), D, [=] {
            // The check runs inside the measuring itself; the result is kept in a shared atomic
            // because it is written from other threads and read here at the end.
            if (std::this_thread::get_id() == mainThread) *onMain = true;
            ++*entered;
            gate->wait();
            return Measurement{1, 1};
        }));
    const auto state = makeState(std::move(categories));
    state->scanAll();
    // All of them are inside their measuring together, so nothing caps how many run at once.
    ASSERT_TRUE(waitUntil([&] { return entered->load() == kCount; }));
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    EXPECT_FALSE(onMain->load());
    EXPECT_EQ(state->figures().visibleBytes(), kCount);
}

TEST_F(ScanTest, TheMainThreadKeepsItsTimersWhileALargeTreeIsWalked) {
    using Clock = std::chrono::steady_clock;
    // 50 folders with 100 files each make the 5'000 items expected below.
    std::vector<std::string> lines;
    for (int folder = 0; folder < 50; ++folder)
        for (int file = 0; file < 100; ++file)
            lines.push_back("f big/d" + std::to_string(folder) + "/f" + std::to_string(file) + " 10");
    test::buildTree(home, lines);
    // The tree is walked again and again for at least a second, wherever the scan runs it.
    auto walk = std::make_shared<std::pair<std::atomic<Clock::rep>, std::atomic<Clock::rep>>>();
    // The start and end of the walk are stored as raw clock counts in atomics, since the measuring
    // thread writes them and the test reads them. The loop body runs at least once, and the last
    // walk's result is returned, so the item count is not added up over the repeats.
    const auto state = makeState({customCategory("big", D, [walk, folder = home / "big"] {
        const auto start = Clock::now();
        walk->first = start.time_since_epoch().count();
        Measurement measured;
        do measured = Scanner::measure({folder}, {});
        while (Clock::now() - start < std::chrono::seconds(1));
        walk->second = Clock::now().time_since_epoch().count();
        return measured;
    })});

    std::vector<Clock::time_point> ticks;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });
    timer.start();
    bool finished = false;
    state->scan({&state->categories()[0]}, [&] { finished = true; });
    // The walk takes a second at the least and much longer on a slow disk, hence the generous
    // limit.
    ASSERT_TRUE(waitUntil([&] { return finished; }, std::chrono::minutes(5)));
    timer.stop();
    EXPECT_EQ(std::get<scan_state::Done>(state->state("big")).items, 5'000);

    // A walk on the main thread would leave one gap as long as the walk itself.
    const Clock::time_point start{Clock::duration(walk->first.load())}, end{Clock::duration(walk->second.load())};
    // Begins at the walk's start, so a delay before the first tick counts as a gap too. For a walk
    // of 1000 ms with ticks at 10, 20 and 700 ms the gaps are 10, 10, 680 and 300, and the
    // longest, 680, fails the limit of 500.
    Clock::time_point last = start;
    Clock::duration longestGap{};
    for (const auto tick : ticks) {
        if (tick < start || tick > end) continue;
        longestGap = std::max(longestGap, tick - last);
        last = tick;
    }
    // Adds the stretch from the last tick to the end of the walk. Without any tick inside, this is
    // the whole walk, a second or more, and the test fails as it should.
    longestGap = std::max(longestGap, end - last);
    EXPECT_LT(longestGap, std::chrono::milliseconds(500));
}

TEST_F(ScanTest, TheListModelRedrawsOnlyTheRowThatChanged) {
    const auto state = makeState({fixedCategory("a", D, 10), fixedCategory("b", D | C | A, 20)});
    auto* model = state->categoryModel();
    ASSERT_EQ(model->rowCount(), 2);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    scanAndWait(*state, {&state->categories()[1]});
    ASSERT_FALSE(changed.isEmpty());
    // The arguments are the top left and bottom right index of the change; both must be row 1, or
    // row a would be redrawn as well.
    for (const auto& call : changed) {
        EXPECT_EQ(call.at(0).toModelIndex().row(), 1);
        EXPECT_EQ(call.at(1).toModelIndex().row(), 1);
    }
    const QModelIndex row = model->index(1);
    const auto role = [&](const char* name) { return model->data(row, model->roleNames().key(name)); };
    EXPECT_EQ(role("categoryId").toString(), "b");
    EXPECT_EQ(role("scanState").toString(), "done");
    EXPECT_EQ(role("bytes").toLongLong(), 20);
    EXPECT_EQ(role("items").toLongLong(), 1);
    EXPECT_TRUE(role("caution").toBool() && role("advancedOnly").toBool() && role("selected").toBool());
    EXPECT_FALSE(role("listed").toBool()) << "advanced-only, in Normal mode";
    EXPECT_EQ(model->data(model->index(0), model->roleNames().key("scanState")).toString(), "pending");

    // The earlier signals are dropped so that the size below counts the toggle alone: one signal,
    // for row 0.
    changed.clear();
    state->toggle("a");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_FALSE(model->data(model->index(0), model->roleNames().key("selected")).toBool());
}

}  // namespace
}  // namespace vastrel
