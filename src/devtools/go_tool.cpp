#include "devtools/go_tool.h"

#include "engine/run_command.h"

namespace vastrel::Scanner {

namespace {

std::string firstLine(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

std::optional<std::string> goClean(const std::string& go, const std::filesystem::path& modules,
                                   const std::filesystem::path& build, std::chrono::milliseconds limit) {
    // env sets what Go reads before anything else does: a go.mod in the working folder could
    // otherwise ask for another toolchain, and GOFLAGS for other behaviour.
    const std::optional<CommandResult> result = runCommandIfStarted(
        "/usr/bin/env", {"-C", "/", "GOTOOLCHAIN=local", "GOFLAGS=", "GOMODCACHE=" + modules.string(),
                         "GOCACHE=" + build.string(), go, "clean", "-modcache", "-cache"},
        limit);
    if (!result) return "go clean could not be started";
    if (result->timedOut) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
        return "go clean did not finish within " +
               (seconds >= 60 && seconds % 60 == 0 ? std::to_string(seconds / 60) + " minutes" : std::to_string(seconds) + " seconds");
    }
    if (result->status == 127 && result->errorOutput.find(go) != std::string::npos) return "go could not be started";
    if (result->status != 0) {
        const std::string why = firstLine(result->errorOutput);
        return "go clean failed" + (why.empty() ? " (status " + std::to_string(result->status) + ")" : ": " + why);
    }
    return std::nullopt;
}

}  // namespace vastrel::Scanner
