// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "model/combined_bytes.h"
#include "model/format_bytes.h"
#include "state/state_fixture.h"

namespace vastrel {
namespace {

using namespace record_flags;
using test::customCategory;
using test::fixedCategory;
using test::Gate;
using test::stateName;
using test::waitUntil;

using CleanTest = test::StateTest;

// A category measured at `bytes` until its clean takes them; the clean counts its calls and reports `failed`.
CleanCategory countedCategory(const std::string& id, unsigned flags, std::int64_t bytes,
                              std::shared_ptr<std::atomic<int>> cleans, std::vector<std::string> failed = {}) {
    // This flag belongs to one category, while the counter passed in may be shared by several, so
    // a test can count the cleans of a whole group with one number.
    auto cleaned = std::make_shared<std::atomic<bool>>(false);
    return customCategory(
        id, flags,
        [bytes, cleaned] {
            return Measurement{*cleaned ? 0 : bytes, *cleaned ? 0 : 1};
        },
        [cleans, failed, cleaned] {
            ++*cleans;
            *cleaned = true;
            // The outcome's first value is 0 on purpose of showing where figures come from: a
            // total such as the 3000 in the failure test can come only from measuring before and
            // after.
            return CleanOutcome{0, failed};
        });
}

CleanCategory folderCategory(const std::string& id, unsigned flags, const fs::path& folder,
                             std::vector<fs::path> excluding = {}) {
    // The category takes what is inside the folder and leaves the folder itself; the paths in
    // excluding stay, with what they hold.
    return makeCategory(id, CategoryGroup::system, id, "folder", flags, "", ContentsKind{{folder}, excluding});
}

// Normal mode cleans the safe set without asking, while Advanced cleans the selection and asks
// first when it holds caution or advanced-only categories. The unselected folder must survive in
// both.
TEST_F(CleanTest, FreeUpRemovesWhatTheModeChoosesAndNothingElse) {
    const struct {
        AppMode mode;
        std::set<std::string> emptied;
    } cases[] = {
        {AppMode::normal, {"safe"}},
        {AppMode::advanced, {"safe", "caution", "advonly"}},
    };
    for (const auto& c : cases) {
        // Each mode gets its own tree under its own name, so the second row does not start from
        // what the first one left.
        const fs::path root = home / std::string(rawValue(c.mode));
        for (const char* name : {"safe", "caution", "advonly", "unselected"})
            test::buildTree(root, {std::string("f ") + name + "/item 100", std::string("f ") + name + "/sub/deep 100"});
        test::buildTree(root, {"f safe/keep/kept 10", "f beside/other 10"});
        const auto state = makeState({folderCategory("safe", D, root / "safe", {root / "safe/keep"}),
                                      folderCategory("caution", D | C, root / "caution"),
                                      folderCategory("advonly", D | A, root / "advonly"),
                                      folderCategory("unselected", C, root / "unselected")});
        state->setMode(c.mode);
        scanAllAndWait(*state);
        // The snapshot is taken after the scan and before the request, so it serves as proof that
        // asking alone changes nothing on disk.
        const auto before = test::snapshot(root);
        state->cleanRun().freeUp();
        if (c.mode == AppMode::advanced) {
            // A selection with categories marked caution or advanced-only waits for the user's word.
            std::set<QString> asked;
            for (const QVariant& entry : state->cleanRun().awaiting()) asked.insert(entry.toMap()["id"].toString());
            EXPECT_EQ(asked, (std::set<QString>{"caution", "advonly"}));
            // The wait gives a clean that started without the answer time to show itself in the
            // flag or on disk.
            QTest::qWait(200);
            EXPECT_FALSE(state->cleanRun().isCleaning());
            EXPECT_EQ(test::snapshot(root), before) << "nothing goes before the answer";
            state->cleanRun().confirmFreeUp();
            EXPECT_TRUE(state->cleanRun().awaiting().isEmpty());
        }
        const Toast toast = waitForToast(*state);
        EXPECT_TRUE(toast.success) << toast.title << " / " << toast.detail;

        // These entries stay in both modes: the neighbour no category covers, the emptied folder
        // itself, and the excluded keep folder with its file.
        std::set<std::string> expected{"beside", "beside/other", "safe", "safe/keep", "safe/keep/kept"};
        for (const char* name : {"caution", "advonly", "unselected"}) {
            // Each folder stays even when emptied; its item, sub and sub/deep are expected only
            // where the mode leaves it alone. In Normal, caution therefore adds four paths, in
            // Advanced just one.
            expected.insert(name);
            if (!c.emptied.contains(name))
                expected.insert(
                    {std::string(name) + "/item", std::string(name) + "/sub", std::string(name) + "/sub/deep"});
        }
        std::set<std::string> left;
        for (const auto& [path, kind] : test::snapshot(root)) left.insert(path);
        EXPECT_EQ(left, expected) << rawValue(c.mode);
        // Only the start of the state's text is compared, because the byte figure after it depends
        // on how the file system allocates blocks.
        for (const char* name : {"safe", "caution", "advonly"})
            EXPECT_EQ(stateName(state->state(name)).substr(0, 5), "done(") << name;
    }
}

// A question turned down drops the clean it held: a late confirmation finds nothing to do.
TEST_F(CleanTest, AFreeUpTurnedDownRemovesNothing) {
    test::buildTree(home, {"f caution/item 100", "f safe/item 100"});
    const auto state =
        makeState({folderCategory("safe", D, home / "safe"), folderCategory("caution", D | C, home / "caution")});
    state->setMode(AppMode::advanced);
    scanAllAndWait(*state);
    const auto before = test::snapshot(home);
    // The spy is attached before the request, so the count of one covers the whole exchange: one
    // question, and none repeated by the cancel.
    QSignalSpy asked(&state->cleanRun(), &CleanRun::confirmationRequested);
    state->cleanRun().freeUp();
    EXPECT_EQ(asked.count(), 1);
    state->cleanRun().cancelFreeUp();
    EXPECT_TRUE(state->cleanRun().awaiting().isEmpty());
    // Confirming after the cancel must do nothing. The wait below gives a clean that started
    // anyway time to touch the files before the snapshots are compared.
    state->cleanRun().confirmFreeUp();
    QTest::qWait(200);
    EXPECT_FALSE(state->cleanRun().isCleaning());
    EXPECT_EQ(test::snapshot(home), before);
}

// The review's Remove takes only the entries of a folder that were picked: the one left unticked stays, and
// so does one made after the sheet listed them.
TEST_F(CleanTest, OnlyThePickedEntriesOfAFolderGo) {
    test::buildTree(home, {"f cache/a/x 100", "f cache/a/y 200", "f cache/b 100", "f beside 10"});
    const auto state = makeState({folderCategory("cache", D, home / "cache")});
    scanAllAndWait(*state);
    // This file is made after the scan and is in neither list passed below, so it stands for an
    // entry the user was never shown.
    test::writeFile(home / "cache" / "c", 100);
    // The expected tree is taken with the new file already in it and then loses the picked folder,
    // so the comparison covers b, c and the neighbour outside at once.
    auto expected = test::snapshot(home);
    // The prefix matches the folder and the two files in it, a/x and a/y; no other path in this
    // tree starts that way.
    std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("cache/a"); });
    // The first list holds the entries to remove, the second those left unticked. Since c is in
    // neither, it stays only if removal goes by the first list and not by everything outside the
    // second.
    state->cleanRun().cleanItems("cache", {(home / "cache/a").string()}, {(home / "cache/b").string()});
    EXPECT_TRUE(waitForToast(*state).success);
    EXPECT_EQ(test::snapshot(home), expected);
}

// Some of the items of a category its own closure cleans cannot be taken: nothing is, and the toast says why.
TEST_F(CleanTest, ChosenItemsOfAWholeCleaningKindAreNotCleaned) {
    // A closure cleans its category as a whole and cannot be told to spare b, so running it for a
    // alone would take too much. The counter staying at 0 shows that it was never called.
    auto cleans = std::make_shared<std::atomic<int>>(0);
    const auto state = makeState({countedCategory("tool", D | C, 5000, cleans)});
    scanAllAndWait(*state);
    state->cleanRun().cleanItems("tool", {(home / "a").string()}, {(home / "b").string()});
    const Toast toast = waitForToast(*state);
    EXPECT_EQ(*cleans, 0);
    EXPECT_FALSE(toast.success);
    EXPECT_NE(toast.detail.find("not item by item"), std::string::npos) << toast.title << " / " << toast.detail;
}

// While each category is cleaned the window hears what went so far: counts that only grow, against
// that category's figure, ending at every entry removed and exactly the figure.
TEST_F(CleanTest, ProgressFollowsEachCategoryToItsFigure) {
    // Four folders of 400 files make a clean long enough to report on its way, not just at its
    // start and end.
    for (int folder = 0; folder < 4; ++folder)
        for (int file = 0; file < 400; ++file)
            test::writeFile(home / "big" / std::to_string(folder) / std::to_string(file), 3000);
    test::buildTree(home, {"f small/a 100", "f small/sub/b 5000", "f beside 10"});
    const auto state = makeState({folderCategory("big", D, home / "big"), folderCategory("small", D, home / "small")});
    scanAllAndWait(*state);
    // The figures are copied before the clean, because measuring again afterwards replaces them
    // with what is left.
    const std::map<std::string, std::int64_t> figures{{"big", state->measuredBytes(*state->categories().data())},
                                                      {"small", state->measuredBytes(state->categories()[1])}};
    struct Seen {
        std::string id;
        double items, bytes, figure;
    };
    std::vector<Seen> seen;
    QObject::connect(&state->cleanRun(), &CleanRun::cleanProgressChanged, [&] {
        // Between categories there may be no current id; such samples get an empty one and are
        // left out by the filter on the id below.
        seen.push_back({state->cleanRun().cleaningID().value_or(""), state->cleanRun().cleanedItems(),
                        state->cleanRun().cleanedBytes(), state->cleanRun().cleaningBytes()});
    });
    state->cleanRun().freeUp();
    EXPECT_TRUE(waitForToast(*state).success);

    // Folders count as entries too: big has 4 folders and 1600 files, 1604 in all, and small has
    // a, sub and sub/b, which makes 3. The values are doubles to match the progress properties
    // they are compared with.
    const std::map<std::string, double> entries{{"big", 4 + 4 * 400}, {"small", 3}};
    for (const auto& [id, figure] : figures) {
        SCOPED_TRACE(id);
        std::vector<Seen> mine;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(mine), [&id = id](const Seen& s) { return s.id == id; });
        ASSERT_FALSE(mine.empty());
        // The first sample for each category has to be 0, so the count starts afresh and does not
        // carry on from the category before.
        EXPECT_EQ(mine.front().items, 0);
        // Samples may repeat but not fall, which is what a progress bar needs in order not to jump
        // back.
        for (std::size_t i = 1; i < mine.size(); ++i) {
            EXPECT_GE(mine[i].items, mine[i - 1].items);
            EXPECT_GE(mine[i].bytes, mine[i - 1].bytes);
        }
        // The figure that progress is measured against must hold still during the clean, or the
        // share done would shift without anything being removed.
        for (const Seen& s : mine) EXPECT_EQ(s.figure, double(figure));
        EXPECT_EQ(mine.back().items, entries.at(id));
        EXPECT_EQ(mine.back().bytes, double(figure));
    }
    EXPECT_TRUE(fs::exists(home / "beside"));
    EXPECT_TRUE(fs::is_empty(home / "big"));
}

// Each refused call is made in a state where a clean must not start: nothing measured, nothing to
// gain, a scan under way, and another clean under way. Just one call is accepted.
TEST_F(CleanTest, RefusedCleansDoNothingAndSayNothing) {
    auto cleans = std::make_shared<std::atomic<int>>(0);
    auto gate = std::make_shared<Gate>();
    const auto state = makeState({countedCategory("zero", D, 0, cleans), countedCategory("some", 0, 50, cleans),
                                  customCategory("slow", 0, [gate] {
                                      gate->wait();
                                      return Measurement{1, 1};
                                  })});

    state->cleanRun().freeUp();  // nothing measured yet
    EXPECT_FALSE(state->cleanRun().isCleaning());
    // Only the first two are scanned, since measuring the third would hang on the gate that is
    // still closed.
    scanAndWait(*state, {&state->categories()[0], &state->categories()[1]});
    state->cleanRun().freeUp();  // the only safe category measured 0 bytes
    EXPECT_FALSE(state->cleanRun().isCleaning());

    // The closed gate keeps this scan running for as long as the test needs, so the call below
    // surely meets it.
    state->scan({&state->categories()[2]});
    state->cleanRun().cleanOnly("some");  // a scan runs
    EXPECT_FALSE(state->cleanRun().isCleaning());
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));

    // The first of these three calls starts the clean, and the other two arrive while it runs and
    // must be dropped, not queued.
    state->cleanRun().cleanOnly("some");
    state->cleanRun().cleanOnly("some");
    state->cleanRun().freeUp();
    waitForToast(*state);
    // The extra wait would let a queued second clean run and raise the counter, which both counted
    // categories share.
    QTest::qWait(50);
    EXPECT_EQ(cleans->load(), 1);
    EXPECT_EQ(state->cleanRun().celebration(), 1);
}

TEST_F(CleanTest, CategoriesAreCleanedOneAfterAnotherOffTheMainThread) {
    auto running = std::make_shared<std::atomic<int>>(0);
    auto overlapped = std::make_shared<std::atomic<bool>>(false);
    auto onMain = std::make_shared<std::atomic<bool>>(false);
    const auto mainThread = std::this_thread::get_id();
    std::vector<CleanCategory> categories;
    for (const char* id : {"a", "b", "c"})
        categories.push_back(customCategory(
            id, D,
            [] {
                return Measurement{10, 1};
            },
            [=] {
                // The counter goes up on entry and down before the return, so a value above 1
                // means that two cleans ran at once.
                if (++*running > 1) *overlapped = true;
                if (std::this_thread::get_id() == mainThread) *onMain = true;
                // The pause widens the time in which a second clean could overlap; without it each
                // would be over almost at once and an overlap could go unnoticed.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                --*running;
                return CleanOutcome{1, {}};
            }));
    const auto state = makeState(std::move(categories));
    scanAllAndWait(*state);

    // One list takes the signals of several objects, so their order relative to one another can be
    // compared and not just that each was sent.
    std::vector<std::string> events;
    QObject::connect(&state->cleanRun(), &CleanRun::cleaningIDChanged,
                     [&](const QString&, const QString& id) { events.push_back("cleaning " + id.toStdString()); });
    QObject::connect(&state->cleanRun(), &CleanRun::isCleaningChanged,
                     [&] { events.push_back(state->cleanRun().isCleaning() ? "isCleaning" : "!isCleaning"); });
    QObject::connect(state.get(), &AppState::isScanningChanged,
                     [&] { events.push_back(state->isScanning() ? "isScanning" : "!isScanning"); });
    QObject::connect(&state->toasts(), &ToastState::toastChanged, [&] { events.push_back("toast"); });
    // The last category is passed first and the middle one left out, so the events show that the
    // caller's order is kept, not the catalogue's.
    state->cleanRun().clean({&state->categories()[2], &state->categories()[0]});
    waitForToast(*state);
    // The empty id marks the end of the last category. The scan that follows measures what was
    // cleaned, and the toast comes after it because the freed figure needs those new sizes.
    EXPECT_EQ(events, (std::vector<std::string>{"isCleaning", "cleaning c", "cleaning a", "cleaning ", "!isCleaning",
                                                "isScanning", "!isScanning", "toast"}));
    EXPECT_FALSE(overlapped->load());
    EXPECT_FALSE(onMain->load());
    EXPECT_EQ(state->toasts().toast()->detail, "2 categories cleaned.");
}

TEST_F(CleanTest, OnlyTheCleanedCategoriesAreMeasuredAgain) {
    // The size is shared with the measurement closure, so the test can change what the next
    // measurement finds without a real folder.
    auto size = std::make_shared<std::atomic<std::int64_t>>(300);
    const auto state = makeState({fixedCategory("a", D, 10),
                                  customCategory("b", D,
                                                 [size] {
                                                     return Measurement{size->load(), 3};
                                                 }),
                                  fixedCategory("c", D, 30)});
    scanAllAndWait(*state);
    // Dropping c makes the selection differ from the default one, so a clean that reset it would
    // be caught by the comparison at the end.
    state->toggle("c");
    const auto selection = state->selected();
    *size = 0;
    // The spy is made after the first scan, whose own state changes would otherwise be counted.
    QSignalSpy changed(state.get(), &AppState::categoryStateChanged);
    state->cleanRun().cleanOnly("b");
    waitForToast(*state);
    // Two changes, both for b, mean that neither a nor c was measured again, not even to the same
    // result.
    ASSERT_EQ(changed.size(), 2) << "scanning, then done";
    EXPECT_EQ(changed.at(0).at(0).toString(), "b");
    EXPECT_EQ(changed.at(1).at(0).toString(), "b");
    // Bytes fall from 300 to 0 while the item count stays 3, since the closure returns a fixed
    // count.
    EXPECT_EQ(stateName(state->state("b")), "done(0,3)");
    EXPECT_EQ(stateName(state->state("a")), "done(10,1)");
    EXPECT_EQ(state->selected(), selection);
}

TEST_F(CleanTest, FailuresAreReportedInTheOrderMet) {
    auto cleans = std::make_shared<std::atomic<int>>(0);
    const auto state = makeState(
        {countedCategory("a", D, 1000, cleans, {"x", "y"}), countedCategory("b", D, 2000, cleans, {"z", "w"})});
    scanAllAndWait(*state);
    state->cleanRun().freeUp();
    const Toast toast = waitForToast(*state);
    // The title counts all four failures, and its 3000 is the 1000 and 2000 that measuring again
    // no longer finds.
    EXPECT_EQ(toast.title, "Freed " + formatBytes(3000) + " \u2014 4 items skipped");
    // The detail names the first three failures in the order the categories were cleaned; the
    // fourth, w, shows only in the title's count.
    EXPECT_EQ(toast.detail, "Name of a: x \u00b7 Name of a: y \u00b7 Name of b: z");
    EXPECT_FALSE(toast.success);
    // A clean that skipped items is no success, but the celebration still counts it.
    EXPECT_EQ(state->cleanRun().celebration(), 1);
}

// The figure is what went by the figure rule, as the command line counts it, whatever else changes
// the disk meanwhile: what the engine removed whole is its measured figure; what a tool cleaned is
// what measuring again no longer finds, with the disk's own gain said beside it.
TEST_F(CleanTest, FreedFigureIsWhatWentNotTheDiskChange) {
    // In the tool rows the reported part is 1'000'000 less what the tool leaves: leaving 0 gives
    // 1'000'000, leaving 400'000 gives 600'000, and leaving everything gives 0. The note on disk
    // space appears only in the row where a tool took part and free space grew.
    const struct {
        std::int64_t toolLeaves;  // the tool category's figure after its clean; -1: no tool category
        std::int64_t diskChange;  // what another writer does to the free space during the clean
        std::int64_t reported;
        std::string diskNote;  // the detail's end
    } cases[] = {
        {-1, -70'000'000, 0, "1 category cleaned."},
        {-1, 90'000'000, 0, "1 category cleaned."},
        {0, 5'000'000, 1'000'000,
         "2 categories cleaned. A tool did part of the clean; the disk has " + formatBytes(5'000'000) +
             " more free space."},
        {400'000, -70'000'000, 600'000, "2 categories cleaned."},
        {1'000'000, 0, 0, "2 categories cleaned."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diskChange);
        // The row's index, taken from its address in the array, names a folder of its own, so each
        // row starts with a full tree.
        const fs::path root = home / ("freed" + std::to_string(&c - cases));
        test::buildTree(root, {"f a/one 30000", "f a/sub/two 70000", "f beside 10"});
        // The local copy lets the closures below capture the fake system by value instead of
        // reaching through the fixture.
        auto system = this->system;
        std::vector<CleanCategory> categories{folderCategory("engine", D, root / "a")};
        auto left = std::make_shared<std::atomic<std::int64_t>>(1'000'000);
        if (c.toolLeaves >= 0)
            categories.push_back(customCategory(
                "tool", D,
                [left] {
                    return Measurement{left->load(), 1};
                },
                [left, system, c] {
                    *left = c.toolLeaves;
                    // The disk moves inside the tool's clean, between the readings around it; in
                    // the row with 5'000'000 that gain is what the note reports.
                    system->diskFree += c.diskChange;
                    return CleanOutcome{1, {}};
                }));
        auto services = fakeServices(std::move(categories));
        // Another writer: the free space the window reads moves during the engine's clean too.
        const auto readDisk = services.readDisk;
        services.readDisk = [readDisk, system, tool = c.toolLeaves >= 0, change = c.diskChange] {
            // Without a tool the free space shifts at each reading, so a freed figure worked out
            // from the disk would be off by at least 70'000'000.
            if (!tool) system->diskFree += change;
            return readDisk();
        };
        const auto state = makeState(std::move(services));
        scanAllAndWait(*state);
        const std::int64_t measured = state->measuredBytes(state->categories()[0]);
        ASSERT_GT(measured, 0);
        std::int64_t removed = 0;
        QObject::connect(&state->cleanRun(), &CleanRun::cleanProgressChanged, [&] {
            // Only samples taken while the engine's category is current are kept, so the last one
            // stays its final count when the tool's turn comes.
            if (state->cleanRun().cleaningID() == "engine") removed = std::int64_t(state->cleanRun().cleanedBytes());
        });
        state->cleanRun().freeUp();
        const Toast toast = waitForToast(*state);
        EXPECT_EQ(removed, measured) << "the engine's own count";
        // The title adds two parts: the engine's own count and what the tool's category lost. For
        // the 400'000 row that is the count plus 600'000, although the disk lost 70'000'000
        // meanwhile.
        EXPECT_EQ(toast.title, "Freed " + formatBytes(removed + c.reported));
        EXPECT_EQ(toast.detail, c.diskNote);
        EXPECT_FALSE(fs::exists(root / "a/one"));
        EXPECT_TRUE(fs::exists(root / "beside"));
    }
}

// A file linked from two categories frees its blocks only when both go: neither row counts it, the
// Free Up figure over both does, once, from the function the command line's total uses, and Free Up
// cleans both although each alone measures nothing but its folder.
TEST_F(CleanTest, FreeUpFigureCountsAFileLinkedFromTwoCategoriesOnce) {
    const fs::path root = home / "linked";
    // The file x has one name in each of two categories, while y has its second name in a folder
    // no category covers, so cleaning all three frees the blocks of x but not those of y.
    test::buildTree(root, {"f one/x 80000", "h one/x two/x", "f three/y 3000", "h three/y elsewhere/y"});
    const auto state = makeState({folderCategory("one", D, root / "one"), folderCategory("two", D, root / "two"),
                                  folderCategory("three", D, root / "three")});
    scanAllAndWait(*state);
    std::vector<Measurement> measured;
    for (const char* id : {"one", "two", "three"}) {
        const auto done = std::get<scan_state::Done>(state->state(id));  // state() gives a copy
        EXPECT_EQ(done.bytes, 0) << id;
        EXPECT_EQ(done.items, 1) << id;
        // The measurements are rebuilt from the finished states, with the partly linked files
        // carried along, because their bytes are 0 and the combined figure has nothing else to
        // find x by.
        measured.push_back({done.bytes, done.items, {}, 0, {}, {}, done.partlyLinked});
    }
    // The allocated size is read now, as the file is gone after the clean. It is used instead of
    // 80000 because blocks on disk need not match the length.
    const std::int64_t x = test::allocated(root / "one/x");
    // Only x counts, and once: both of its names lie in selected categories, whereas y keeps its
    // blocks through elsewhere/y.
    EXPECT_EQ(state->figures().safeBytes(), x);
    EXPECT_EQ(state->figures().safeBytes(), combinedBytes(measured));
    EXPECT_EQ(state->figures().reclaimableBytes(), x);

    state->cleanRun().freeUp();
    EXPECT_EQ(waitForToast(*state).title, "Freed " + formatBytes(x));  // the fake disk does not change
    // Both names of x must go, although each category alone measured 0 bytes; skipping them for
    // that reason would free nothing.
    EXPECT_FALSE(fs::exists(root / "one/x") || fs::exists(root / "two/x"));
    EXPECT_FALSE(fs::exists(root / "three/y"));
    EXPECT_TRUE(fs::exists(root / "elsewhere/y"));
}

// The rows cover no browser, one and two, since the sentence changes with the number: "was open"
// for one name, "were open" for a joined list.
TEST_F(CleanTest, ClearingBrowserCachesNamesTheBrowsersThatWereOpen) {
    const struct {
        std::vector<std::string> running;
        std::string detail;
    } cases[] = {
        {{}, "1 category cleaned."},
        {{"Safari"},
         "1 category cleaned. Safari was open, so a little cache was locked. Quit and run again for a "
         "full clean."},
        {{"Chrome", "Firefox"},
         "1 category cleaned. Chrome, Firefox were open, so a little cache was locked. Quit "
         "and run again for a full clean."},
    };
    for (const auto& c : cases) {
        auto cleans = std::make_shared<std::atomic<int>>(0);
        const auto state = makeState({countedCategory("browsers", D, 0, cleans), fixedCategory("other", D, 5)});
        // The open browsers are set after the state exists, so they must be read when the clear is
        // asked for and not at start-up.
        system->browsers = c.running;
        state->cleanRun().clearBrowserCaches();  // never measured, cleaned all the same
        EXPECT_EQ(waitForToast(*state).detail, c.detail);
        EXPECT_EQ(cleans->load(), 1);
        // The names are dropped once the clean has ended, so a later toast does not repeat them.
        EXPECT_TRUE(state->cleanRun().browserHint().empty());
    }
}

// A clear that is refused during a scan still records which browsers were open. The two rounds
// show what becomes of that record: the next clean drops it if browsers are not part of it, and
// reports it if they are.
TEST_F(CleanTest, ARefusedBrowserClearKeepsItsNamesUntilTheNextCleanEnds) {
    auto gate = std::make_shared<Gate>();
    auto cleans = std::make_shared<std::atomic<int>>(0);
    const auto state = makeState(
        {countedCategory("browsers", D, 40, cleans), fixedCategory("other", D, 5), customCategory("slow", 0, [gate] {
             gate->wait();
             return Measurement{1, 1};
         })});
    system->browsers = {"Firefox"};
    const auto refusedClear = [&] {
        // The gate is closed anew on each use, so that the scan of the slow category is held and
        // the clear below is sure to be refused.
        gate->close();
        state->scan({&state->categories()[2]});
        state->cleanRun().clearBrowserCaches();
        EXPECT_EQ(state->cleanRun().browserHint(), std::vector<std::string>{"Firefox"});
        gate->open();
        ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    };
    // The gate starts open here because the full scan includes the slow category and would not end
    // otherwise.
    gate->open();
    scanAllAndWait(*state);

    refusedClear();
    state->cleanRun().cleanOnly("other");
    EXPECT_EQ(waitForToast(*state).detail, "1 category cleaned.") << "a clean without the browsers drops the note";
    EXPECT_TRUE(state->cleanRun().browserHint().empty());

    refusedClear();
    // No browser is open any more, so the name in the next toast can come only from the record
    // made by the refused clear.
    system->browsers.clear();
    scanAllAndWait(*state);
    // The default selection gives two categories to clean, browsers with 40 bytes and other with
    // 5; slow is not among them.
    state->cleanRun().freeUp();
    EXPECT_EQ(waitForToast(*state).detail,
              "2 categories cleaned. Firefox was open, so a little cache was locked. Quit and run again for a full "
              "clean.");
    EXPECT_TRUE(state->cleanRun().browserHint().empty());
    // The count of 1 belongs to this last clean, which shows that neither refused clear was
    // carried out later.
    EXPECT_EQ(cleans->load(), 1);
}

}  // namespace
}  // namespace vastrel
