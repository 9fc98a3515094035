// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/results.h"

namespace vastrel::Scanner {

// The flatpak command. Injected, so tests put a script in its place.
struct FlatpakTool {
    std::string path;                                                 // empty: not installed
    std::chrono::milliseconds limit{std::chrono::seconds(30)};        // for each listing
    std::chrono::milliseconds removeLimit{std::chrono::minutes(10)};  // for the uninstall, which prunes the repository
};

// The tool found on PATH, without starting it.
FlatpakTool realFlatpakTool();

enum class FlatpakInstallation { user, system };

// An installed ref's ID, architecture and branch, as "flatpak list" names them.
struct FlatpakRef {
    std::string id;
    std::string arch;
    std::string branch;
    std::string text() const { return id + "/" + arch + "/" + branch; }
    friend bool operator==(const FlatpakRef&, const FlatpakRef&) = default;
};

// An installed app and the runtime it runs on.
struct FlatpakApp {
    FlatpakRef ref;
    FlatpakRef runtime;
    friend bool operator==(const FlatpakApp&, const FlatpakApp&) = default;
};

// Reading the tool's listings, apart from running it. Printed to a pipe, "flatpak list" writes no
// heading and separates the columns with tabs. Each reader gives none unless every line has the
// expected columns, each a plain name (letters, digits, "_", "-" and ".", not starting with a dot),
// so no name can lead out of the installation's folder.

// Rows of "--columns=application,arch,branch".
std::optional<std::vector<FlatpakRef>> parseFlatpakRuntimes(std::string_view output);
// Rows of "--columns=application,arch,branch,runtime", the runtime as ID/ARCH/BRANCH.
std::optional<std::vector<FlatpakApp>> parseFlatpakApps(std::string_view output);
// The patterns "flatpak pin" lists, one a line (indented): its heading is printed to terminals only.
std::vector<std::string> parseFlatpakPins(std::string_view output);

// Whether the pin `pattern` ([runtime/]ID[/ARCH[/BRANCH]], each part a glob; an empty one matches
// all) holds `runtime`.
bool flatpakPinMatches(std::string_view pattern, const FlatpakRef& runtime);

// The runtimes no app needs, in the listing's order. Used are: the runtime an app (of any
// installation) names; a pinned runtime, which "flatpak uninstall --unused" keeps; and an extension of
// a used ref. Flatpak knows an extension by the metadata of the ref it extends, which the listings do
// not show; here a ref whose ID continues an installed ref's ID after a dot is its extension
// (Platform.GL.default, Platform.Locale, App.Locale), of the same branch where one has it, else of any
// (an extension's branch may be its own, as openh264's). This errs towards "used": the figure may
// promise less than flatpak frees, never more.
std::vector<FlatpakRef> unusedFlatpakRuntimes(const std::vector<FlatpakRef>& runtimes,
                                              const std::vector<FlatpakApp>& apps,
                                              const std::vector<std::string>& pins);

// The unused runtimes of one installation as its listings report them, or the reason they could not
// be listed (the tool missing, too slow, failing, or printing another shape).
struct FlatpakUnused {
    std::vector<FlatpakRef> runtimes;
    std::optional<std::string> failure;
};
FlatpakUnused listUnusedFlatpakRuntimes(const FlatpakTool& tool, FlatpakInstallation installation);

// What uninstalling them frees, `folder` being the installation's (~/.local/share/flatpak,
// /var/lib/flatpak): each one's deploy folder runtime/ID/ARCH/BRANCH, walked. Flatpak checks files out
// of its repository as hard links to the repository's objects, and its uninstall prunes the objects no
// remaining ref needs; so a file counts when all its links but one lie in these folders (that one
// being the object), and a file that another installed ref also links stays out of the figure. The
// repository's own records of each ref (its commit and folder objects) are not counted, so the figure
// is a little below what the uninstall frees. Items are the runtimes.
Measurement measureUnusedFlatpakRuntimes(const FlatpakTool& tool, FlatpakInstallation installation,
                                         const std::filesystem::path& folder);

// `uninstall --user|--system --unused -y --noninteractive`.
std::vector<std::string> flatpakUninstallArguments(FlatpakInstallation installation);

// The deploy folder of `runtime` in the installation's `folder`: runtime/ID/ARCH/BRANCH.
std::filesystem::path deployFolder(const std::filesystem::path& folder, const FlatpakRef& runtime);

// The deploy folders of the unused runtimes, which the uninstall removes; none when they cannot be listed.
std::vector<std::filesystem::path> unusedDeployFolders(const FlatpakTool& tool, FlatpakInstallation installation,
                                                       const std::filesystem::path& folder);

// What an uninstall that exited 0 came to, looked at afresh: each of `runtimes` whose deploy folder
// in `folder` is gone counts as deleted; each still there is a failure, named by its ref.
CleanOutcome uninstalledRuntimes(const std::vector<FlatpakRef>& runtimes, const std::filesystem::path& folder);

// The unused runtimes of the user installation at `folder` removed by the tool, run as this user.
// Nothing is run when the listing fails or finds none; what the tool leaves is reported
// (uninstalledRuntimes).
CleanOutcome uninstallUnusedFlatpakRuntimes(const FlatpakTool& tool, const std::filesystem::path& folder);

// A clean that did nothing because of `reason`.
CleanOutcome failedClean(const std::string& reason);

}  // namespace vastrel::Scanner
