// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/root_paths.h"

#include "platform/path.h"

namespace vastrel {

std::string Placement::holder() const {
    const size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string Placement::name() const {
    const size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

RootPaths::RootPaths(const std::vector<std::filesystem::path>& roots) {
    for (const std::filesystem::path& r : roots) roots_.push_back(NormalPath(r).text());
}

std::optional<Placement> RootPaths::place(const std::filesystem::path& path, RootItself itself) const {
    const NormalPath p(path);
    std::optional<Placement> best;
    size_t bestLength = 0;
    for (size_t i = 0; i < roots_.size(); ++i) {
        const std::string& r = roots_[i];
        if (best && r.size() <= bestLength) continue;
        const std::optional<std::string_view> relative = p.relativeTo(r);
        if (relative && (itself == RootItself::included || !relative->empty())) {
            best = Placement{i, std::string(*relative)};
            bestLength = r.size();
        }
    }
    return best;
}

}  // namespace vastrel
