// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_figures.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

namespace vastrel::platform {

namespace {

// The figures here are signed 64-bit byte counts, so both helpers below test against this limit
// before they multiply. A result that would not fit becomes no figure instead of a wrapped one.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// "<kibibytes> kB" as bytes; anything else, or a figure too large for 64 bits, is no figure.
std::optional<std::int64_t> kibibytes(std::string_view value) {
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    std::int64_t number = 0;
    // from_chars skips no blanks itself, hence the trimming above. It does accept a minus sign, so
    // negative numbers are refused separately; an empty value is an error.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || number < 0 || number > kMax / 1024) return std::nullopt;
    // The unit must follow after exactly one blank and end the line: "  16 kB" gives 16384, while
    // "16" or "16 kB " gives nothing.
    if (std::string_view(end, value.data() + value.size()) != " kB") return std::nullopt;
    return number * 1024;
}

std::optional<std::int64_t> product(unsigned long long count, unsigned long long unit) {
    // Dividing the limit tests for overflow without causing one. A unit of 0 skips the division
    // and gives 0.
    if (unit != 0 && count > static_cast<unsigned long long>(kMax) / unit) return std::nullopt;
    return static_cast<std::int64_t>(count * unit);
}

}  // namespace

std::optional<VolumeCapacity> volumeCapacity(const std::filesystem::path& path) {
    struct statvfs figures;
    int result;
    do {
        result = ::statvfs(path.c_str(), &figures);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return std::nullopt;
    // statvfs counts both f_blocks and f_bavail in units of f_frsize, not of f_bsize.
    const auto total = product(figures.f_blocks, figures.f_frsize);
    const auto available = product(figures.f_bavail, figures.f_frsize);
    if (!total || !available) return std::nullopt;
    return VolumeCapacity{*total, *available};
}

MeminfoFigures parseMeminfo(std::string_view text) {
    MeminfoFigures figures;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, colon);
        // The key must match exactly, without leading blanks. A repeated key overwrites the
        // earlier figure even when its own value is unreadable, which leaves the field empty.
        if (key == "MemTotal") figures.total = kibibytes(line.substr(colon + 1));
        if (key == "MemAvailable") figures.available = kibibytes(line.substr(colon + 1));
    }
    return figures;
}

std::optional<MeminfoFigures> readMeminfo(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // getline takes the newline off, so it is put back for parseMeminfo to split on.
    for (std::string line; std::getline(in, line);) text.append(line).push_back('\n');
    // A folder opens as a stream but cannot be read.
    if (in.bad()) return std::nullopt;
    return parseMeminfo(text);
}

std::int64_t physicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot give, which would turn into a huge count in the
    // unsigned casts below. 0 thus means unknown, as it does when the product is too large.
    if (pages <= 0 || pageSize <= 0) return 0;
    return product(static_cast<unsigned long long>(pages), static_cast<unsigned long long>(pageSize)).value_or(0);
}

}  // namespace vastrel::platform
