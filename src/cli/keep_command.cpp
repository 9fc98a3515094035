// SPDX-License-Identifier: GPL-3.0-or-later
#include <nlohmann/json.hpp>
#include <ostream>

#include "catalogue/user_rules.h"
#include "cli/commands.h"
#include "cli/path_text.h"
#include "platform/path.h"

namespace vastrel::cli {

namespace {

// Made absolute against the working folder and normalised by its text alone: a link on the way is
// kept as the link, never what it points to. None when the working folder is gone.
std::optional<std::string> absolutePath(const std::string& argument) {
    std::filesystem::path p(argument);
    // The working folder is looked up only for a relative path, so an absolute one still works
    // after that folder is deleted.
    if (p.is_relative()) {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (ec) return std::nullopt;
        p = here / p;
    }
    return NormalPath(p).text();
}

// An empty path marks a reason that concerns the keep file as a whole, so the reason stands alone.
// Always returns 1, so call it only when something was refused.
int report(const std::vector<Refusal>& refused, Streams io) {
    for (const Refusal& r : refused)
        io.err << "vastrel: " << (r.path.empty() ? shownPath(r.reason) : shownPath(r.path) + " " + r.reason) << "\n";
    return kExitIncomplete;
}

}  // namespace

// Prints and returns whether there was such a line; the caller turns that into its status or, for
// a clean, into a stop.
bool reportNotUnderstood(const KeepFile& file, Streams io) {
    for (const KeepLine& line : file.notUnderstood)
        io.err << "vastrel: keep file line " << line.number << " not understood: " << shownPath(line.text) << " ("
               << line.why << ")\n";
    return !file.notUnderstood.empty();
}

int keepCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories,
                const std::filesystem::path& keepFile, const std::filesystem::path& home, Streams io) {
    bool list = false, json = false, forget = false, options = true;
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        // Lets a path that begins with a dash be named: `keep -- -old`. After it everything is a
        // path, even a second "--".
        if (options && a == "--") {
            options = false;
        } else if (options && a == "--list") {
            list = true;
        } else if (options && a == "--json") {
            json = true;
        } else if (options && a == "--forget") {
            forget = true;
        } else if (options && a.starts_with("-")) {
            return usageError(io, "unknown option '" + a + "'");
        } else if (std::optional<std::string> path = absolutePath(a)) {
            paths.push_back(std::move(*path));
        } else {
            io.err << "vastrel: cannot keep " << shownPath(a)
                   << ": the working folder no longer exists; give the path from /\n";
            return kExitIncomplete;
        }
    }
    // All the arguments are parsed and checked before the keep file is touched, so a usage error
    // leaves it as it was.
    if (list && (forget || !paths.empty())) return usageError(io, "'keep --list' takes no paths");
    if (json && !list) return usageError(io, "--json goes with 'keep --list'");
    if (list) {
        const KeepFile kept = readKeepFile(keepFile, home.string());
        if (!kept.error.empty()) return report({{"", kept.error}}, io);
        if (json) {
            nlohmann::ordered_json array = nlohmann::ordered_json::array();
            for (const std::string& p : kept.paths) array.push_back(pathJson(p));
            io.out << array.dump(2) << "\n";
        } else {
            // The file's own escaped form: exact for any bytes, and what a person reads in the file.
            for (const std::string& p : kept.paths) io.out << escapedPath(p) << "\n";
        }
        // The paths that were understood are printed first; the status 1 then tells a script that
        // the list may not be complete.
        return reportNotUnderstood(kept, io) ? kExitIncomplete : 0;
    }
    if (paths.empty()) return usageError(io, forget ? "'keep --forget' needs a path" : "'keep' needs a path");
    const std::vector<Refusal> refused = forget ? forgetPaths(keepFile, paths, home.string())
                                                : keepPaths(keepFile, paths, categories, home.string());
    // A single refusal suppresses all the "Kept" and "Released" lines, so those appear only when
    // the whole request went through.
    if (!refused.empty()) return report(refused, io);
    // Shows the absolute path built above, not the argument as typed, so the user sees which place
    // is meant.
    for (const std::string& p : paths) io.out << (forget ? "Released " : "Kept ") << shownPath(p) << "\n";
    return 0;
}

}  // namespace vastrel::cli
