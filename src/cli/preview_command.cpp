// SPDX-License-Identifier: GPL-3.0-or-later
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "cli/commands.h"
#include "cli/parallel.h"
#include "cli/path_text.h"
#include "engine/delete.h"
#include "engine/measure.h"
#include "engine/run_command.h"
#include "model/combined_bytes.h"
#include "model/format_bytes.h"

namespace vastrel::cli {

namespace {

// The path keeps the file system's own bytes, which need not be UTF-8; it is made presentable only
// when printed.
struct Item {
    std::string path;
    std::int64_t bytes = 0;
};

// What a clean of one category would remove now; none when its own tool decides that.
struct Preview {
    // None and an empty list differ: none prints as "cleaned by its own tool" and JSON null, an
    // empty list as "nothing to remove" and [].
    std::optional<std::vector<Item>> items;
    std::int64_t bytes = 0;  // what removing every item frees
    // Kept whole besides `bytes`, because the total over several categories is worked out from the
    // measurements, not from their byte figures.
    Measurement total;
    Measurement unreadable;  // only its unreadable folders
    std::vector<LinkedLocation> notFollowed;
    std::vector<InUseItem> inUse;  // left out of the items: a tool or process uses them now
};

// Turns the engine's listing into what the printers need. It runs on a worker thread, so it
// touches nothing shared but the anchors.
Preview previewOf(const CleanCategory& category, const Anchors& anchors) {
    Preview preview;
    Scanner::Preview listed = Scanner::previewCategory(category, anchors);
    preview.notFollowed = std::move(listed.notFollowed);
    preview.inUse = std::move(listed.inUse);
    // Links and items in use were taken over before this, so they are reported even for a category
    // its own tool cleans.
    if (!listed.items) return preview;
    // Makes the list present even when no item follows; without it an empty category would look
    // like one cleaned by its own tool.
    preview.items.emplace();
    preview.unreadable = std::move(listed.unreadable);
    for (const Scanner::PreviewItem& item : *listed.items) preview.items->push_back({item.path.string(), item.bytes});
    preview.total = std::move(listed.total);
    preview.bytes = preview.total.bytes;
    return preview;
}

// previews[i] belongs to selected[i]; both vectors must have the same length and order.
void printText(const std::vector<const CleanCategory*>& selected, const std::vector<Preview>& previews,
               std::ostream& out) {
    std::int64_t totalItems = 0;
    std::vector<Measurement> totals;
    for (size_t i = 0; i < selected.size(); ++i) {
        const Preview& p = previews[i];
        out << selected[i]->name << " (" << selected[i]->id << "): ";
        if (!p.items)
            out << "cleaned by its own tool\n";
        else if (p.items->empty())
            out << "nothing to remove\n";
        else
            out << itemCount(std::int64_t(p.items->size())) << ", " << formatBytes(p.bytes) << "\n";
        if (p.unreadable.unreadable > 0) out << "  incomplete: " << unreadableText(p.unreadable) << "\n";
        for (const LinkedLocation& l : p.notFollowed) out << "  " << notFollowedText(l.path, l.target) << "\n";
        out << inUseLines(p.inUse);
        // Such a category adds nothing to the total, but its notes above have already been
        // printed.
        if (!p.items || p.items->empty()) continue;
        for (const Item& item : *p.items) {
            const std::string size = formatBytes(item.bytes);
            // Pads the size to 10 columns, so a 7-character size gets 3 spaces. The test comes
            // first because the unsigned subtraction would wrap for a longer text.
            out << "  " << std::string(size.size() < 10 ? 10 - size.size() : 0, ' ') << size << "  "
                << shownPath(item.path) << "\n";
        }
        totalItems += std::int64_t(p.items->size());
        totals.push_back(p.total);
    }
    // Combined from the measurements rather than added up from the lines above, so it can differ
    // from their sum.
    out << "Total: " << formatBytes(combinedBytes(totals)) << " in " << itemCount(totalItems) << "\n";
}

nlohmann::ordered_json itemJson(const Item& item) {
    nlohmann::ordered_json json = pathJson(item.path);
    json["bytes"] = item.bytes;
    return json;
}

void printJson(const std::vector<const CleanCategory*>& selected, const std::vector<Preview>& previews,
               std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < selected.size(); ++i) {
        const Preview& p = previews[i];
        // Stays null when the category's own tool decides; `bytes` is then 0, so a reader has to
        // look at `items` to tell this from nothing to remove.
        nlohmann::ordered_json items = nullptr;
        if (p.items) {
            items = nlohmann::ordered_json::array();
            for (const Item& item : *p.items) items.push_back(itemJson(item));
        }
        list.push_back({{"id", selected[i]->id}, {"bytes", p.bytes}, {"items", std::move(items)}});
        // This key and the two below appear only when they have something to say. They go on the
        // entry just pushed, so the push must come first.
        if (p.unreadable.unreadable > 0) list.back()["incomplete"] = unreadableJson(p.unreadable);
        if (!p.notFollowed.empty()) list.back()["notFollowed"] = notFollowedJson(p.notFollowed);
        if (!p.inUse.empty()) list.back()["inUse"] = inUseJson(p.inUse);
    }
    out << list.dump(2) << "\n";
}

}  // namespace

// Arguments and ids are checked before any folder is read, so a usage error costs no walk and
// prints no partial listing.
int previewCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io) {
    bool json = false;
    std::vector<std::string> ids;
    if (!parseArguments(args, {"--json"}, json, ids, io)) return kExitUsage;
    std::vector<const CleanCategory*> selected;
    if (!selectCategories(ids, categories, selected, io)) return kExitUsage;

    // Given its full size before the threads start: each job assigns its own element, so no lock
    // is needed and nothing is reallocated under them.
    std::vector<Preview> previews(selected.size());
    const Anchors anchors;  // the home and "/", opened once for every category
    // Returns only when every job has finished, so the printing below reads complete previews.
    runInParallel(
        selected.size(), [&](size_t i) { previews[i] = previewOf(*selected[i], anchors); },
        progressLine(io, "Looking", selected.size()));
    if (json)
        printJson(selected, previews, io.out);
    else
        printText(selected, previews, io.out);
    // Decided after printing: an unreadable folder changes the exit status but does not hold back
    // the output.
    for (const Preview& p : previews)
        if (p.unreadable.unreadable > 0) return kExitIncomplete;
    return 0;
}

}  // namespace vastrel::cli
