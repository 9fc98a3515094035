#pragma once

#include <string_view>
#include <vector>

#include "model/category.h"

namespace vastrel {

// The systems whose facilities the texts name.
enum class Platform { macOS, gnuLinux };
// The one this build runs on.
inline constexpr Platform kThisPlatform = Platform::gnuLinux;

// A text that names a facility of the system it runs on, in each system's words. For categories
// `key` is the category id and the macOS wording is the record's own detail.
struct PlatformText {
    std::string_view key;
    std::string_view macOS;
    std::string_view gnuLinux;
};

// The window's texts of that kind: the scan, the clean state, the Normal promise, the browser panel,
// the access prompt.
const std::vector<PlatformText>& windowTexts();
// The categories' details that differ on Linux, by id.
const std::vector<PlatformText>& linuxDetails();

// The window's text `key` on `platform`; empty for an unknown key.
std::string_view windowText(std::string_view key, Platform platform = kThisPlatform);

// `categories` with each detail in `platform`'s words, and on Linux the Xcode group's one category
// that exists there among the developer tools.
std::vector<CleanCategory> inPlatformWords(std::vector<CleanCategory> categories,
                                           Platform platform = kThisPlatform);

}  // namespace vastrel
