// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>

#include "catalogue/catalogue.h"
#include "cli/commands.h"

namespace vastrel::cli {

namespace {

// The badges a row shows: ADVANCED gives way to PASSWORD.
std::string badges(const CleanCategory& c) {
    // The order is fixed, CAUTION first. A category with all three flags set shows "CAUTION
    // PASSWORD", one with only advancedOnly shows "ADVANCED".
    std::string text;
    auto add = [&](const char* b) { text += text.empty() ? b : std::string(" ") + b; };
    if (c.caution) add("CAUTION");
    if (c.advancedOnly && !c.needsAdmin) add("ADVANCED");
    if (c.needsAdmin) add("PASSWORD");
    return text;
}

// Gives advancedOnly and needsAdmin as they are, without the merging done for badges. With no
// categories it prints an empty array, so the output is still valid JSON.
void printJson(const std::vector<const CleanCategory*>& categories, std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CleanCategory* c : categories)
        list.push_back({{"id", c->id},
                        {"group", rawValue(c->group)},
                        {"name", c->name},
                        {"detail", c->detail},
                        {"caution", c->caution},
                        {"advancedOnly", c->advancedOnly},
                        {"needsAdmin", c->needsAdmin},
                        {"linuxLocations", existsHere(*c)}});
    out << list.dump(2) << "\n";
}

}  // namespace

// Arguments are checked before anything is printed, so bad usage leaves the standard output empty.
int listCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io) {
    bool json = false, all = false;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a == "--all")
            all = true;
        else
            return usageError(io, (a.starts_with("-") ? "unknown option '" : "unexpected argument '") + a + "'");
    }
    std::vector<const CleanCategory*> shown;
    for (const CleanCategory& c : categories)
        if (all || existsHere(c)) shown.push_back(&c);
    if (json) {
        printJson(shown, io.out);
        return 0;
    }
    // The widths come from the rows shown, so a long id hidden without --all does not widen the
    // columns.
    size_t idWidth = 0, groupWidth = 0, nameWidth = 0;
    for (const CleanCategory* c : shown) {
        idWidth = std::max(idWidth, c->id.size());
        groupWidth = std::max(groupWidth, rawValue(c->group).size());
        nameWidth = std::max(nameWidth, c->name.size());
    }
    for (const CleanCategory* c : shown) {
        std::string flags = badges(*c);
        // Can only appear with --all, as such rows are otherwise filtered out above.
        if (!existsHere(*c)) flags += flags.empty() ? "NOT HERE" : " NOT HERE";
        io.out << std::left << std::setw(int(idWidth)) << c->id << "  " << std::setw(int(groupWidth))
               << rawValue(c->group) << "  ";
        // The name is padded only when badges follow, which avoids trailing spaces.
        if (flags.empty())
            io.out << c->name;
        else
            io.out << std::setw(int(nameWidth)) << c->name << "  " << flags;
        // Indents the detail to the group column: with a longest id of 8 characters, by 10 spaces.
        io.out << "\n" << std::string(idWidth + 2, ' ') << c->detail << "\n";
    }
    return 0;
}

}  // namespace vastrel::cli
