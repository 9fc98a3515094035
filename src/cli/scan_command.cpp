#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/commands.h"
#include "cli/parallel.h"
#include "engine/measure.h"
#include "model/format_bytes.h"

namespace vastrel::cli {

namespace {

void printTable(const std::vector<const CleanCategory*>& selected, const std::vector<Measurement>& results,
                std::ostream& out) {
    size_t nameWidth = 5;  // "Total"
    for (const CleanCategory* c : selected) nameWidth = std::max(nameWidth, c->name.size());
    auto row = [&](const std::string& name, const std::string& size, const std::string& items) {
        out << std::left << std::setw(int(nameWidth)) << name << "  " << std::right << std::setw(12) << size << "  "
            << std::setw(10) << items << "\n";
    };
    row("Category", "Size", "Items");
    Measurement total;
    for (size_t i = 0; i < selected.size(); ++i) {
        row(selected[i]->name, formatBytes(results[i].bytes), std::to_string(results[i].items));
        total.bytes += results[i].bytes;
        total.items += results[i].items;
    }
    row("Total", formatBytes(total.bytes), std::to_string(total.items));
}

void printJson(const std::vector<const CleanCategory*>& selected, const std::vector<Measurement>& results,
               std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < selected.size(); ++i)
        list.push_back({{"id", selected[i]->id}, {"bytes", results[i].bytes}, {"items", results[i].items}});
    out << list.dump(2) << "\n";
}

}  // namespace

int scanCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io) {
    bool json = false;
    std::vector<std::string> ids;
    if (!parseArguments(args, {"--json"}, json, ids, io)) return kExitUsage;
    std::vector<const CleanCategory*> selected;
    if (!selectCategories(ids, categories, selected, io)) return kExitUsage;

    std::vector<Measurement> results(selected.size());
    runInParallel(
        selected.size(), [&](size_t i) { results[i] = Scanner::measureCategory(*selected[i]); },
        progressLine(io, "Scanning", selected.size()));
    if (json)
        printJson(selected, results, io.out);
    else
        printTable(selected, results, io.out);
    return 0;
}

}  // namespace vastrel::cli
