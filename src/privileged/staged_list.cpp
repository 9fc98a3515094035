#include "privileged/staged_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/delete.h"
#include "model/results.h"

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

// Writes `bytes` to a new file beside `path` and moves it into place, so the list is whole or absent.
bool writeAtomically(const fs::path& path, const std::string& bytes) {
    std::string temporary = path.native() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // created with mode 0600
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    if (::close(fd) != 0 || !ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

StagedList::StagedList(const fs::path& folder, const std::vector<std::string>& paths)
    : path_(folder / ("vastrel-" + newUUID() + ".list")) {
    std::string bytes;
    for (const std::string& p : paths) bytes.append(p).push_back('\0');
    written_ = writeAtomically(path_, bytes);
}

StagedList::~StagedList() {
    try {
        Scanner::removeItem(path_);
    } catch (const fs::filesystem_error&) {
        // Never written, or already gone.
    }
}

}  // namespace vastrel
