// SPDX-License-Identifier: GPL-3.0-or-later
// The review sheet's list from the window's state: the preview's items largest first, in batches,
// narrowed by the filter; an item kept from the list stays after a clean and is no longer counted.
#include <fcntl.h>
#include <sys/stat.h>

#include <QSignalSpy>

#include "catalogue/catalogue.h"
#include "engine/measure.h"
#include "state/review_model.h"
#include "state/state_fixture.h"

namespace vastrel {
namespace {

using test::waitUntil;

// Tests in this class read and write under the fixture's temporary folder. Inside them the plain
// name ReviewState means this fixture, which is why the signal's address further down is spelt
// vastrel::ReviewState::reviewChanged.
class ReviewState : public test::StateTest {
protected:
    // Under .cache/pip this makes three items far apart in size: wheels with 90000 bytes, http
    // with 30000 + 5000 = 35000, and selfcheck.json with 100. Blocks on disk cannot change their
    // order. The Downloads file belongs to another category, so a mixed-up review would show.
    void SetUp() override {
        test::buildTree(home, {"f .cache/pip/http/a 30000", "f .cache/pip/http/sub/x 5000",
                               "f .cache/pip/wheels/big.whl 90000", "f .cache/pip/selfcheck.json 100",
                               "f Downloads/old.deb 6000"});
    }

    // Uses the home catalogue rather than made-up categories, so "pip" and "installers" resolve to
    // the folders built in SetUp. The reveal callback holds this fixture's address, so the state
    // must be destroyed before the fixture; the tests keep it as a local.
    std::unique_ptr<AppState> makeReviewingState() {
        StateServices services = fakeServices(homeCatalogue(home, simctl.string(), platform::BaseFolders{}));
        services.keepFile = dir / "config/vastrel/keep";
        services.reveal = [this](const std::vector<fs::path>& items, const auto&) { revealed = items; };
        return makeState(std::move(services));
    }

    // The assertion needs a void function, and on a timeout it leaves only this helper; the test
    // body goes on to its own checks.
    static void reviewAndWait(AppState& state, const QString& id) {
        state.review().open(id);
        ASSERT_TRUE(waitUntil([&] { return !state.review().busy(); }));
    }

    // Reads through the model's rows, so the result has the shown order and leaves out what the
    // filter hides.
    static std::vector<std::string> paths(const ReviewModel& model) {
        std::vector<std::string> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.push_back(model.data(model.index(row), ReviewModel::PathRole).toString().toStdString());
        return shown;
    }

    // Returns a reference into the state's own list, so it must not outlive the state. An unknown
    // id throws, since there is no category to refer to.
    const CleanCategory& category(const AppState& state, const std::string& id) {
        for (const CleanCategory& c : state.categories())
            if (c.id == id) return c;
        throw std::runtime_error(id);
    }

    // Each reveal replaces the value, so it holds the paths of the last call only.
    std::vector<fs::path> revealed;
};

TEST_F(ReviewState, ListsThePreviewLargestFirstWithSizesAndDates) {
    const auto state = makeReviewingState();
    // The time is set after the tree is built, because creating big.whl inside the folder would
    // move the folder's modification time again, and before the review, which reads it. The file
    // inside keeps its recent time, so the two can be told apart.
    const struct timespec when[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (home / ".cache/pip/wheels").c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
    reviewAndWait(*state, "pip");
    EXPECT_EQ(state->review().category(), "pip");
    EXPECT_FALSE(state->review().name().isEmpty());

    const ReviewModel& model = *state->review().model();
    ASSERT_EQ(paths(model), (std::vector<std::string>{".cache/pip/wheels", ".cache/pip/http", ".cache/pip/selfcheck.json"}));
    // The same items and sizes as the command line's preview.
    const Scanner::Preview preview =
        Scanner::previewKind(state->keeps().ruled(category(*state, "pip")).kind, Anchors());
    ASSERT_TRUE(preview.items);
    ASSERT_EQ(preview.items->size(), 3u);
    // Rows are matched by path, so the preview's own order does not matter. A path that is not
    // shown gives a row equal to rowCount(), which the ASSERT_LT catches before the index is used.
    for (const Scanner::PreviewItem& item : *preview.items) {
        const std::string relative = item.path.lexically_relative(home).string();
        const std::vector<std::string> shown = paths(model);
        const int row = int(std::find(shown.begin(), shown.end(), relative) - shown.begin());
        ASSERT_LT(row, model.rowCount()) << relative;
        const QModelIndex index = model.index(row);
        EXPECT_EQ(model.data(index, ReviewModel::BytesRole).toDouble(), double(item.bytes)) << relative;
        EXPECT_EQ(model.data(index, ReviewModel::SizeTextRole).toString(), state->formatBytes(item.bytes));
        EXPECT_EQ(model.data(index, ReviewModel::FullPathRole).toString().toStdString(), item.path.string());
        EXPECT_FALSE(model.data(index, ReviewModel::KeptRole).toBool());
    }
    EXPECT_GT(model.data(model.index(0), ReviewModel::BytesRole).toDouble(),
              model.data(model.index(1), ReviewModel::BytesRole).toDouble());
    // The folder's own modification, not its newest file's.
    EXPECT_EQ(model.data(model.index(0), ReviewModel::ModifiedRole).toDateTime().toSecsSinceEpoch(), 1'600'000'000);

    state->review().revealPath(model.data(model.index(0), ReviewModel::FullPathRole).toString());
    EXPECT_EQ(revealed, std::vector<fs::path>{home / ".cache/pip/wheels"});
}

TEST_F(ReviewState, TheFilterNarrowsByPathWhateverTheCase) {
    const auto state = makeReviewingState();
    reviewAndWait(*state, "pip");
    ReviewModel& model = *state->review().model();
    // "s" finds wheels and selfcheck.json but not http, though http holds a folder named sub: only
    // the item's own path counts. The empty filter comes after "nothing" to show that hidden rows
    // return without a new review.
    const struct {
        QString filter;
        std::vector<std::string> shown;
    } cases[] = {
        {"HTTP", {".cache/pip/http"}},
        {"s", {".cache/pip/wheels", ".cache/pip/selfcheck.json"}},
        {"nothing", {}},
        {"", {".cache/pip/wheels", ".cache/pip/http", ".cache/pip/selfcheck.json"}},
    };
    for (const auto& c : cases) {
        model.setFilter(c.filter);
        EXPECT_EQ(paths(model), c.shown) << c.filter.toStdString();
    }
    // A new review keeps the filter in force for what arrives.
    model.setFilter("http");
    reviewAndWait(*state, "pip");
    EXPECT_EQ(paths(model), std::vector<std::string>{".cache/pip/http"});
}

// Thousands of items arrive in batches appended to the list, never as one reset at the end; a review
// asked for while another still delivers shows only its own items.
TEST_F(ReviewState, ManyItemsArriveInBatchesAndALaterReviewWins) {
    // The 1200 files have equal sizes, so among them only the path decides the order, and it is
    // compared as text: f10 comes before f2. SetUp's three items come on top.
    std::vector<std::string> lines;
    for (int i = 0; i < 1200; ++i) lines.push_back("f .cache/pip/f" + std::to_string(i) + " 10");
    test::buildTree(home, lines);
    const auto state = makeReviewingState();
    ReviewModel& model = *state->review().model();
    // Both spies must be in place before the review opens, or the reset at its start would be
    // missed.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    state->review().open("pip");
    EXPECT_TRUE(state->review().busy());
    ASSERT_TRUE(waitUntil([&] { return !state->review().busy(); }));
    EXPECT_EQ(model.rowCount(), 1200 + 3);
    // 1203 rows in batches of at most 500 need three insertions or more, such as 500 + 500 + 203.
    // The signal's arguments are parent, first and last row, hence last - first + 1.
    EXPECT_GE(inserted.size(), 3);
    for (const auto& args : inserted) EXPECT_LE(args[2].toInt() - args[1].toInt() + 1, 500);
    EXPECT_EQ(resets.size(), 1);  // the clear when the review began
    // Once all are in, largest first, then by path.
    const std::vector<std::string> shown = paths(model);
    EXPECT_EQ(shown.front(), ".cache/pip/wheels");
    for (int row = 1; row < model.rowCount(); ++row) {
        const double above = model.data(model.index(row - 1), ReviewModel::BytesRole).toDouble();
        const double here = model.data(model.index(row), ReviewModel::BytesRole).toDouble();
        ASSERT_TRUE(above > here || (above == here && shown[std::size_t(row) - 1] < shown[std::size_t(row)])) << row;
    }

    // Nothing waits between the two calls, so the second review starts while the first is still
    // under way.
    state->review().open("pip");
    state->review().open("installers");
    ASSERT_TRUE(waitUntil([&] { return !state->review().busy(); }));
    EXPECT_EQ(state->review().category(), "installers");
    EXPECT_EQ(paths(model), std::vector<std::string>{"Downloads/old.deb"});
}

TEST_F(ReviewState, AKeptItemLeavesTheListStaysAfterACleanAndIsNotCounted) {
    const auto state = makeReviewingState();
    scanAllAndWait(*state);
    const std::int64_t before = state->measuredBytes(category(*state, "pip"));
    reviewAndWait(*state, "pip");
    EXPECT_EQ(state->review().bytes(), double(before));
    QSignalSpy changed(&state->review(), &vastrel::ReviewState::reviewChanged);

    const auto kept = test::snapshot(home / ".cache/pip/wheels");
    // Row 0 is wheels, the largest item. The snapshot above was taken before the keep, so it can
    // show later that the clean left the folder untouched.
    ASSERT_TRUE(test::keepDone(*state, [&] { state->review().keep(0); }));
    EXPECT_EQ(paths(*state->review().model()),
              (std::vector<std::string>{".cache/pip/http", ".cache/pip/selfcheck.json"}));
    state->review().keep(7);  // no such row: nothing to keep
    // Measured again without it: the figure and the clean button's size drop by its blocks at least.
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning() && state->measuredBytes(category(*state, "pip")) < before; }));
    EXPECT_LE(state->measuredBytes(category(*state, "pip")), before - 90000);
    EXPECT_EQ(state->review().bytes(), double(state->measuredBytes(category(*state, "pip"))));
    EXPECT_GE(changed.size(), 1);
    // A filter cannot bring the kept row back.
    state->review().model()->setFilter("wheels");
    EXPECT_EQ(state->review().model()->rowCount(), 0);

    state->cleanRun().cleanOnly("pip");
    waitForToast(*state);
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning() && !state->cleanRun().isCleaning(); }));
    EXPECT_EQ(test::snapshot(home / ".cache/pip/wheels"), kept);
    EXPECT_FALSE(fs::exists(home / ".cache/pip/http"));
    EXPECT_FALSE(fs::exists(home / ".cache/pip/selfcheck.json"));
    // And a fresh review does not list it.
    reviewAndWait(*state, "pip");
    EXPECT_TRUE(paths(*state->review().model()).empty());
}

}  // namespace
}  // namespace vastrel
