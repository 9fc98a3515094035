#pragma once

#include <filesystem>

namespace vastrel {

// The user's real home folder: the user database's entry, else $HOME. Computed once.
const std::filesystem::path& realHomeURL();

}  // namespace vastrel
