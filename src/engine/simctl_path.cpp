/*
 * Finds the simctl executable by asking xcode-select for the active developer folder, then trying
 * a list of install paths, and keeps the answer for the life of the process.
 */
#include "engine/simctl_path.h"

#include <string_view>
#include <system_error>

#include "engine/run_command.h"
#include "platform/file_facts.h"

namespace vastrel::Scanner {

namespace {
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}
}  // namespace

std::string locateSimctl(const std::string& xcodeSelect, const std::vector<std::string>& candidates) {
    try {
        const CommandResult result = runCommand(xcodeSelect, {"-p"});
        if (result.status == 0) {
            // The output ends in a line break that must go before joining: "/X/Developer\n" gives
            // "/X/Developer/usr/bin/simctl".
            std::string path = std::string(trimmed(result.output)) + "/usr/bin/simctl";
            if (platform::isExecutableFile(path)) return path;
        }
    } catch (const std::system_error&) {
        // Not startable: fall through to the usual install locations.
    }
    for (const std::string& candidate : candidates)
        if (platform::isExecutableFile(candidate)) return candidate;
    // With no executable candidate the first is still returned, so a non-empty result does not
    // prove that the tool exists.
    return candidates.empty() ? std::string() : candidates.front();
}

const std::string& simctlPath() {
    // Worked out on the first call only; an Xcode selected later goes unnoticed until restart.
    static const std::string path =
        locateSimctl("/usr/bin/xcode-select", {"/Applications/Xcode.app/Contents/Developer/usr/bin/simctl",
                                               "/Applications/Xcode-beta.app/Contents/Developer/usr/bin/simctl"});
    return path;
}

}  // namespace vastrel::Scanner
