// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_release.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vastrel::Scanner {

namespace {

// clang-format off
constexpr std::array<std::string_view, 3> kReleaseSuffixes{".tar.gz", ".tar.xz", ".tgz"};
constexpr std::array<std::string_view, 10> kReleaseSystems{
    "linux", "darwin", "macos", "osx", "windows", "win32", "win64", "freebsd", "openbsd", "netbsd"};
// "x86_64" splits into "x86" and "64", so "x86" stands for both.
constexpr std::array<std::string_view, 16> kReleaseArchitectures{
    "x64", "x86", "amd64", "arm64", "aarch64", "i386", "i686", "386", "arm", "armv6l", "armv7l", "armhf",
    "ppc64le", "s390x", "riscv64", "loong64"};
// clang-format on

template <typename Table>
bool named(const Table& table, std::string_view word) {
    return std::find(table.begin(), table.end(), word) != table.end();
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return c >= 'a' && c <= 'z'; }
bool allDigits(std::string_view word) { return !word.empty() && std::all_of(word.begin(), word.end(), digit); }

// Letters then at least one digit ("v20", "go1", "0"): where a version can begin.
bool versionStart(std::string_view word) {
    const auto firstDigit = std::find_if(word.begin(), word.end(), digit);
    return firstDigit != word.end() && std::all_of(word.begin(), firstDigit, letter) &&
           std::all_of(firstDigit, word.end(), digit);
}

}  // namespace

bool isToolRelease(std::string_view fileName) {
    std::string name(fileName);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto suffix = std::find_if(kReleaseSuffixes.begin(), kReleaseSuffixes.end(),
                                     [&](std::string_view s) { return name.ends_with(s); });
    if (suffix == kReleaseSuffixes.end()) return false;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - suffix->size());
    // Words are the runs of letters and digits; a version is one ending in digits followed, after a
    // dot, by one of digits only ("v20" "." "11").
    bool first = true, nameFirst = false, version = false, system = false, architecture = false;
    std::string_view previous;
    char before = 0;
    for (size_t i = 0; i < stem.size();) {
        if (!letter(stem[i]) && !digit(stem[i])) {
            before = stem[i++];
            continue;
        }
        size_t end = i;
        while (end < stem.size() && (letter(stem[end]) || digit(stem[end]))) ++end;
        const std::string_view word = stem.substr(i, end - i);
        const bool isSystem = named(kReleaseSystems, word), isArchitecture = named(kReleaseArchitectures, word);
        if (first) nameFirst = letter(word.front()) && !isSystem && !isArchitecture;
        version = version || (before == '.' && allDigits(word) && versionStart(previous));
        system = system || isSystem;
        architecture = architecture || isArchitecture;
        first = false;
        previous = word;
        before = 0;
        i = end;
    }
    return nameFirst && version && system && architecture;
}

}  // namespace vastrel::Scanner
