// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "model/category.h"
#include "model/results.h"

namespace vastrel {

// How the folder picker is set up when home access is requested.
struct FolderPanel {
    QString title;
    QString message;
    QString prompt;
    bool canChooseDirectories = true;
    bool canChooseFiles = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = false;
    bool showsHiddenFiles = false;
    std::filesystem::path directory;
    QString nameField;
};

// Shows the panel without blocking the event loop and later calls `done` on the main thread with
// the chosen folder, or none when the user cancelled.
using FolderPicker =
    std::function<void(const FolderPanel& panel, std::function<void(std::optional<std::filesystem::path>)> done)>;

struct StateTiming {
    std::chrono::milliseconds memoryInterval{3000};
    std::chrono::milliseconds purgeSettle{800};
};

// Everything the state reads, runs and stores outside itself. Tests build one around a fixture home.
struct StateServices {
    std::filesystem::path home;
    std::vector<CleanCategory> categories;
    std::string simctl;  // decides whether the simulator categories are listed
    std::vector<std::filesystem::path> warmFolders;
    QString settingsFile;  // empty: the platform's own store for the application
    std::filesystem::path keepFile;  // the keep list shared with the command line; empty: none
    bool sandboxed = false;
    QString homeWarning;  // why $HOME was passed over for the user database's home; empty when it was not
    std::function<DiskInfo()> readDisk;
    std::function<MemoryInfo()> readMemory;
    std::function<bool()> probeFullDiskAccess;  // none where the system has no such gate
    std::function<std::optional<std::string>()> purgeMemory;
    std::function<std::vector<std::string>()> runningBrowsers;
    FolderPicker pickFolder;  // none: every request is refused
    // Shows the given items selected in the desktop's file manager. Where no file manager can, it hands
    // the path to show instead to the second argument, maybe later from the event loop. None: revealing
    // does nothing.
    using PathShower = std::function<void(const std::filesystem::path&)>;
    std::function<void(const std::vector<std::filesystem::path>&, const PathShower&)> reveal;
    StateTiming timing;
    std::function<std::time_t()> clock;  // what the age rule counts back from; none: the system's time
};

// The services for `home` with `tools`, reading the real disk, memory and processes.
StateServices servicesFor(const std::filesystem::path& home, const CatalogueTools& tools, QString settingsFile);
// The running user's home folder and the system's tools and store; the picker is the application's to set.
StateServices realServices();

}  // namespace vastrel
