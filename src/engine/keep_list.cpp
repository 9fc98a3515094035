// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/keep_list.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "platform/config_file.h"
#include "platform/directory.h"
#include "platform/open_folder.h"
#include "platform/path.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

// The length of the valid UTF-8 sequence starting at `s[i]`, or 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view kHeader =
    "# Paths Vastrel keeps: never counted, previewed or removed. One absolute path a line;\n"
    "# \\\\ is a backslash, \\n a line break, \\xHH any other byte that is not printable UTF-8\n"
    "# or a blank at either end of the path.\n";

bool blank(char c) { return c == ' ' || c == '\t'; }

// Whether the absolute `path` is already in standard form: no empty, "." or ".." component and no
// trailing separator. Most lines are, and normalising each costs far more than this look.
bool standard(std::string_view path) {
    if (path == "/") return true;
    for (size_t start = 1; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string standardized(std::string path) { return standard(path) ? path : NormalPath(path).text(); }

// The path `line` spells, or none with `why` set.
std::optional<std::string> unescaped(std::string_view line, std::string& why) {
    std::string path;
    path.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            path += line[i];
            continue;
        }
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (next == '\\' || next == 'n') {
            path += next == 'n' ? '\n' : '\\';
            ++i;
        } else if (next == 'x' && i + 3 < line.size() && hexValue(line[i + 2]) >= 0 && hexValue(line[i + 3]) >= 0) {
            path += char(hexValue(line[i + 2]) * 16 + hexValue(line[i + 3]));
            i += 3;
        } else {
            why = "a backslash that is not \\\\, \\n or \\xHH";
            return std::nullopt;
        }
    }
    // Only an absolute path without a NUL, as the file system could name it, and standardised.
    if (!path.starts_with('/')) {
        why = "not an absolute path";
        return std::nullopt;
    }
    if (path.find('\0') != std::string::npos) {
        why = "a path holding a NUL byte";
        return std::nullopt;
    }
    return standardized(std::move(path));
}

// What one line of the file says: a path, nothing (a blank line, a comment), or a line not understood.
struct Meaning {
    std::optional<std::string> path;
    std::optional<std::string> literal;  // the path with the blanks at its end, when those were trimmed
    std::string why;                     // set for a line not understood
};

// The path an unquoted line names, "~/" being the home.
std::optional<std::string> taken(std::string_view line, const std::string& home, std::string& why) {
    // "~" is the home, as a shell reads it; "~name" is another user's and not taken.
    if (line != "~" && !line.starts_with("~/")) return unescaped(line, why);
    if (home.empty()) {
        why = "\"~\" for a home that is not known here";
        return std::nullopt;
    }
    if (line == "~") return standardized(home);
    std::optional<std::string> path = unescaped(line.substr(1), why);
    return path ? std::optional(standardized(home + *path)) : std::nullopt;
}

Meaning meaning(std::string_view line, size_t number, const std::string& home) {
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // an editor's byte-order mark
    if (line.ends_with('\r')) line.remove_suffix(1);                                // a file edited on another system
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    const std::string_view untrimmed = line;
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) return {};
    Meaning m;
    if (line.front() == '"' || line.front() == '\'') {
        m.why = "a quoted path: write it without quotes";
        return m;
    }
    m.path = taken(line, home, m.why);
    // A file written before blanks at the end were escaped may name a path that ends in one: both
    // readings are kept.
    std::string ignored;
    if (m.path && untrimmed.size() != line.size())
        if (std::optional<std::string> literal = taken(untrimmed, home, ignored); literal && *literal != *m.path)
            m.literal = std::move(literal);
    return m;
}

// Calls `take` with each line of `text` (without its line break) and its number.
template <typename Take>
void eachLine(std::string_view text, Take take) {
    for (size_t number = 1; !text.empty(); ++number) {
        const size_t end = text.find('\n');
        take(text.substr(0, end), number, end == std::string_view::npos ? text : text.substr(0, end + 1));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

std::string faultText(const std::filesystem::path& file, const platform::ConfigText& read) {
    std::string text = file.string() + ": " + platform::configFaultText(read.fault);
    if (read.error != 0) text += std::string(" (") + std::strerror(read.error) + ")";
    return text;
}

std::string errnoText(const std::filesystem::path& path) { return path.string() + ": " + std::strerror(errno); }

// Writes `text` to a new file in `folder` and renames it to `name`: a reader sees the old text or
// the new, and a crash leaves one of them on disk.
std::string replaceFile(int folder, const std::filesystem::path& file, const std::string& text) {
    const std::string name = file.filename().string();
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errnoText(file.parent_path());
    const platform::FileDescriptor owned(fd);
    const auto failed = [&] {
        const std::string error = errnoText(file.parent_path() / temporary);
        ::unlinkat(folder, temporary.c_str(), 0);
        return error;
    };
    for (size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed();
        written += size_t(n);
    }
    // The text is on disk before the name points at it.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) return failed();
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) return failed();
    ::fsync(folder);
    return {};
}

// Runs `edit` on the file's text under a lock on "NAME.lock" beside it, and writes the text it
// gives, if any: a change made meanwhile by another process is never lost.
std::string rewrite(const std::filesystem::path& file,
                    const std::function<std::optional<std::string>(const std::string&)>& edit) {
    const std::filesystem::path parent = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) return parent.string() + ": " + ec.message();
    const platform::FileDescriptor folder =
        platform::openFolder(AT_FDCWD, parent.native(), platform::OpenFlags::none).fd;
    if (!folder.valid()) return errnoText(parent);
    // A lock file rather than the folder: flock on a folder fails on NFS homes.
    const std::string lockName = file.filename().string() + ".lock";
    const platform::FileDescriptor lock(
        ::openat(folder.get(), lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!lock.valid()) return errnoText(parent / lockName);
    struct stat st {};
    if (::fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode)) return (parent / lockName).string() + ": not a regular file";
    // A change takes milliseconds: one held far longer belongs to a stuck program, and waiting on it
    // for good would hang this one.
    for (int waited = 0; ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0; ++waited) {
        if (errno != EWOULDBLOCK && errno != EINTR) return errnoText(parent / lockName);
        if (waited == 500) return (parent / lockName).string() + ": held by another program for 5 seconds";
        ::usleep(10000);
    }
    const platform::ConfigText read = platform::readConfigFile(file, kKeepFileLimit);
    if (!read.ok() && read.fault != platform::ConfigFault::missing) return faultText(file, read);
    const std::optional<std::string> text = edit(read.text);
    // A list past the limit could not be read back, and every clean would stop on it.
    if (text && text->size() > kKeepFileLimit) return file.string() + ": the list would grow too large";
    return text ? replaceFile(folder.get(), file, *text) : std::string();
}

}  // namespace

std::string escapedPath(std::string_view path) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(path.size());
    // Blanks at either end are escaped: a reader trims those it finds there.
    const size_t first = path.find_first_not_of(' ');
    const size_t last = path.find_last_not_of(' ');
    for (size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        const size_t length = utf8Length(path, i);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (length == 0 || c < 0x20 || c == 0x7F || (c == ' ' && (i < first || i > last))) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out.append(path.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    return out;
}

std::optional<std::string> unescapedPath(std::string_view line) {
    std::string why;
    return unescaped(line, why);
}

std::string keepFileText(const KeepList& paths) {
    std::string text(kHeader);
    for (const std::string& p : paths) text += escapedPath(p) + "\n";
    return text;
}

KeepFile parseKeepFile(std::string_view text, const std::string& home) {
    KeepFile file;
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    std::unordered_set<std::string> seen(lines);
    eachLine(text, [&](std::string_view line, size_t number, std::string_view) {
        Meaning m = meaning(line, number, home);
        if (!m.why.empty()) file.notUnderstood.push_back({number, std::string(line), std::move(m.why)});
        for (std::optional<std::string>* path : {&m.path, &m.literal}) {
            if (*path && seen.insert(**path).second) file.paths.push_back(std::move(**path));
        }
    });
    return file;
}

KeepFile readKeepFile(const fs::path& file, const std::string& home) {
    const platform::ConfigText read = platform::readConfigFile(file, kKeepFileLimit);
    // A link whose list is gone is not an empty list: what it kept would go with the next clean.
    struct stat st {};
    if (read.fault == platform::ConfigFault::missing && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return {{}, {}, file.string() + ": a link to nothing"};
    if (read.fault == platform::ConfigFault::missing) return {};
    if (!read.ok()) return {{}, {}, faultText(file, read)};
    return parseKeepFile(read.text, home);
}

KeepChange changeKeepFile(const fs::path& file, const std::vector<std::string>& keep,
                          const std::vector<std::string>& forget, const std::string& home) {
    KeepChange change;
    change.error = rewrite(file, [&](const std::string& current) -> std::optional<std::string> {
        const std::unordered_set<std::string> dropped(forget.begin(), forget.end());
        std::unordered_set<std::string> listed, found;
        std::string text;
        text.reserve(current.size() + keep.size() * 64);
        // Every line but those naming a released path stays as it was, lines not understood included.
        eachLine(current, [&](std::string_view line, size_t number, std::string_view whole) {
            const Meaning m = meaning(line, number, home);
            if ((m.path && dropped.contains(*m.path)) || (m.literal && dropped.contains(*m.literal))) {
                for (const std::optional<std::string>* path : {&m.path, &m.literal})
                    if (*path) found.insert(**path);
                return;
            }
            for (const std::optional<std::string>* path : {&m.path, &m.literal})
                if (*path) listed.insert(**path);
            text.append(whole);
        });
        for (const std::string& p : forget)
            if (!found.contains(p)) change.notKept.push_back(p);
        if (!change.notKept.empty()) return std::nullopt;
        if (current.empty()) text = kHeader;
        if (!text.empty() && !text.ends_with('\n')) text += '\n';
        bool added = false;
        for (const std::string& p : keep)
            if (listed.insert(p).second) {
                text += escapedPath(p) + "\n";
                added = true;
            }
        if (!added && found.empty()) return std::nullopt;
        return text;
    });
    return change;
}

std::optional<std::string> writeKeepList(const fs::path& file, const KeepList& paths) {
    std::string error = rewrite(file, [&](const std::string&) { return keepFileText(paths); });
    return error.empty() ? std::nullopt : std::optional(std::move(error));
}

KeepList withKeepFileFolder(KeepList kept, const fs::path& file, const fs::path& home) {
    const auto add = [&](const fs::path& p) {
        if (!p.is_absolute()) return;
        std::string path = NormalPath(p).text();
        if (std::find(kept.begin(), kept.end(), path) == kept.end()) kept.push_back(std::move(path));
    };
    std::error_code ec;
    const fs::path realHome = home.empty() ? fs::path() : fs::weakly_canonical(home, ec);
    if (ec) return kept;
    // A folder holding the whole home would keep everything: then only the file itself is kept.
    const auto holdsHome = [&](const fs::path& f) {
        return !home.empty() && (NormalPath(home).isWithin(NormalPath(f)) ||
                                 NormalPath(realHome).isWithin(NormalPath(f)));
    };
    const fs::path folder = holdsHome(file.parent_path()) ? file : file.parent_path();
    add(folder);
    const fs::path real = fs::weakly_canonical(folder, ec);
    if (ec) return kept;
    add(holdsHome(real) ? fs::weakly_canonical(file, ec) : real);
    if (ec) return kept;
    // The file itself may be a link to a list lying elsewhere.
    const fs::path realFile = fs::weakly_canonical(file, ec);
    if (ec) return kept;
    add(realFile);
    // The categories name their places below the home as given, which may itself be a link.
    if (realHome.empty()) return kept;
    for (const fs::path& p : {real, realFile}) {
        const fs::path relative = p.lexically_relative(realHome);
        if (!relative.empty() && *relative.begin() != "..") add(home / relative);
    }
    return kept;
}

bool isKept(const KeepList& kept, std::string_view path) {
    for (const std::string& k : kept)
        if (isWithin(path, k)) return true;
    return false;
}

}  // namespace vastrel
