// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "devtools/flatpak.h"
#include "model/category.h"
#include "privileged/admin_runner.h"

namespace vastrel {

// Where the Linux system records look and the tools that clean them. The real values are the
// system's; tests point every one of them at a fixture or a fake.
struct LinuxSystemPlaces {
    std::filesystem::path journalFolder{"/var/log/journal"};
    std::filesystem::path coredumpFolder{"/var/lib/systemd/coredump"};
    std::filesystem::path snapsFolder{"/var/lib/snapd/snaps"};
    std::filesystem::path systemFlatpak{"/var/lib/flatpak"};
    std::string journalctl;                                         // empty: not installed
    std::string snap;                                               // empty: not installed
    Scanner::FlatpakTool flatpak;                                   // its path empty: not installed
    std::chrono::milliseconds snapLimit{std::chrono::seconds(30)};  // for "snap list --all"
    std::chrono::days retention{14};                                // archived journal files younger than this stay
    std::filesystem::path stagingFolder;  // where delete lists are staged; empty: the temporary folder
};

// The real places, with the tools looked up on PATH without starting them; built once.
const LinuxSystemPlaces& realLinuxSystemPlaces();

// What the Linux records of the Deep Clean group hold, each cleaned through the administrator's
// command: the archived journal, the system Flatpak's unused runtimes, disabled Snap revisions and
// core dumps. Each is present only where its folder (and its tool) exists.
CleanKind journalKind(const LinuxSystemPlaces& places, const AdminRunner& admin);
CleanKind systemFlatpakKind(const LinuxSystemPlaces& places, const AdminRunner& admin);
CleanKind snapsKind(const LinuxSystemPlaces& places, const AdminRunner& admin);
CleanKind coredumpsKind(const LinuxSystemPlaces& places, const AdminRunner& admin);
std::function<bool()> journalPresent(const LinuxSystemPlaces& places);
std::function<bool()> systemFlatpakPresent(const LinuxSystemPlaces& places);
std::function<bool()> snapsPresent(const LinuxSystemPlaces& places);
std::function<bool()> coredumpsPresent(const LinuxSystemPlaces& places);

// The user's Flatpak installation below `home`: "flatpak" in its data folder ($XDG_DATA_HOME when that
// lies inside the home, else .local/share).
std::filesystem::path flatpakUserInstallation(const std::filesystem::path& home);

// The unused runtimes of the user installation at `userInstallation`, cleaned by the tool as this
// user; present where the tool is installed and the installation exists.
CleanKind flatpakUserKind(const Scanner::FlatpakTool& tool, const std::filesystem::path& userInstallation);
std::function<bool()> flatpakUserPresent(const Scanner::FlatpakTool& tool,
                                         const std::filesystem::path& userInstallation);

}  // namespace vastrel
