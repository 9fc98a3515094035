// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/environment.h"

#include <cstdlib>
#include <sstream>

#include "platform/config_file.h"
#include "platform/text.h"

namespace vastrel::platform {

namespace {

std::optional<std::string> fileText(const char* path) {
    ConfigText read = readConfigFile(path);
    if (!read.ok()) return std::nullopt;
    return std::move(read.text);
}

}  // namespace

bool flatpakWithoutHome(const std::optional<std::string>& info) {
    if (!info) return false;
    std::istringstream lines(*info);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        line = std::string(trimmed(line));
        if (line.starts_with('[')) {
            section = line;
            continue;
        }
        if (section != "[Context]" || !line.starts_with("filesystems=")) continue;
        std::istringstream entries(line.substr(12));
        for (std::string entry; std::getline(entries, entry, ';');) {
            entry = std::string(trimmed(entry));
            // A read-only home cannot be cleaned; ":rw" and no suffix both write.
            if (entry.ends_with(":rw")) entry.resize(entry.size() - 3);
            if (entry == "home" || entry == "host") return false;
        }
    }
    return true;
}

bool isSandboxed() {
    // The environment of a sandboxed process does not change, so it is read once.
    static const bool sandboxed =
        std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr || flatpakWithoutHome(fileText("/.flatpak-info"));
    return sandboxed;
}

}  // namespace vastrel::platform
