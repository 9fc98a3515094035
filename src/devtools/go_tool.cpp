#include "devtools/go_tool.h"

#include "engine/run_command.h"
#include "engine/tool_failure.h"

namespace vastrel::Scanner {

std::optional<std::string> goClean(const std::string& go, const std::filesystem::path& modules,
                                   const std::filesystem::path& build, std::chrono::milliseconds limit) {
    // env sets what Go reads before anything else does: a go.mod in the working folder could
    // otherwise ask for another toolchain, and GOFLAGS for other behaviour.
    return toolFailure("go clean",
                       runCommandIfStarted("/usr/bin/env",
                                           {"-C", "/", "GOTOOLCHAIN=local", "GOFLAGS=", "GOMODCACHE=" + modules.string(),
                                            "GOCACHE=" + build.string(), go, "clean", "-modcache", "-cache"},
                                           limit),
                       limit);
}

}  // namespace vastrel::Scanner
