#include "state/result_texts.h"

#include <gtest/gtest.h>

#include "model/format_bytes.h"

namespace vastrel {
namespace {

const std::string kLocked = " open, so a little cache was locked. Quit and run again for a full clean.";

TEST(CleanResultToast, FailuresCountedAndTheFirstThreeNamed) {
    const std::vector<std::string> all{"A: one", "A: two", "B: three", "B: four", "C: five"};
    const struct {
        std::size_t failures;
        std::string title;
        std::string detail;
    } cases[] = {
        {1, " \u2014 1 item skipped", "A: one"},
        {2, " \u2014 2 items skipped", "A: one \u00b7 A: two"},
        {5, " \u2014 5 items skipped", "A: one \u00b7 A: two \u00b7 B: three"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> failures(all.begin(), all.begin() + long(c.failures));
        const Toast toast = cleanResultToast(2'500'000, failures, 3, {"Safari"});
        EXPECT_EQ(toast.title, "Freed " + formatBytes(2'500'000) + c.title);
        EXPECT_EQ(toast.detail, c.detail) << "the browser note is left out when items were skipped";
        EXPECT_FALSE(toast.success);
    }
}

TEST(CleanResultToast, SuccessCountsTheCategoriesAndNamesOpenBrowsers) {
    const struct {
        std::size_t categories;
        std::vector<std::string> browsers;
        std::string detail;
    } cases[] = {
        {1, {}, "1 category cleaned."},
        {2, {}, "2 categories cleaned."},
        {0, {}, "0 categories cleaned."},
        {1, {"Safari"}, "1 category cleaned. Safari was" + kLocked},
        {12, {"Chrome", "Firefox"}, "12 categories cleaned. Chrome, Firefox were" + kLocked},
    };
    for (const auto& c : cases) {
        const Toast toast = cleanResultToast(999, {}, c.categories, c.browsers);
        EXPECT_EQ(toast.title, "Freed " + formatBytes(999));
        EXPECT_EQ(toast.detail, c.detail);
        EXPECT_TRUE(toast.success);
    }
    EXPECT_NE(cleanResultToast(1, {}, 1, {}).id, cleanResultToast(1, {}, 1, {}).id) << "every toast is new";
}

TEST(FreedFigure, FallsBackToTheExpectedSizeWithoutAGain) {
    EXPECT_EQ(freedFigure(100, 350, 7), 250);
    EXPECT_EQ(freedFigure(100, 101, 7), 1);
    EXPECT_EQ(freedFigure(100, 100, 7), 7);
    EXPECT_EQ(freedFigure(100, 40, 7), 7);
}

TEST(MemoryResultToast, ReleasedAndAvailableNeverGoBelowZero) {
    const struct {
        std::int64_t usedBefore;
        MemoryInfo after;
        std::int64_t released, available;
    } cases[] = {
        {8'000'000'000, {16'000'000'000, 6'500'000'000}, 1'500'000'000, 9'500'000'000},
        {6'000'000'000, {16'000'000'000, 7'000'000'000}, 0, 9'000'000'000},
        {6'000'000, {5'000'000, 6'000'000}, 0, 0},
    };
    for (const auto& c : cases) {
        const Toast toast = memoryResultToast(std::nullopt, c.usedBefore, c.after);
        EXPECT_EQ(toast.title, "RAM freed");
        EXPECT_EQ(toast.detail, formatBytes(c.released) + " released. " + formatBytes(c.available) + " now available.");
        EXPECT_TRUE(toast.success);
    }
}

TEST(MemoryResultToast, AFailureShowsItsReasonAsItIs) {
    for (const std::string reason : {"Cancelled.", "", "Error executing command as another user"}) {
        const Toast toast = memoryResultToast(reason, 1, {2, 1});
        EXPECT_EQ(toast.title, "RAM not freed");
        EXPECT_EQ(toast.detail, reason);
        EXPECT_FALSE(toast.success);
    }
}

}  // namespace
}  // namespace vastrel
