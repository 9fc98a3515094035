// SPDX-License-Identifier: GPL-3.0-or-later
#include "macos/simctl_path.h"

#include <string_view>

#include "engine/run_command.h"
#include "platform/text.h"
#include "platform/file_facts.h"

namespace vastrel::Scanner {

// Finds the simctl executable by asking the given tool for the developer folder, then trying fixed
// locations in order. simctlPath runs this search once and keeps the answer.
std::string locateSimctl(const std::string& xcodeSelect, const std::vector<std::string>& candidates) {
    // Not startable counts as failed: the usual install locations follow.
    if (const std::optional<CommandResult> result = runCommandIfStarted(xcodeSelect, {"-p"});
        result && result->status == 0) {
        // The output is trimmed because a trailing newline would end up inside the path:
        // "/X/Developer\n" gives "/X/Developer/usr/bin/simctl".
        std::string path = std::string(trimmed(result->output)) + "/usr/bin/simctl";
        if (platform::isExecutableFile(path)) return path;
    }
    for (const std::string& candidate : candidates)
        if (platform::isExecutableFile(candidate)) return candidate;
    return candidates.empty() ? std::string() : candidates.front();
}

const std::string& simctlPath() {
    // Switching to another Xcode while the process runs is not noticed.
    static const std::string path =
        locateSimctl("/usr/bin/xcode-select", {"/Applications/Xcode.app/Contents/Developer/usr/bin/simctl",
                                               "/Applications/Xcode-beta.app/Contents/Developer/usr/bin/simctl"});
    return path;
}

}  // namespace vastrel::Scanner
