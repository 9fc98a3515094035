#include "engine/paths.h"

namespace vastrel {

std::string standardizedPath(const std::filesystem::path& path) {
    std::string s = path.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace vastrel
