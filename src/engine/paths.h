#pragma once

#include <filesystem>
#include <string>

namespace vastrel {

// Lexical normalisation ("." and ".." removed) without a trailing slash; links are not resolved.
std::string standardizedPath(const std::filesystem::path& path);

}  // namespace vastrel
