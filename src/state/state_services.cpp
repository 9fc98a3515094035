// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/state_services.h"

#include "catalogue/user_rules.h"
#include "engine/running_browsers.h"
#include "macos/simctl_path.h"
#include "model/home.h"
#include "platform/environment.h"
#include "privileged/memory_purge.h"
#include "privileged/readers.h"
#include "state/access_manager.h"
#include "state/warm_up.h"

namespace vastrel {

namespace {

StateServices servicesWith(const std::filesystem::path& home, std::vector<CleanCategory> categories, std::string simctl,
                           QString settingsFile) {
    return {
        .home = home,
        .categories = std::move(categories),
        .simctl = std::move(simctl),
        // Nothing here asks about folders on first use, so there is nothing to warm up.
        .warmFolders = {},
        .settingsFile = std::move(settingsFile),
        .keepFile = keepListFile(home),
        .sandboxed = platform::isSandboxed(),
        .readDisk = [home] { return diskInfo(home); },
        .readMemory = [] { return memoryInfo(); },
        // Linux has no Full Disk Access gate: no probe, so the window offers none.
        .probeFullDiskAccess = {},
        .purgeMemory = [] { return purgeMemory(); },
        .runningBrowsers = [] { return Scanner::runningBrowserNames(); },
    };
}

}  // namespace

StateServices servicesFor(const std::filesystem::path& home, const CatalogueTools& tools, QString settingsFile) {
    return servicesWith(home, allCategories(home, tools), tools.simctl, std::move(settingsFile));
}

// The shared catalogue, built once, rather than a second copy built afresh.
StateServices realServices() {
    StateServices services = servicesWith(realHomeURL(), onlyThoseHere(allCategories()), Scanner::simctlPath(), {});
    if (const auto& warning = homeWarning()) services.homeWarning = QString::fromStdString(*warning);
    return services;
}

}  // namespace vastrel
