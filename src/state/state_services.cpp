#include "state/state_services.h"

#include "engine/running_browsers.h"
#include "model/home.h"
#include "platform/environment.h"
#include "privileged/memory_purge.h"
#include "privileged/readers.h"
#include "state/access_manager.h"
#include "state/warm_up.h"

namespace vastrel {

StateServices servicesFor(const std::filesystem::path& home, const CatalogueTools& tools, QString settingsFile) {
    return {
        .home = home,
        .categories = allCategories(home, tools),
        .simctl = tools.simctl,
        .warmFolders = warmFolders(home),
        .settingsFile = std::move(settingsFile),
        .sandboxed = platform::isSandboxed(),
        .readDisk = [home] { return diskInfo(home); },
        .readMemory = [] { return memoryInfo(); },
        .probeFullDiskAccess = [] { return probeFullDiskAccess(); },
        .purgeMemory = [] { return purgeMemory(); },
        .runningBrowsers = [] { return Scanner::runningBrowserNames(); },
    };
}

StateServices realServices() {
    StateServices services = servicesFor(realHomeURL(), realTools(), {});
    services.categories = allCategories();
    return services;
}

}  // namespace vastrel
