// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel {

// What the Linux system records look for, afresh at every call. Folders are reached from "/" without
// passing a link; whatever cannot be read counts as empty (the measurement says so), and none throws.

// The journal folder itself and its folders (one per machine, "ID" or "ID.NAMESPACE"), in listing order.
std::vector<std::filesystem::path> journalFolders(const std::filesystem::path& journalFolder);

// Whether `name` is an archived journal file as journald names it when it rotates one ("NAME@….journal")
// or puts a damaged one aside ("NAME@….journal~"). The files being written ("system.journal",
// "user-1000.journal") carry no "@", and journalctl's vacuum never touches them either.
bool isArchivedJournal(std::string_view name);

// The archived journal files of each machine folder last modified more than `retention` ago. journalctl
// dates a file by its last entry, which for an archived file is when it was last written.
std::vector<std::filesystem::path> archivedJournalFiles(const std::filesystem::path& journalFolder,
                                                        std::chrono::days retention);

// journalctl's "--vacuum-time=" value for `retention`: in weeks when it is whole weeks, else in days.
std::string vacuumTime(std::chrono::days retention);

// One revision "snap list --all" shows.
struct SnapRevision {
    std::string name;
    std::string revision;
    friend bool operator==(const SnapRevision&, const SnapRevision&) = default;
};

// The disabled revisions in `snap list --all` output (columns Name Version Rev Tracking Publisher
// Notes; "disabled" among the comma-separated notes), in the printed order. None unless the first line
// is that heading and every other line has its six columns. Nothing printed: no snaps.
std::optional<std::vector<SnapRevision>> disabledSnapRevisions(std::string_view output);

// A name of lower-case letters, digits and "-", and a revision of digits only: what may reach the
// administrator's shell and name a file in the snaps folder. A parallel instance ("name_key") or a
// local revision ("x1") is not, and is left alone.
bool isPlainSnapRevision(const SnapRevision& revision);

// The file snapd keeps the revision in: NAME_REV.snap in `snapsFolder`.
std::filesystem::path snapFile(const std::filesystem::path& snapsFolder, const SnapRevision& revision);

// The words joined into one line of shell text, each single-quoted.
std::string shellCommand(const std::vector<std::string>& words);

}  // namespace vastrel
