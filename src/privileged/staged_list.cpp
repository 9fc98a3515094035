// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/staged_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vastrel {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A new file holding `bytes`, or no file at all.
bool writeNew(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// 36 random hexadecimal digits, as long as a UUID's text: no list staged before is taken for this one.
std::string randomName() {
    unsigned char bytes[18];
    if (::getentropy(bytes, sizeof bytes) != 0) return {};
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string name;
    for (const unsigned char b : bytes) name += {digits[b >> 4], digits[b & 0xF]};
    return name;
}

}  // namespace

StagedList::StagedList(const fs::path& folder, const std::vector<std::string>& paths) {
    std::string made = (folder / "vastrel-XXXXXX").native();
    if (::mkdtemp(made.data()) == nullptr) return;  // made with mode 0700
    folder_ = made;
    const std::string name = randomName();
    if (name.empty()) return;
    path_ = folder_ / ("vastrel-" + name + ".list");
    for (const std::string& p : paths) bytes_.append(p).push_back('\0');
    written_ = writeNew(path_, bytes_);
}

StagedList::~StagedList() {
    if (written_) ::unlink(path_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
}

}  // namespace vastrel
