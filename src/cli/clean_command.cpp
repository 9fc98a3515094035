#include <istream>
#include <ostream>

#include "cli/commands.h"
#include "engine/delete.h"
#include "engine/measure.h"
#include "model/format_bytes.h"

namespace vastrel::cli {

namespace {

// Asks on the terminal; anything but yes declines.
bool confirmed(const std::vector<const CleanCategory*>& selected, Streams io) {
    io.out << "This permanently removes what 'vastrel preview' lists for:\n";
    for (const CleanCategory* c : selected)
        io.out << "  " << c->name << " (" << c->id << ")"
               << (c->needsAdmin ? ", asks for the administrator password" : "") << "\n";
    io.out << "Continue? [y/N] " << std::flush;
    std::string answer;
    if (io.in == nullptr || !std::getline(*io.in, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes";
}

}  // namespace

int cleanCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io) {
    bool yes = false;
    std::vector<std::string> ids;
    if (!parseArguments(args, {"--yes", "-y"}, yes, ids, io)) return kExitUsage;
    // Cleaning everything must be asked for by name, category by category.
    if (ids.empty()) return usageError(io, "name the categories to clean (see 'vastrel list')");
    std::vector<const CleanCategory*> selected;
    if (!selectCategories(ids, categories, selected, io)) return kExitUsage;
    if (!yes) {
        if (!io.inIsTerminal)
            return usageError(io, "standard input is not a terminal, so nothing can be confirmed; add --yes to clean");
        if (!confirmed(selected, io)) {
            io.out << "Nothing was removed.\n";
            return kExitIncomplete;
        }
    }

    std::int64_t freed = 0, failures = 0;
    for (const CleanCategory* c : selected) {
        // One password prompt per category, as in the window.
        if (c->needsAdmin) io.err << c->name << " asks for the administrator password.\n" << std::flush;
        if (io.errIsTerminal) io.err << "\r\033[KCleaning " << c->name << "\u2026" << std::flush;
        const std::int64_t before = Scanner::measureCategory(*c).bytes;
        const CleanOutcome outcome = Scanner::cleanKind(c->kind);
        const std::int64_t gone = std::max<std::int64_t>(0, before - Scanner::measureCategory(*c).bytes);
        if (io.errIsTerminal) io.err << "\r\033[K" << std::flush;
        freed += gone;
        failures += std::int64_t(outcome.failed.size());
        io.out << c->name << " (" << c->id << "): ";
        if (outcome.deleted == 0 && outcome.failed.empty())
            io.out << "nothing to remove\n";
        else
            io.out << "removed " << itemCount(outcome.deleted) << ", " << formatBytes(gone) << " freed\n";
        for (const std::string& name : outcome.failed) io.out << "  not removed: " << name << "\n";
    }
    io.out << "Freed " << formatBytes(freed);
    if (failures > 0) io.out << "; " << itemCount(failures) << " could not be removed";
    io.out << ".\n";
    return failures > 0 ? kExitIncomplete : 0;
}

}  // namespace vastrel::cli
