// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/commands.h"
#include "cli/parallel.h"
#include "cli/path_text.h"
#include "engine/measure.h"
#include "engine/run_command.h"
#include "model/combined_bytes.h"
#include "model/format_bytes.h"

namespace vastrel::cli {

namespace {

// A category whose walk was cut short shows as failed: its figures would be too small. One whose
// tool holds its lock is in use, and measured at all only once that tool is done.
void printTable(const std::vector<const CleanCategory*>& selected, const std::vector<Measurement>& results,
                std::ostream& out) {
    // Worked out before any row is printed, because the longer name "Total measured" may set the
    // width of the first column. Categories in use count too, since they carry a failure.
    bool anyFailed = false;
    for (const Measurement& m : results) anyFailed = anyFailed || m.failure.has_value() || m.unreadable > 0;
    const std::string totalName = anyFailed ? "Total measured" : "Total";
    size_t nameWidth = totalName.size();
    for (const CleanCategory* c : selected) nameWidth = std::max(nameWidth, c->name.size());
    // A width lasts for one field only, while left and right alignment stay in force, so each row
    // sets both again.
    auto row = [&](const std::string& name, const std::string& size, const std::string& items) {
        out << std::left << std::setw(int(nameWidth)) << name << "  " << std::right << std::setw(12) << size << "  "
            << std::setw(10) << items << "\n";
    };
    row("Category", "Size", "Items");
    // Only its item count is used; the bytes of the last row come from combining the results.
    Measurement total;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (results[i].failure) {
            // A dash rather than a zero, so a category without figures is not taken for an empty
            // one. It adds nothing to the item total either.
            row(selected[i]->name, results[i].inUseBy ? "in use" : "failed", "-");
            continue;
        }
        row(selected[i]->name, formatBytes(results[i].bytes), std::to_string(results[i].items));
        total.items += results[i].items;
    }
    // A file linked from several categories is freed once, and only when they hold all its links.
    // With nothing measured there is no total, not a total of nothing.
    const bool none = std::all_of(results.begin(), results.end(), [](const Measurement& m) { return m.failure; });
    // The test for all failed is also true of an empty list, so that case is excluded here and
    // gets an ordinary total of zero items.
    if (none && !results.empty())
        row(totalName, "-", "-");
    else
        row(totalName, formatBytes(combinedBytes(results)), std::to_string(total.items));
    // At most one note per category, and the order of the tests matters: a category in use carries
    // a failure as well, and would otherwise be reported as not measurable. Whoever sets `inUseBy`
    // must set `failure` too, because its text is read here without a test.
    for (size_t i = 0; i < selected.size(); ++i)
        if (results[i].inUseBy)
            out << selected[i]->name << " (" << selected[i]->id << "): " << *results[i].failure << "\n";
        else if (results[i].failure)
            out << selected[i]->name << " (" << selected[i]->id
                << ") could not be measured: " << shownPath(*results[i].failure) << "\n";
        else if (results[i].unreadable > 0)
            out << selected[i]->name << " (" << selected[i]->id << ") is incomplete: " << unreadableText(results[i])
                << "\n";
    // Items a tool or process uses now are left out of the figures, and named.
    for (size_t i = 0; i < selected.size(); ++i)
        if (!results[i].inUseBy && !results[i].inUse.empty())
            out << selected[i]->name << " (" << selected[i]->id << ") leaves what is in use:\n"
                << inUseLines(results[i].inUse);
    // Links are listed for failed categories too, after all the other notes.
    for (size_t i = 0; i < selected.size(); ++i)
        for (const LinkedLocation& l : results[i].notFollowed)
            out << selected[i]->name << " (" << selected[i]->id << "): " << notFollowedText(l.path, l.target) << "\n";
}

void printJson(const std::vector<const CleanCategory*>& selected, const std::vector<Measurement>& results,
               std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < selected.size(); ++i) {
        const Measurement& m = results[i];
        // Null figures keep a script from reading a failed measurement as zero bytes. The reason
        // is made valid UTF-8 first, because the JSON library throws on an ill-formed string when
        // it writes the list out.
        if (m.failure)
            list.push_back({{"id", selected[i]->id},
                            {"bytes", nullptr},
                            {"items", nullptr},
                            {"failure", Scanner::toValidUTF8(*m.failure)}});
        else
            list.push_back({{"id", selected[i]->id}, {"bytes", m.bytes}, {"items", m.items}});
        // From here on the keys are optional and are added to the entry just pushed, in the order
        // they will be printed. Unlike the table, the JSON gives `inUse` even for a category whose
        // tool holds its lock.
        if (m.inUseBy) list.back()["inUseBy"] = Scanner::toValidUTF8(*m.inUseBy);
        if (!m.inUse.empty()) list.back()["inUse"] = inUseJson(m.inUse);
        if (m.unreadable > 0) list.back()["incomplete"] = unreadableJson(m);
        if (!m.notFollowed.empty()) list.back()["notFollowed"] = notFollowedJson(m.notFollowed);
    }
    out << list.dump(2) << "\n";
}

}  // namespace

// Checks the arguments, measures the chosen categories in parallel, prints them in the order of
// the selection and only then picks the exit status. Usage errors return before anything is
// measured.
int scanCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io) {
    bool json = false;
    std::vector<std::string> ids;
    if (!parseArguments(args, {"--json"}, json, ids, io)) return kExitUsage;
    std::vector<const CleanCategory*> selected;
    if (!selectCategories(ids, categories, selected, io)) return kExitUsage;

    // One slot per category, made before the threads start, so each job writes its own without a
    // lock and results[i] stays matched to selected[i].
    std::vector<Measurement> results(selected.size());
    const Anchors anchors;  // the home and "/", opened once for every category
    // The jobs borrow `results`, `selected` and `anchors` by reference; that holds because this
    // call does not return before the last of them is done.
    runInParallel(
        selected.size(), [&](size_t i) { results[i] = Scanner::measureCategory(*selected[i], anchors); },
        progressLine(io, "Scanning", selected.size()));
    if (json)
        printJson(selected, results, io.out);
    else
        printTable(selected, results, io.out);
    // One failed, busy or partly unreadable category is enough for the incomplete status, though
    // the others were printed in full. Links not followed and single items in use do not change
    // it.
    for (const Measurement& m : results)
        if (m.failure || m.unreadable > 0) return kExitIncomplete;
    return 0;
}

}  // namespace vastrel::cli
