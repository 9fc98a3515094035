// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "catalogue/catalogue.h"
#include "catalogue/user_rules.h"
#include "cli/commands.h"
#include "cli/descriptor_output.h"
#include "cli/path_text.h"
#include "engine/in_use.h"
#include "engine/run_command.h"

namespace vastrel::cli {

namespace {

// Turns a command line into one command call and one exit status, and holds the argument and
// formatting helpers offered to the commands. run calls dispatch, which answers help and version
// first, hands `keep` on untouched, and for scan, preview and clean takes out the age option,
// reads the keep file and narrows the categories before the command sees them. After the command
// returns, run flushes the output and may replace the status when writing failed. Streams is
// passed by value but holds references, so its copies write to the caller's streams.
constexpr const char* kUsage =
    "Usage: vastrel <command> [arguments]\n"
    "\n"
    "Finds disk space that tools and the system rebuild on their own. Only 'clean' deletes.\n"
    "\n"
    "Commands:\n"
    "  list [--all] [--json]\n"
    "                       the categories this system has: id, group, name, badges and\n"
    "                       what each holds; --all adds those with no location here\n"
    "  scan [ID...] [--json]\n"
    "                       measure the given categories (default: all here) and print\n"
    "                       their size and item count; --json prints id, bytes, items\n"
    "  preview [ID...] [--json]\n"
    "                       what a clean of the given categories (default: all here) would\n"
    "                       remove now, item by item with its size\n"
    "  clean ID... [--yes]  permanently remove what 'preview' lists, one category after\n"
    "                       another; asks first unless --yes is given. PASSWORD\n"
    "                       categories ask for the administrator password, once each\n"
    "  keep PATH...         never count, preview or remove PATH (and what lies below it)\n"
    "  keep --list [--json] the kept paths, written as in the keep file (\\\\, \\n, \\xHH);\n"
    "                       --json gives each path as is, with pathBytes (base64)\n"
    "                       when it is not UTF-8\n"
    "  keep --forget PATH...\n"
    "                       release kept paths\n"
    "  purge-memory         ask the system to drop inactive memory (needs the\n"
    "                       administrator password)\n"
    "\n"
    "Options:\n"
    "  --older-than DAYS    with scan, preview and clean: a project's build folders count\n"
    "                       only when nothing else in the project changed for DAYS days,\n"
    "                       an installer only when it did not\n"
    "  -h, --help           show this help\n"
    "  --version            show the version\n"
    "\n"
    "Exit status:\n"
    "  0    success\n"
    "  1    some items could not be removed, a category could not be measured,\n"
    "       the keep file has a line not understood, or the clean was declined\n"
    "  2    bad usage (unknown command, category or option)\n"
    "  3    the output could not be written (a full disk, an I/O error)\n"
    "  141  the output was closed early (a pipe to 'head'): vastrel ends quietly,\n"
    "       as coreutils do; a clean still completes and gives its own status\n"
    "  130  the clean was interrupted (Ctrl+C, hang-up or termination)\n";

}  // namespace

// Returns the status as well as printing, so a command can end with `return usageError(...)`;
// helpers that return bool drop it and return false instead.
int usageError(Streams io, const std::string& message) {
    io.err << "vastrel: " << message << "\n"
           << "Try 'vastrel --help'.\n";
    return kExitUsage;
}

// Off a terminal the returned function is empty, and calling an empty std::function throws, so it
// has to be tested first. The closure keeps references to the streams and the bare `verb` pointer,
// so both must outlive it.
std::function<void(size_t)> progressLine(Streams io, const char* verb, size_t total) {
    if (!io.errIsTerminal) return {};
    return [io, verb, total](size_t finished) {
        // Carriage return plus "erase to end of line" redraws the count in place; without the
        // erase, a shorter text would leave the tail of a longer one behind. The last call wipes
        // the line, so later output starts on a clean row.
        io.err << "\r\033[K" << verb << "\u2026 " << finished << " of " << total << " categories" << std::flush;
        if (finished == total) io.err << "\r\033[K" << std::flush;
    };
}

// Starting from array() makes an empty input print as [] and not null. The text is made valid
// UTF-8 first because dump() throws on invalid bytes.
nlohmann::ordered_json notFollowedJson(const std::vector<LinkedLocation>& linked) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LinkedLocation& l : linked)
        list.push_back({{"path", Scanner::toValidUTF8(l.path)}, {"target", Scanner::toValidUTF8(l.target)}});
    return list;
}

// Extends the object from pathJson, so an item whose path is not UTF-8 carries "pathBytes" here
// too.
nlohmann::ordered_json inUseJson(const std::vector<InUseItem>& items) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InUseItem& item : items) {
        list.push_back(pathJson(item.path));
        list.back()["tool"] = Scanner::toValidUTF8(item.tool);
        list.back()["pid"] = item.pid > 0 ? nlohmann::ordered_json(item.pid) : nullptr;
    }
    return list;
}

std::string inUseLines(const std::vector<InUseItem>& items) {
    std::string lines;
    for (const InUseItem& item : items)
        lines += "  in use: " + shownPath(item.path) + ": " + shownPath(Scanner::inUseItemText(item)) + "\n";
    return lines;
}

// The conversion doubles as the test: if the text differs from the path, some bytes were replaced
// and the exact ones are added as base64. A plain "/tmp/a" yields only "path".
nlohmann::ordered_json pathJson(const std::string& path) {
    const std::string text = Scanner::toValidUTF8(path);
    nlohmann::ordered_json json{{"path", text}};
    if (text != path) json["pathBytes"] = base64(path);
    return json;
}

std::string itemCount(std::int64_t count) { return std::to_string(count) + (count == 1 ? " item" : " items"); }

// Names only the paths the measurement stored, while the count covers all the unreadable folders.
// With 5 unreadable and 3 stored it lists three and ends with "and 2 more"; with 2 and 2 the
// ending is left out.
std::string unreadableText(const Measurement& m) {
    std::string text = std::to_string(m.unreadable) + (m.unreadable == 1 ? " folder" : " folders") + " could not be read: ";
    for (size_t i = 0; i < m.firstUnreadable.size(); ++i) text += (i > 0 ? ", " : "") + shownPath(m.firstUnreadable[i]);
    const std::int64_t more = m.unreadable - std::int64_t(m.firstUnreadable.size());
    if (more > 0) text += " and " + std::to_string(more) + " more";
    return text;
}

nlohmann::ordered_json unreadableJson(const Measurement& m) {
    nlohmann::ordered_json first = nlohmann::ordered_json::array();
    for (const std::string& path : m.firstUnreadable) first.push_back(Scanner::toValidUTF8(path));
    return {{"unreadableFolders", m.unreadable}, {"first", std::move(first)}};
}

// Only ever sets `flag` to true, so the caller must initialise it. Ids are appended in order and
// not checked here; that is left to selectCategories. On false the error is already printed and
// `ids` may be partly filled.
bool parseArguments(const std::vector<std::string>& args, std::initializer_list<std::string_view> flagSpellings,
                    bool& flag, std::vector<std::string>& ids, Streams io) {
    for (const std::string& a : args) {
        if (std::find(flagSpellings.begin(), flagSpellings.end(), a) != flagSpellings.end()) {
            flag = true;
        } else if (a.starts_with("-")) {
            usageError(io, "unknown option '" + a + "'");
            return false;
        } else {
            ids.push_back(a);
        }
    }
    return true;
}

// The result points into `categories`, so that vector must stay alive and unchanged while
// `selected` is used. With no ids, categories without a location here are skipped silently; naming
// one is an error. On false, `selected` may hold the ids accepted before the failing one.
bool selectCategories(const std::vector<std::string>& ids, const std::vector<CleanCategory>& categories,
                      std::vector<const CleanCategory*>& selected, Streams io) {
    selected.clear();
    if (ids.empty()) {
        for (const CleanCategory& c : categories)
            if (existsHere(c)) selected.push_back(&c);
        return true;
    }
    const auto byId = [&categories](const std::string& id) -> const CleanCategory* {
        for (const CleanCategory& c : categories)
            if (c.id == id) return &c;
        return nullptr;
    };
    // A misspelt name is reported before one that is not here.
    for (const std::string& id : ids) {
        if (byId(id) == nullptr) {
            usageError(io, "unknown category '" + id + "' (see 'vastrel list')");
            return false;
        }
    }
    for (const std::string& id : ids) {
        // Cannot be null: the loop above has already returned for an id that is not found.
        const CleanCategory* found = byId(id);
        // Its places belong to another system, or none of its folders or tools is on this machine.
        if (!existsHere(*found)) {
            usageError(io, "'" + id + "' has no location on this system (see 'vastrel list --all')");
            return false;
        }
        // Keeps the first mention only, so "a b a" selects a, then b, and no category is handled
        // twice.
        bool already = false;
        for (const CleanCategory* s : selected) already = already || s == found;
        if (!already) selected.push_back(found);
    }
    return true;
}

namespace {

// Takes "--older-than DAYS" (or "--older-than=DAYS") out of `args`; false after reporting bad usage.
bool takeOlderThan(std::vector<std::string>& args, int& days, Streams io) {
    // Looks at all the arguments, since the option may stand before or after the ids. When it is
    // repeated, the last value wins.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        size_t taken = 1;
        if (args[i] == "--older-than") {
            if (i + 1 == args.size()) return usageError(io, "--older-than needs a number of days"), false;
            value = args[i + 1];
            taken = 2;
        } else if (args[i].starts_with("--older-than=")) {
            // 13 is the length of "--older-than=". Nothing after the sign gives an empty value,
            // which is refused below.
            value = args[i].substr(13);
        } else {
            continue;
        }
        // stoi stops at the first character that is no digit and puts its position in `end`: "30d"
        // gives 2, not the full length 3, and is refused. Text without a number, or a number too
        // large for int, throws and ends up as 0.
        size_t end = 0;
        try {
            days = std::stoi(value, &end);
        } catch (const std::exception&) {
            end = 0;
        }
        // The digit test refuses what stoi would accept in front of a number, such as a space or
        // "+". An empty value needs its own test, because its size equals the 0 in `end`. 0 to
        // 36500 days pass.
        if (value.empty() || end != value.size() || days < 0 || days > 36500 || !std::isdigit((unsigned char)value[0]))
            return usageError(io, "--older-than takes a number of days, not '" + value + "'"), false;
        // Removes the option, with its value if that was a separate argument, so the command does
        // not report it as unknown. Stepping back makes the loop look at the argument that moved
        // into this place; at index 0 the unsigned value wraps and ++i brings it back to 0.
        args.erase(args.begin() + long(i), args.begin() + long(i + taken));
        --i;
    }
    return true;
}

int dispatch(const std::vector<std::string>& args, const std::vector<CleanCategory>& all, Streams io,
             const std::filesystem::path& keepFile, const std::filesystem::path& home,
             std::optional<std::time_t> now) {
    // Help and version win wherever they stand, so `clean ID --help` prints the help and removes
    // nothing.
    for (const std::string& a : args) {
        if (a == "-h" || a == "--help") {
            io.out << kUsage;
            return 0;
        }
        if (a == "--version") {
            io.out << "vastrel " << VASTREL_VERSION << "\n";
            return 0;
        }
    }
    if (args.empty()) return usageError(io, "missing command");
    const std::string& command = args.front();
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Goes out before the keep file is read below, so a line that blocks a clean does not stop
    // `keep` from running. It also gets the full category list, not one narrowed by age or kept
    // paths.
    if (command == "keep") return keepCommand(rest, all, keepFile, home, io);
    // A copy, because the age rule and the kept paths change the categories while the caller's
    // list is const.
    std::vector<CleanCategory> categories = all;
    bool notUnderstood = false;
    // Only these three take the age option and honour the keep file; for the others --older-than
    // stays in `rest` as an ordinary argument.
    if (command == "scan" || command == "preview" || command == "clean") {
        int days = 0;
        if (!takeOlderThan(rest, days, io)) return kExitUsage;
        const KeepFile kept = keepFile.empty() ? KeepFile{} : readKeepFile(keepFile, home.string());
        // Going on without the list would remove what the user kept.
        if (!kept.error.empty()) {
            io.err << "vastrel: cannot read the keep list: " << shownPath(kept.error) << "\n";
            return kExitIncomplete;
        }
        notUnderstood = reportNotUnderstood(kept, io);
        // A line not understood may name what the user meant to keep: nothing is removed until it is mended.
        if (notUnderstood && command == "clean") {
            io.err << "vastrel: nothing was removed: mend or remove those lines in " << shownPath(keepFile.string())
                   << "\n";
            return kExitIncomplete;
        }
        // The age rule looks at what the finders found, each in its project, before kept paths split it up.
        // The list itself, and its folder, stay whatever category's place they lie in.
        categories = withKept(withOlderThan(std::move(categories), days, now.value_or(std::time(nullptr))),
                              keepFile.empty() ? kept.paths : withKeepFileFolder(kept.paths, keepFile, home));
    }
    if (command == "list") return listCommand(rest, categories, io);
    // The larger status wins: a scan that succeeded still ends with 1 when a keep line was not
    // understood, while a usage error keeps its 2.
    if (command == "scan") return std::max(scanCommand(rest, categories, io), notUnderstood ? kExitIncomplete : 0);
    if (command == "preview")
        return std::max(previewCommand(rest, categories, io), notUnderstood ? kExitIncomplete : 0);
    if (command == "clean") return cleanCommand(rest, categories, io);
    if (command == "purge-memory") return purgeMemoryCommand(rest, realMemoryActions(), io);
    // Options belong after the command, so `vastrel --json list` ends here.
    if (command.starts_with("-")) return usageError(io, "unknown option '" + command + "'");
    return usageError(io, "unknown command '" + command + "'");
}

}  // namespace

// The flush must come before the stream is tested, since a write error may only show once the
// buffered text goes out.
int run(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io,
        const std::filesystem::path& keepFile, const std::filesystem::path& home, std::optional<std::time_t> now) {
    const int status = dispatch(args, categories, io, keepFile, home, now);
    // A listing cut short by a full disk must not pass for a whole one.
    io.out.flush();
    if (io.out) return status;
    // Only a DescriptorOutput knows the errno. With another buffer, such as a string stream's, the
    // error stays 0 and the message gives no reason.
    const auto* descriptor = dynamic_cast<const DescriptorOutput*>(io.out.rdbuf());
    const int error = descriptor != nullptr ? descriptor->error() : 0;
    // The reader stopped reading (`vastrel list | head`): end quietly, as coreutils do. A clean went
    // on to the end all the same, and its status says how it went.
    if (error == EPIPE) return !args.empty() && args.front() == "clean" ? status : kExitClosedPipe;
    io.err << "vastrel: cannot write the output" << (error != 0 ? std::string(": ") + std::strerror(error) : "") << "\n"
           << std::flush;
    // Bad usage and an interrupted clean keep their own status, as they say more than the failed
    // output; success and "incomplete" both become 3.
    return status == kExitUsage || status == kExitInterrupted ? status : kExitOutput;
}

}  // namespace vastrel::cli
