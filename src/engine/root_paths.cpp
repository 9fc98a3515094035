#include "engine/root_paths.h"

#include "engine/paths.h"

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
    for (const std::filesystem::path& r : roots) roots_.push_back(standardizedPath(r));
}

std::optional<Placement> RootPaths::place(const std::filesystem::path& path, bool orSelf) const {
    const std::string p = standardizedPath(path);
    std::optional<Placement> best;
    size_t bestLength = 0;
    for (size_t i = 0; i < roots_.size(); ++i) {
        const std::string& r = roots_[i];
        if (best && r.size() <= bestLength) continue;
        if (orSelf && p == r) {
            best = Placement{i, {}};
            bestLength = r.size();
            continue;
        }
        // Matched with its slash, so a sibling whose name merely begins with the root's is no match.
        const size_t start = r == "/" ? 1 : r.size() + 1;
        if (p.size() > start && p.starts_with(r) && p[start - 1] == '/') {
            best = Placement{i, p.substr(start)};
            bestLength = r.size();
        }
    }
    return best;
}

std::string joinedPath(std::string_view root, std::string_view relative) {
    std::string p(root);
    if (relative.empty()) return p;
    if (p != "/") p += '/';
    p.append(relative);
    return p;
}

}  // namespace vastrel
