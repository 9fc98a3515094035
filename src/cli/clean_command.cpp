// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <istream>
#include <optional>
#include <ostream>

#include "cli/commands.h"
#include "cli/path_text.h"
#include "cli/progress_line.h"
#include "engine/delete.h"
#include "engine/measure.h"
#include "engine/run_command.h"
#include "engine/tool_locks.h"
#include "model/combined_bytes.h"
#include "model/format_bytes.h"
#include "model/freed_bytes.h"

namespace vastrel::cli {

namespace {

volatile std::sig_atomic_t interruptedBy = 0;

extern "C" void noteInterrupt(int signal) {
    interruptedBy = signal;
    Scanner::stopToolRuns();
}

// While it lives, an interrupt, hang-up or termination sets `interruptedBy`, so the clean stops
// between categories and whatever a category staged is removed by its owner; a tool running for a
// category is asked to end, so it cannot hold the clean for its whole time limit. A child in our
// process group (the password prompt) gets the terminal's signal itself and ends. The handler
// goes after one signal, so a second one ends the process at once; an ignored signal stays ignored.
// A closed output is only a failed write meanwhile: the clean is never cut short by its reader.
class InterruptGuard {
public:
    InterruptGuard() {
        interruptedBy = 0;
        Scanner::allowToolRuns();
        struct sigaction action {};
        action.sa_handler = noteInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        for (size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previousPipe_);
    }
    ~InterruptGuard() {
        for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
        ::sigaction(SIGPIPE, &previousPipe_, nullptr);
        Scanner::allowToolRuns();
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    bool interrupted() const { return interruptedBy != 0; }

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> previous_{};
    struct sigaction previousPipe_ {};
};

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

// Whether a clean of `category` has anything to remove, so a password is asked for.
bool hasWork(const CleanCategory& category, const Measurement& before) {
    if (before.items > 0 || before.failure) return true;
    const auto* custom = std::get_if<CustomKind>(&category.kind);
    return custom != nullptr && custom->targets && !custom->targets().empty();
}

// Every item the clean left in place. A clean that only named them lists each name as its reason.
std::vector<CleanFailure> leftItems(const CleanOutcome& outcome) {
    if (!outcome.failures.empty() || outcome.failed.empty()) return outcome.failures;
    std::vector<CleanFailure> named;
    for (const std::string& name : outcome.failed) named.push_back({"", name});
    return named;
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

    const InterruptGuard guard;
    const Anchors anchors;  // the home and "/", opened once for the whole clean
    std::int64_t counted = 0, leftBytes = 0, failures = 0, keptCount = 0;
    std::vector<Measurement> byTools;
    for (const CleanCategory* c : selected) {
        if (guard.interrupted()) break;
        const std::string doing = "Cleaning " + c->name + "\u2026";
        const std::string progress = "\r\033[K" + doing;
        if (io.errIsTerminal) io.err << progress << std::flush;
        // What the engine removes it counts as it goes, so the tree is walked once. Only what a tool
        // takes, which the engine cannot count, and what asks for a password, to know whether to ask,
        // are measured first.
        const bool byTool = cleanedByTool(c->kind);
        std::optional<Measurement> before;
        if (byTool || c->needsAdmin) {
            before = Scanner::measureCategory(*c, anchors);
        } else if (const std::optional<std::string> tool = Scanner::lockedBy(*c, anchors)) {
            before = Measurement{.failure = Scanner::inUseText(*tool), .inUseBy = *tool};
        }
        if (before && before->inUseBy) {
            if (io.errIsTerminal) io.err << "\r\033[K" << std::flush;
            io.out << c->name << " (" << c->id << "): " << *before->failure << "\n";
            ++failures;
            continue;
        }
        // One password prompt per category, as in the window, and none when there is nothing to remove.
        if (c->needsAdmin && hasWork(*c, *before)) {
            if (io.errIsTerminal) io.err << "\r\033[K";
            io.err << c->name << " asks for the administrator password.\n" << std::flush;
            if (io.errIsTerminal) io.err << progress << std::flush;
        }
        CleanOutcome outcome;
        RemovalProgress removed;
        {
            // Redrawn while the engine removes; a password prompt owns the terminal instead.
            std::optional<ProgressLine> line;
            if (io.errIsTerminal && !c->needsAdmin) line.emplace(io.err, doing, removed, before ? before->bytes : 0);
            outcome = Scanner::cleanCategory(*c, anchors, &removed);
        }
        std::vector<CleanFailure> notRemoved = leftItems(outcome);
        std::int64_t gone = removed.freed();
        if (byTool) {
            // A tool may exit 0 and leave what it was to take: what went is what a measurement after
            // no longer finds.
            const bool whole = outcome.failed.empty() && outcome.failures.empty() && outcome.kept.empty() &&
                               outcome.inUse.empty() && !before->failure;
            const Measurement after = Scanner::measureCategory(*c, anchors);
            gone = goneBytes(before->bytes, after.failure ? std::nullopt : std::optional(after.bytes));
            if (whole && after.failure)
                notRemoved.push_back({"", "what is left could not be measured: " + *after.failure});
            else if (whole && after.items > 0)
                notRemoved.push_back({"", itemCount(after.items) + " (" + formatBytes(after.bytes) +
                                              ") still there after the clean"});
            leftBytes += before->bytes - gone;
            byTools.push_back(*before);
        } else {
            counted += gone;
        }
        if (io.errIsTerminal) io.err << "\r\033[K" << std::flush;
        // What a tool or process used just before the removal stayed: the clean is not complete.
        failures += std::int64_t(notRemoved.size() + outcome.inUse.size());
        keptCount += std::int64_t(outcome.kept.size());
        io.out << c->name << " (" << c->id << "): ";
        if (outcome.deleted == 0 && notRemoved.empty() && outcome.kept.empty() && outcome.inUse.empty())
            io.out << "nothing to remove\n";
        else
            io.out << "removed " << itemCount(outcome.deleted) << ", " << formatBytes(gone) << " freed"
                   << (outcome.kept.empty() ? "" : ", kept " + itemCount(std::int64_t(outcome.kept.size()))) << "\n";
        for (const LinkedLocation& l : outcome.notFollowed) io.out << "  " << notFollowedText(l.path, l.target) << "\n";
        auto print = [&](const char* what, const CleanFailure& f) {
            io.out << "  " << what << ": ";
            if (!f.path.empty()) io.out << shownPath(f.path) << ": ";
            io.out << shownPath(f.reason) << "\n";
        };
        for (const CleanFailure& k : outcome.kept) print("kept", k);
        for (const CleanFailure& f : notRemoved) print("not removed", f);
        io.out << inUseLines(outcome.inUse);
    }
    // A file linked from several categories counted where its last link went; of what tools took,
    // one linked from several of their categories went only once all of them were cleaned.
    const std::int64_t freed = counted + std::max<std::int64_t>(0, combinedBytes(byTools) - leftBytes);
    io.out << "Freed " << formatBytes(freed);
    if (failures > 0) io.out << "; " << itemCount(failures) << " could not be removed";
    if (keptCount > 0) io.out << "; " << itemCount(keptCount) << " kept on purpose";
    io.out << ".\n" << std::flush;  // while a closed output cannot end the process
    if (guard.interrupted()) {
        io.out << std::flush;
        io.err << "Interrupted.\n" << std::flush;
        return kExitInterrupted;
    }
    return failures > 0 ? kExitIncomplete : 0;
}

}  // namespace vastrel::cli
