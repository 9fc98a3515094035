// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/exclusions.h"

#include "platform/path.h"

namespace vastrel {

// Keeps the excluded paths and the folders above them in two sets, so a lookup elsewhere ends
// before a path is built.
Exclusions::Exclusions(const std::vector<std::filesystem::path>& excluding) {
    for (const auto& e : excluding) {
        std::string p = NormalPath(e).text();
        // "/a/b/c" adds "", "/a" and "/a/b"; the size test keeps "/" alone from adding a holder.
        for (size_t slash = p.find('/'); slash != std::string::npos && slash + 1 < p.size();
             slash = p.find('/', slash + 1))
            holders_.insert(p.substr(0, slash));
        paths_.insert(std::move(p));
    }
}

bool Exclusions::contains(std::string_view parentPath, std::string_view name) const {
    if (!holders_.contains(parentPath)) return false;
    std::string full;
    full.reserve(parentPath.size() + 1 + name.size());
    full.append(parentPath).append("/").append(name);
    return paths_.contains(full);
}

}  // namespace vastrel
