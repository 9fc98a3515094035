// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/linux_system_finders.h"

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "engine/anchors.h"
#include "platform/text.h"
#include "platform/directory.h"
#include "platform/open_folder.h"
#include "privileged/admin_runner.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;
using platform::DirectoryEntry;
using platform::FileDescriptor;

// Finds archived journal files and disabled snap revisions, and builds the file names and command
// text used to remove them; nothing is deleted here. The journal search works from opened folders,
// checking entries relative to the descriptor they were listed from. A folder that cannot be read
// yields no entries, while snap output of an unexpected layout yields nullopt, so a caller can
// tell it from a list without disabled revisions.
std::vector<DirectoryEntry> entriesOf(int fd) {
    std::vector<DirectoryEntry> entries;
    // Clearing also drops whatever a failed read had already added, so a partial listing is not
    // used.
    if (fd < 0 || !platform::readDirectory(fd, entries)) entries.clear();
    return entries;
}

// The cast is needed because the clock's tick may be coarser than a nanosecond, and such a
// conversion is not implicit.
std::chrono::system_clock::time_point modifiedAt(const struct stat& st) {
    const auto since = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

// The names of the folders directly inside `fd`, never a link to one.
std::vector<std::string> subfolderNames(int fd) {
    std::vector<std::string> names;
    for (const DirectoryEntry& e : entriesOf(fd)) {
        struct stat st;
        if (platform::statAt(fd, e.name.c_str(), st) && S_ISDIR(st.st_mode)) names.push_back(e.name);
    }
    return names;
}

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> found;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

}  // namespace

// The top folder is listed even when it cannot be opened, so that a caller can still report it as
// unreadable.
std::vector<fs::path> journalFolders(const fs::path& journalFolder) {
    std::vector<fs::path> folders{journalFolder};
    const FileDescriptor fd = Anchors().open(journalFolder).fd;
    for (const std::string& name : subfolderNames(fd.get())) folders.push_back(journalFolder / name);
    return folders;
}

bool isArchivedJournal(std::string_view name) {
    const size_t at = name.find('@');
    return at != std::string_view::npos && at > 0 && (name.ends_with(".journal") || name.ends_with(".journal~"));
}

std::vector<fs::path> archivedJournalFiles(const fs::path& journalFolder, std::chrono::days retention) {
    const auto cutoff = std::chrono::system_clock::now() - retention;
    std::vector<fs::path> found;
    const FileDescriptor top = Anchors().open(journalFolder).fd;
    for (const std::string& machine : subfolderNames(top.get())) {
        // Opened relative to the top folder and without following a link, in case the entry was
        // replaced after subfolderNames looked at it.
        const FileDescriptor fd = platform::openFolder(top.get(), machine, platform::OpenFlags::noLink).fd;
        for (const DirectoryEntry& e : entriesOf(fd.get())) {
            struct stat st;
            if (!isArchivedJournal(e.name) || !platform::statAt(fd.get(), e.name.c_str(), st)) continue;
            // With 14 days of retention a file modified 15 days ago is listed and one from 13 days
            // ago stays, as does one exactly at the cutoff.
            if (S_ISREG(st.st_mode) && modifiedAt(st) < cutoff) found.push_back(journalFolder / machine / e.name);
        }
    }
    return found;
}

// Whole weeks are written as weeks: 14 days give "2weeks", 10 days give "10d".
std::string vacuumTime(std::chrono::days retention) {
    const auto days = retention.count();
    return days % 7 == 0 ? std::to_string(days / 7) + "weeks" : std::to_string(days) + "d";
}

std::optional<std::vector<SnapRevision>> disabledSnapRevisions(std::string_view output) {
    static const std::vector<std::string> heading{"Name", "Version", "Rev", "Tracking", "Publisher", "Notes"};
    std::vector<SnapRevision> disabled;
    bool headed = false;
    while (!output.empty()) {
        // Without a final newline find returns npos; the cap makes the rest of the text the last
        // line, and the one below keeps remove_prefix within the view.
        const size_t end = std::min(output.find('\n'), output.size());
        const std::vector<std::string> cells = words(output.substr(0, end));
        output.remove_prefix(std::min(end + 1, output.size()));
        if (cells.empty()) continue;
        if (!headed) {
            if (cells != heading) return std::nullopt;
            headed = true;
            continue;
        }
        if (cells.size() != heading.size()) return std::nullopt;
        // Notes are separated by commas and compared whole, so "disabled,classic" matches but a
        // longer word containing "disabled" does not.
        std::istringstream notes(cells[5]);
        for (std::string note; std::getline(notes, note, ',');)
            if (note == "disabled") disabled.push_back({cells[0], cells[2]});
    }
    return disabled;
}

// "core20" with "1234" passes. A revision such as "x1" is refused for its letter, and a name with
// an underscore, slash or capital is refused too.
bool isPlainSnapRevision(const SnapRevision& revision) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto nameCharacter = [&](char c) { return (c >= 'a' && c <= 'z') || digit(c) || c == '-'; };
    // Checked in one pass, never by a regular expression, which recurses per character. Never a
    // leading dash, which snap would read as an option.
    const std::string& name = revision.name;
    const std::string& number = revision.revision;
    return !name.empty() && name.front() != '-' && std::all_of(name.begin(), name.end(), nameCharacter) &&
           !number.empty() && std::all_of(number.begin(), number.end(), digit);
}

// "core20" and "1234" give "core20_1234.snap". Pass plain revisions only, since a slash in the
// name would change the folder.
fs::path snapFile(const fs::path& snapsFolder, const SnapRevision& revision) {
    return snapsFolder / (revision.name + "_" + revision.revision + ".snap");
}

// Each word is quoted on its own, so a folder name with a space stays one argument.
std::string shellCommand(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += shellQuoted(word);
    }
    return line;
}

}  // namespace vastrel
