// SPDX-License-Identifier: GPL-3.0-or-later
#include "macos/simulator.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/delete.h"
#include "engine/measure.h"
#include "engine/run_command.h"
#include "platform/text.h"
#include "platform/directory.h"
#include "platform/open_folder.h"
#include "platform/file_facts.h"

namespace vastrel::Scanner {

namespace {

namespace fs = std::filesystem;
// Keeps the tool's order, so lists come out as it printed them.
using Json = nlohmann::ordered_json;

constexpr std::string_view kPlatformPrefix = "com.apple.platform.";

// The tool's result, or none when it could not be started.
std::optional<CommandResult> run(const SimulatorTool& tool, const std::vector<std::string>& arguments) {
    return runCommandIfStarted(tool.path, arguments);
}

bool succeeded(const std::optional<CommandResult>& result) { return result && result->status == 0; }

// Discarded (neither object nor array) when the text is not JSON.
Json parsed(std::string_view text) { return Json::parse(text, nullptr, false); }

// The "devices" object when it maps every runtime to an array, of objects only if `objectsInside`.
const Json* devicesObject(const Json& root, bool objectsInside) {
    if (!root.is_object()) return nullptr;
    const auto devices = root.find("devices");
    if (devices == root.end() || !devices->is_object()) return nullptr;
    for (const Json& list : *devices) {
        if (!list.is_array()) return nullptr;
        if (objectsInside && !std::all_of(list.begin(), list.end(), [](const Json& d) { return d.is_object(); }))
            return nullptr;
    }
    return &*devices;
}

const Json* field(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringField(const Json& object, const char* key) {
    const Json* value = field(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

bool isBool(const Json* value, bool expected) { return value != nullptr && value->is_boolean() && *value == expected; }

// Any JSON number as a byte count; a negative one, or one outside the 64-bit range, counts as missing,
// so a runtime never takes bytes off the others' sum.
std::int64_t byteCount(const Json* value) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    if (value == nullptr || !value->is_number()) return 0;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n <= std::uint64_t(kMax) ? std::int64_t(n) : 0;
    }
    if (value->is_number_integer()) return std::max<std::int64_t>(value->get<std::int64_t>(), 0);
    const double d = value->get<double>();
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    return std::isfinite(d) && d >= 0 && d < kLimit ? std::int64_t(d) : 0;
}

std::string runtimeName(const std::string& platform, const std::string& version) {
    return replaced(platform, kPlatformPrefix, "") + " " + version;
}

// A udid is joined to the devices folder and later deleted by hand; it must stay one name inside it.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Sizes come from the tool's text: a sum past the 64-bit range stops at its end rather than wrapping.
std::int64_t addClamped(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// A runtime object with "deletable" true and both identifiers, or none.
std::optional<ListedRuntime> offered(const Json& r) {
    std::optional<std::string> runtimeIdentifier = stringField(r, "runtimeIdentifier");
    std::optional<std::string> identifier = stringField(r, "identifier");
    if (!isBool(field(r, "deletable"), true) || !runtimeIdentifier || !identifier) return std::nullopt;
    std::string name =
        runtimeName(stringField(r, "platformIdentifier").value_or(""), stringField(r, "version").value_or(""));
    return ListedRuntime{std::move(*runtimeIdentifier),
                         {std::move(*identifier), std::move(name), byteCount(field(r, "sizeBytes"))}};
}

Measurement measureFolders(const std::vector<fs::path>& folders) {
    return {measure(folders, {}).bytes, std::ssize(folders)};
}

}  // namespace

SimulatorTool simulatorTool(const fs::path& home, const std::string& simctl) {
    return {simctl, home / "Library/Developer/CoreSimulator/Devices"};
}

std::vector<std::string> unavailableDeviceIdentifiers(std::string_view listDevicesOutput) {
    std::vector<std::string> udids;
    const Json root = parsed(listDevicesOutput);
    const Json* devices = devicesObject(root, true);
    if (devices == nullptr) return udids;
    for (const Json& list : *devices)
        for (const Json& device : list) {
            std::optional<std::string> udid = stringField(device, "udid");
            if (isBool(field(device, "isAvailable"), false) && udid && isPlainName(*udid))
                udids.push_back(std::move(*udid));
        }
    return udids;
}

std::optional<std::set<std::string>> runtimesInUse(std::string_view listDevicesOutput) {
    const Json root = parsed(listDevicesOutput);
    const Json* devices = devicesObject(root, false);
    if (devices == nullptr) return std::nullopt;
    std::set<std::string> inUse;
    for (auto it = devices->begin(); it != devices->end(); ++it)
        if (!it->empty()) inUse.insert(it.key());
    return inUse;
}

std::optional<std::vector<ListedRuntime>> deletableRuntimes(std::string_view runtimeListOutput) {
    const Json root = parsed(runtimeListOutput);
    if (!root.is_object() || !std::all_of(root.begin(), root.end(), [](const Json& r) { return r.is_object(); }))
        return std::nullopt;
    std::vector<ListedRuntime> listed;
    for (const Json& r : root)
        if (std::optional<ListedRuntime> runtime = offered(r)) listed.push_back(std::move(*runtime));
    return listed;
}

std::vector<fs::path> unavailableDeviceFolders(const SimulatorTool& tool) {
    std::vector<fs::path> folders;
    const std::optional<CommandResult> listed = run(tool, {"list", "devices", "-j"});
    if (!listed) return folders;
    for (const std::string& udid : unavailableDeviceIdentifiers(listed->output))
        folders.push_back(tool.devicesFolder / udid);
    return folders;
}

std::vector<fs::path> simulatorDataFolders(const SimulatorTool& tool) {
    std::vector<fs::path> folders;
    // Opened through a link on purpose: a devices folder moved to another disk and linked back is still it.
    platform::FileDescriptor fd =
        platform::openFolder(AT_FDCWD, tool.devicesFolder.native(), platform::OpenFlags::none).fd;
    std::vector<platform::DirectoryEntry> entries;
    if (!fd.valid() || !platform::readDirectory(fd.get(), entries)) return folders;
    for (const platform::DirectoryEntry& entry : entries) {
        fs::path data = tool.devicesFolder / entry.name / "data";
        if (platform::pathExists(data)) folders.push_back(std::move(data));
    }
    return folders;
}

std::vector<Runtime> unusedRuntimes(const SimulatorTool& tool) {
    const std::optional<CommandResult> runtimeList = run(tool, {"runtime", "list", "-j"});
    if (!runtimeList) return {};
    std::optional<std::vector<ListedRuntime>> deletable = deletableRuntimes(runtimeList->output);
    if (!deletable) return {};
    // Without the devices nothing is known to be unused, so nothing is offered.
    const std::optional<CommandResult> deviceList = run(tool, {"list", "devices", "-j"});
    if (!deviceList) return {};
    const std::optional<std::set<std::string>> inUse = runtimesInUse(deviceList->output);
    if (!inUse) return {};
    std::vector<Runtime> unused;
    for (ListedRuntime& r : *deletable)
        if (!inUse->contains(r.runtimeIdentifier)) unused.push_back(std::move(r.runtime));
    return unused;
}

CleanOutcome deleteUnavailableSimulators(const SimulatorTool& tool) {
    const std::vector<fs::path> folders = unavailableDeviceFolders(tool);
    CleanOutcome outcome;
    const bool toolDeleted = succeeded(run(tool, {"delete", "unavailable"}));
    if (!toolDeleted) outcome.failed.push_back("simctl delete unavailable failed");
    std::vector<fs::path> left;
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(left),
                 [](const fs::path& f) { return platform::pathExists(f); });
    // Folders that will not go by hand are not named: the tool's failure, if any, is the one thing reported.
    const std::int64_t byHand = deleteAll(left).deleted;
    // The tool's success vouches for every folder; what it left and we removed is not counted twice.
    outcome.deleted = toolDeleted ? std::ssize(folders) : byHand;
    return outcome;
}

CleanOutcome eraseAllSimulators(const SimulatorTool& tool) {
    // Booted simulators cannot be erased; whether any were booted does not matter.
    run(tool, {"shutdown", "all"});
    if (succeeded(run(tool, {"erase", "all"}))) return {1, {}};
    return {0, {"simctl erase all failed"}};
}

CleanOutcome deleteUnusedRuntimes(const SimulatorTool& tool) {
    CleanOutcome outcome;
    for (const Runtime& runtime : unusedRuntimes(tool)) {
        if (succeeded(run(tool, {"runtime", "delete", runtime.identifier})))
            outcome.deleted += 1;
        else
            outcome.failed.push_back(runtime.name);
    }
    return outcome;
}

Measurement measureUnavailableSimulators(const SimulatorTool& tool) {
    return measureFolders(unavailableDeviceFolders(tool));
}

Measurement measureSimulatorData(const SimulatorTool& tool) { return measureFolders(simulatorDataFolders(tool)); }

Measurement measureUnusedRuntimes(const SimulatorTool& tool) {
    Measurement total;
    for (const Runtime& runtime : unusedRuntimes(tool)) {
        total.bytes = addClamped(total.bytes, runtime.bytes);
        total.items += 1;
    }
    return total;
}

}  // namespace vastrel::Scanner
