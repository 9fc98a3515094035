// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/results.h"

namespace vastrel::Scanner {

// The simulator control tool and the folder its simulators live in. Injected, so tests can put a
// script in place of the tool and a fixture in place of the folder.
struct SimulatorTool {
    std::string path;                     // the executable, simctlPath() for the real one
    std::filesystem::path devicesFolder;  // one subfolder per simulator, named by its udid
};

// The tool at `simctl`, with "Library/Developer/CoreSimulator/Devices" below `home` as its devices folder.
SimulatorTool simulatorTool(const std::filesystem::path& home, const std::string& simctl);

// Every operation runs its commands one after another on the calling thread, blocking. None throws:
// a tool that cannot be started or prints something unexpected gives empty lists and failed cleans.

// The folders of the simulators whose runtime is gone, as `list devices -j` reports them, whatever its
// exit status; whether they exist is not tested.
std::vector<std::filesystem::path> unavailableDeviceFolders(const SimulatorTool& tool);

// entry/"data" for every entry of the devices folder where that exists, in listing order.
std::vector<std::filesystem::path> simulatorDataFolders(const SimulatorTool& tool);

// The deletable runtimes that no simulator, available or not, runs on.
std::vector<Runtime> unusedRuntimes(const SimulatorTool& tool);

// `delete unavailable`, then removes by hand whatever is left of the folders it should have removed.
// `deleted` counts the folders the tool reported gone plus those removed by hand; a failed tool is
// "simctl delete unavailable failed" in `failed`.
CleanOutcome deleteUnavailableSimulators(const SimulatorTool& tool);

// `shutdown all`, whatever it comes to, then `erase all`: `deleted` 1, or "simctl erase all failed".
CleanOutcome eraseAllSimulators(const SimulatorTool& tool);

// `runtime delete` for each unused runtime in turn; each one that fails is named in `failed`.
CleanOutcome deleteUnusedRuntimes(const SimulatorTool& tool);

// What the three simulator records measure: the folders walked for the bytes and counted for the
// items, or the runtimes' sizes summed and counted.
Measurement measureUnavailableSimulators(const SimulatorTool& tool);
Measurement measureSimulatorData(const SimulatorTool& tool);
Measurement measureUnusedRuntimes(const SimulatorTool& tool);

// Reading the tool's JSON, apart from running it. Fields not named here are ignored.

// The "udid" of every device object whose "isAvailable" is false, in the order printed. None unless
// the text is an object whose "devices" maps each runtime to an array of objects. A udid that is not a
// plain name (empty, ".", "..", or holding a slash or NUL) is left out: it would lead outside the devices folder.
std::vector<std::string> unavailableDeviceIdentifiers(std::string_view listDevicesOutput);

// The runtime identifiers keying a non-empty device array; nothing unless "devices" is an object of arrays.
std::optional<std::set<std::string>> runtimesInUse(std::string_view listDevicesOutput);

// A runtime offered for deletion, with the runtime identifier that devices name it by.
struct ListedRuntime {
    std::string runtimeIdentifier;
    Runtime runtime;
    friend bool operator==(const ListedRuntime&, const ListedRuntime&) = default;
};

// The runtime objects with "deletable" true and both identifiers, in the order printed; nothing unless
// the text is an object of objects. The name is the platform identifier without "com.apple.platform.",
// a space and the version; the bytes are "sizeBytes", 0 when it is missing, negative or past 64 bits.
std::optional<std::vector<ListedRuntime>> deletableRuntimes(std::string_view runtimeListOutput);

}  // namespace vastrel::Scanner
