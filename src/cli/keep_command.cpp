#include <nlohmann/json.hpp>
#include <ostream>

#include "catalogue/user_rules.h"
#include "cli/commands.h"
#include "cli/path_text.h"
#include "engine/paths.h"

namespace vastrel::cli {

namespace {

// Made absolute against the working folder and normalised by its text alone: a link on the way is
// kept as the link, never what it points to.
std::string absolutePath(const std::string& argument) {
    std::filesystem::path p(argument);
    if (p.is_relative()) p = std::filesystem::current_path() / p;
    return standardizedPath(p);
}

int report(const std::vector<Refusal>& refused, Streams io) {
    for (const Refusal& r : refused)
        io.err << "vastrel: " << (r.path.empty() ? r.reason : shownPath(r.path) + " " + r.reason) << "\n";
    return kExitIncomplete;
}

}  // namespace

int keepCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories,
                const std::filesystem::path& keepFile, Streams io) {
    bool list = false, json = false, forget = false, options = true;
    std::vector<std::string> paths;
    for (const std::string& a : args) {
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
        } else {
            paths.push_back(absolutePath(a));
        }
    }
    if (list && (forget || !paths.empty())) return usageError(io, "'keep --list' takes no paths");
    if (json && !list) return usageError(io, "--json goes with 'keep --list'");
    if (list) {
        std::string error;
        const KeepList kept = readKeepList(keepFile, &error);
        if (!error.empty()) return report({{"", error}}, io);
        // The file's own escaped form: exact for any bytes, and what a person reads in the file.
        if (json) {
            nlohmann::ordered_json array = nlohmann::ordered_json::array();
            for (const std::string& p : kept) array.push_back(escapedPath(p));
            io.out << array.dump(2) << "\n";
        } else {
            for (const std::string& p : kept) io.out << escapedPath(p) << "\n";
        }
        return 0;
    }
    if (paths.empty()) return usageError(io, forget ? "'keep --forget' needs a path" : "'keep' needs a path");
    const std::vector<Refusal> refused = forget ? forgetPaths(keepFile, paths) : keepPaths(keepFile, paths, categories);
    if (!refused.empty()) return report(refused, io);
    for (const std::string& p : paths) io.out << (forget ? "Released " : "Kept ") << shownPath(p) << "\n";
    return 0;
}

}  // namespace vastrel::cli
