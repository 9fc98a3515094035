// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/result_texts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <regex>
#include <set>

#include "catalogue/catalogue.h"
#include "model/format_bytes.h"

namespace vastrel {
namespace {

// Checks the texts the window shows: toasts for finished cleans and memory purges, and sizes and
// counts in a locale's format. The toast tests build most expected sizes with formatBytes, so they
// pin the wording around a figure, while the locale tests spell out the digits. The German tests
// install a translator for the length of one test, because the other tests expect the untranslated
// English texts.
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
    // The title counts every failure, but the detail stops at three: with five, "B: four" and "C:
    // five" are counted and not named. The category count of 3 and the open browser are passed in
    // to show that neither reaches the detail.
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
    // The two plurals are independent: the noun follows the number of categories, where 0 takes
    // the plural, and the verb follows the number of browsers. One category with one browser gives
    // "category" and "was"; twelve with two give "categories" and "were".
    for (const auto& c : cases) {
        const Toast toast = cleanResultToast(999, {}, c.categories, c.browsers);
        EXPECT_EQ(toast.title, "Freed " + formatBytes(999));
        EXPECT_EQ(toast.detail, c.detail);
        EXPECT_TRUE(toast.success);
    }
    // Equal arguments must still give different ids, so two cleans with the same result remain two
    // toasts.
    EXPECT_NE(cleanResultToast(1, {}, 1, {}).id, cleanResultToast(1, {}, 1, {}).id) << "every toast is new";
}

// The disk's own gain is said beside the figure, after the rest of the detail.
TEST(CleanResultToast, TheDiskGainFollowsTheDetail) {
    const std::string gain =
        "A tool did part of the clean; the disk has " + formatBytes(5'000'000) + " more free space.";
    const Toast done = cleanResultToast(999, {}, 2, {"Safari"}, 5'000'000);
    EXPECT_EQ(done.title, "Freed " + formatBytes(999));
    // After full sentences the gain is joined by a space; after a list of failures, as below, it
    // is joined by the same dot that separates the failures.
    EXPECT_EQ(done.detail, "2 categories cleaned. Safari was" + kLocked + " " + gain);
    const Toast skipped = cleanResultToast(999, {"A: one"}, 2, {}, 5'000'000);
    EXPECT_EQ(skipped.detail, "A: one \u00b7 " + gain);
}

TEST(Toast, EveryToastHasAFreshUUID) {
    // The fixed 4 and the 8, 9, A or B are the version and variant digits of a random UUID.
    // Letters must be upper case, and regex_match needs the whole id to fit.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        Toast t = Toast::make("Freed", "detail", true);
        EXPECT_TRUE(std::regex_match(t.id, uuid)) << t.id;
        ids.insert(t.id);
    }
    // The set drops duplicates, so a size of 100 means that no id came twice.
    EXPECT_EQ(ids.size(), 100u);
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
    // Released is used before minus used after, and available is total minus used after, each held
    // at zero. The first row gives 8 - 6.5 = 1.5 and 16 - 6.5 = 9.5 billion; in the second, use
    // grew by 1 billion, so 0 is released; in the third, use exceeds the total, so 0 is available.
    for (const auto& c : cases) {
        const Toast toast = memoryResultToast(std::nullopt, c.usedBefore, c.after);
        EXPECT_EQ(toast.title, "RAM freed");
        EXPECT_EQ(toast.detail, formatBytes(c.released) + " released. " + formatBytes(c.available) + " now available.");
        EXPECT_TRUE(toast.success);
    }
}

TEST(MemoryResultToast, AFailureShowsItsReasonAsItIs) {
    for (const std::string reason :
         {"Cancelled.", "", "Error executing command as another user",
          "No password prompt is available: the polkit service is not running.\nError getting authority"}) {
        // The figures are valid but must not show: with a reason present the detail is that text
        // alone, line break included.
        const Toast toast = memoryResultToast(reason, 1, {2, 1});
        EXPECT_EQ(toast.title, "RAM not freed");
        EXPECT_EQ(toast.detail, reason);
        EXPECT_FALSE(toast.success);
    }
}

// The window's sizes: the one rounding rule in the locale's digits and separators.
TEST(LocalizedBytes, FollowTheLocale) {
    const QLocale english(QLocale::English, QLocale::UnitedStates), german(QLocale::German, QLocale::Germany);
    const struct {
        std::int64_t bytes;
        const char* english;
        const char* german;
    } cases[] = {
        {82'800'000'000, "82.8 GB", "82,8 GB"},
        {1'234'000'000'000, "1,234 GB", "1.234 GB"},
        {999'960'000, "1 GB", "1 GB"},
        {1'500'000, "1.5 MB", "1,5 MB"},
        {1, "1 KB", "1 KB"},
        {-2'500'000, "-2.5 MB", "-2,5 MB"},
        {0, "Zero KB", "Zero KB"},  // untranslated here; the German text comes with the translation
    };
    // 999,960,000 bytes are 999.96 MB, which one decimal would round to 1,000.0 MB, so the next
    // unit is taken and the empty decimal dropped. GB is the largest unit expected here, hence
    // 1,234 GB, and a single byte shows as 1 KB, not as zero.
    for (const auto& c : cases) {
        EXPECT_EQ(localizedBytes(c.bytes, english).toStdString(), c.english) << c.bytes;
        EXPECT_EQ(localizedBytes(c.bytes, german).toStdString(), c.german) << c.bytes;
    }
}

// Every count in the window: the locale's digits with its grouping, the C locale's included.
TEST(LocalizedCount, GroupsByTheLocale) {
    const QLocale english(QLocale::English, QLocale::UnitedStates), german(QLocale::German, QLocale::Germany);
    const struct {
        std::int64_t count;
        const char* english;
        const char* german;
    } cases[] = {
        {0, "0", "0"}, {999, "999", "999"}, {3240, "3,240", "3.240"}, {110'432, "110,432", "110.432"},
        {12'345'678, "12,345,678", "12.345.678"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localizedCount(c.count, english).toStdString(), c.english) << c.count;
        EXPECT_EQ(localizedCount(c.count, german).toStdString(), c.german) << c.count;
        // Qt's C locale leaves out group separators by default, so this holds only if grouping is
        // turned on for it; the expected text is the English one.
        EXPECT_EQ(localizedCount(c.count, QLocale::c()).toStdString(), c.english) << c.count;
    }
    // The messages count with it too.
    const QLocale before;
    // cleanResultToast takes no locale, so the default one is set for this check. A failed EXPECT
    // does not leave the test, so the line that restores the default is still reached.
    QLocale::setDefault(english);
    const Toast skipped = cleanResultToast(999, std::vector<std::string>(3240, "x"), 1, {});
    EXPECT_EQ(skipped.title, "Freed " + formatBytes(999) + " \u2014 3,240 items skipped");
    QLocale::setDefault(before);
}

// The German translation over the English one, for one test at a time.
class GermanTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded from the resources built into the test program. A failed ASSERT here skips the
        // test's body, so a missing translation file gives one clear failure.
        ASSERT_TRUE(german_.load(QStringLiteral(":/i18n/vastrel_de.qm")));
        ASSERT_TRUE(QCoreApplication::installTranslator(&german_));
    }
    // The application keeps a pointer to the translator without owning it, so it is taken out
    // before the fixture, and german_ with it, is destroyed.
    void TearDown() override { QCoreApplication::removeTranslator(&german_); }
    QTranslator german_;
};

TEST_F(GermanTexts, SizesSpeakGerman) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // The word comes from the installed translator and not from the locale: without it the same
    // call gives "Zero KB".
    EXPECT_EQ(localizedBytes(0, german).toStdString(), "Null KB");
    EXPECT_EQ(localizedBytes(82'800'000'000, german).toStdString(), "82,8 GB");
}

// The messages are looked up under the context lupdate files them under, with German plural forms.
TEST_F(GermanTexts, CountsTakeTheirPluralForms) {
    const struct {
        std::size_t count;
        std::string categories, skipped, browsers;
    } cases[] = {
        {1, "1 Kategorie bereinigt.", "1 Objekt übersprungen", "A war geöffnet"},
        {2, "2 Kategorien bereinigt.", "2 Objekte übersprungen", "A, A waren geöffnet"},
    };
    // One count drives categories, browsers and skipped items, so each row checks the singular or
    // the plural of all three.
    for (const auto& c : cases) {
        const Toast done = cleanResultToast(999, {}, c.count, std::vector<std::string>(c.count, "A"));
        EXPECT_EQ(done.title, formatBytes(999) + " freigegeben");
        // rfind from position 0 tests for a prefix, so the rest of the sentence about the browsers
        // is left open.
        EXPECT_EQ(done.detail.rfind(c.categories + " " + c.browsers, 0), 0u) << done.detail;
        const Toast skipped = cleanResultToast(999, std::vector<std::string>(c.count, "x"), 1, {});
        EXPECT_NE(skipped.title.find(c.skipped), std::string::npos) << skipped.title;
    }
    // Only the category's name is looked up; the file name after the colon stays as it is.
    EXPECT_EQ(failureText("Trash", "a.db"), "Papierkorb: a.db") << "category names are translated in messages too";
}

// Group titles, category names and details are translated from the catalogue's own texts, so a
// category added without its German texts shows here.
TEST_F(GermanTexts, EveryCatalogueTextHasATranslation) {
    // Asks the translator itself, which returns an empty string for an unknown text. tr() would
    // fall back to the English source and hide the gap.
    const auto has = [this](const std::string& text) {
        return !german_.translate("Catalogue", text.c_str()).isEmpty();
    };
    for (const CategoryGroup group : allCategoryGroups)
        EXPECT_TRUE(has(std::string(rawValue(group)))) << rawValue(group);
    // Just the names and details are read from these categories, so the home does not have to
    // exist.
    for (const CleanCategory& c : allCategories("/nonexistent-home")) {
        EXPECT_TRUE(has(c.name)) << c.id << ": " << c.name;
        EXPECT_TRUE(has(c.detail)) << c.id << ": " << c.detail;
    }
}

}  // namespace
}  // namespace vastrel
