// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mount_table.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

namespace vastrel::platform {

namespace {

constexpr std::string_view kSeparators = " \t";

// The table writes blanks, tabs, line feeds and backslashes in a mount point as \ooo, one byte each;
// a backslash starting anything else, or a value past one byte, is taken as written.
std::optional<std::string> unescaped(std::string_view field) {
    const auto octal = [&](size_t i) { return i < field.size() && field[i] >= '0' && field[i] <= '7'; };
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3) && field[i + 1] <= '3') {
            text.push_back(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    // A NUL, written or escaped, would end the path where the system reads it: another folder.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    return text;
}

// The first `count` fields of `line`, or fewer when the line has fewer.
template <size_t count>
size_t splitFields(std::string_view line, std::array<std::string_view, count>& fields) {
    size_t found = 0;
    for (size_t at = line.find_first_not_of(kSeparators); at != std::string_view::npos && found < count;
         at = line.find_first_not_of(kSeparators, at)) {
        const size_t end = std::min(line.find_first_of(kSeparators, at), line.size());
        fields[found++] = line.substr(at, end - at);
        at = end;
    }
    return found;
}

}  // namespace

std::vector<MountEntry> parseMountTable(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // id, parent id, major:minor, root inside its file system, mount point.
        std::array<std::string_view, 5> fields;
        if (splitFields(line, fields) < fields.size()) continue;
        std::optional<std::string> point = unescaped(fields[4]);
        if (point) mounts.push_back({std::string(fields[0]), std::string(fields[2]), std::move(*point)});
    }
    return mounts;
}

std::vector<MountEntry> readMountTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    for (std::string line; std::getline(in, line);) text.append(line).push_back('\n');
    return parseMountTable(text);
}

std::unordered_set<std::string> mountPoints() {
    std::unordered_set<std::string> points;
    for (MountEntry& m : readMountTable("/proc/self/mountinfo")) points.insert(std::move(m.point));
    return points;
}

const std::unordered_set<std::string>& MountCheck::points() const {
    std::call_once(read_, [this] { points_ = mountPoints(); });
    return points_;
}

bool MountCheck::otherMount(const EntryStat& st, const EntryStat& holder, std::string_view path) const {
    if (!sameMount(st, holder)) return true;
    if (st.hasMount && holder.hasMount) return false;
    return points().contains(std::string(path));
}

bool MountCheck::otherMount(const EntryStat& st, const EntryStat& holder, std::string_view folder,
                            std::string_view name) const {
    if (!sameMount(st, holder)) return true;
    if (st.hasMount && holder.hasMount) return false;
    std::string path(folder);
    if (path != "/") path += '/';
    path += name;
    return points().contains(path);
}

bool MountCheck::mountedAtOrBelow(std::string_view folder) const {
    if (folder == "/") return !points().empty();
    for (const std::string& point : points())
        if (point.starts_with(folder) && (point.size() == folder.size() || point[folder.size()] == '/')) return true;
    return false;
}

}  // namespace vastrel::platform
