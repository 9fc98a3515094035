#include "engine/keep_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/paths.h"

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
    "# \\\\ is a backslash, \\n a line break, \\xHH any other byte that is not printable UTF-8.\n";

}  // namespace

std::string escapedPath(std::string_view path) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        const size_t length = utf8Length(path, i);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (length == 0 || c < 0x20 || c == 0x7F) {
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
    std::string path;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            path += line[i];
            continue;
        }
        if (i + 1 >= line.size()) return std::nullopt;
        const char next = line[++i];
        if (next == '\\') {
            path += '\\';
        } else if (next == 'n') {
            path += '\n';
        } else if (next == 'x' && i + 2 < line.size() && hexValue(line[i + 1]) >= 0 && hexValue(line[i + 2]) >= 0) {
            path += char(hexValue(line[i + 1]) * 16 + hexValue(line[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    // Only an absolute path without a NUL, as the file system could name it, and standardised.
    if (!path.starts_with('/') || path.find('\0') != std::string::npos) return std::nullopt;
    return standardizedPath(path);
}

std::string keepFileText(const KeepList& paths) {
    std::string text(kHeader);
    for (const std::string& p : paths) text += escapedPath(p) + "\n";
    return text;
}

KeepList parseKeepFile(std::string_view text) {
    KeepList paths;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);  // a file edited on another system
        if (line.empty() || line.starts_with('#')) continue;
        std::optional<std::string> path = unescapedPath(line);
        if (path && std::find(paths.begin(), paths.end(), *path) == paths.end()) paths.push_back(std::move(*path));
    }
    return paths;
}

KeepList readKeepList(const fs::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error && errno != ENOENT) *error = file.string() + ": " + std::strerror(errno);
        return {};
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && error) *error = file.string() + ": " + std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return parseKeepFile(text);
}

std::optional<std::string> writeKeepList(const fs::path& file, const KeepList& paths) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return file.parent_path().string() + ": " + ec.message();
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return file.parent_path().string() + ": " + std::strerror(errno);
    const std::string text = keepFileText(paths);
    const auto failed = [&](const std::string& what) -> std::optional<std::string> {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return what + ": " + std::strerror(error);
    };
    for (size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(temporary);
        written += size_t(n);
    }
    // The text is on disk before the name points at it, so a crash leaves the old list or the new one.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) return failed(temporary);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return failed(file.string());
    ::close(fd);
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

bool isKept(const KeepList& kept, std::string_view path) {
    for (const std::string& k : kept)
        if (path == k || (path.starts_with(k) && (k == "/" || path[k.size()] == '/'))) return true;
    return false;
}

}  // namespace vastrel
