// SPDX-License-Identifier: GPL-3.0-or-later
#include "devtools/go_tool.h"

#include "engine/run_command.h"
#include "engine/tool_failure.h"

namespace vastrel::Scanner {

std::optional<std::string> goClean(const std::string& go, const std::filesystem::path& modules,
                                   const std::filesystem::path& build, std::chrono::milliseconds limit) {
    // env sets what Go reads before anything else does: a go.mod in the working folder could
    // otherwise ask for another toolchain, and GOFLAGS for other behaviour. Go reads no settings
    // file either: everything it needs is given here, and a GOENV the engine refused (a FIFO, a
    // device) would stall it.
    return toolFailure("go clean",
                       runCommandIfStarted("/usr/bin/env",
                                           {"-C", "/", "GOENV=off", "GOTOOLCHAIN=local", "GOFLAGS=",
                                            "GOMODCACHE=" + modules.string(), "GOCACHE=" + build.string(), go, "clean",
                                            "-modcache", "-cache"},
                                           limit),
                       limit);
}

}  // namespace vastrel::Scanner
