// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "catalogue/category_record.h"

namespace vastrel::test {

namespace {
// The message text comes from errno as it stands when this runs, so call it straight after the
// system call it judges.
void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}
}  // namespace

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and path_
    // is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "vastrel-test-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    path_ = pattern;
    // Tests that drop to another user must be able to enter the fixture.
    ::chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give folders made unreadable by a test their permissions back first.
    std::string command = "chmod -R u+rwx '" + path_.string() + "' 2>/dev/null; rm -rf '" + path_.string() + "'";
    // The status is that of rm, because ";" drops chmod's. remove_all is the second try, and
    // reports errors through ec so that the destructor does not throw on them.
    if (std::system(command.c_str()) != 0) fs::remove_all(path_, ec);
}

void writeFile(const fs::path& file, std::size_t bytes) {
    fs::create_directories(file.parent_path());
    FILE* f = std::fopen(file.c_str(), "wb");
    check(f != nullptr, "open " + file.string());
    std::vector<char> data(bytes, 'x');
    // With zero bytes nothing is written: opening with "wb" has already created the file or
    // emptied an old one.
    if (bytes > 0) std::fwrite(data.data(), 1, bytes, f);
    std::fclose(f);
}

std::string writeScript(const fs::path& file, const std::string& body, unsigned mode) {
    fs::create_directories(file.parent_path());
    {
        // The inner block closes the stream, so the whole script is on file before its path is
        // handed out to be run.
        std::ofstream out(file);
        out << "#!/bin/sh\n" << body;
    }
    check(::chmod(file.c_str(), mode) == 0, "chmod " + file.string());
    return file.string();
}

void makeFolder(const fs::path& folder) { fs::create_directories(folder); }

void makeLink(const fs::path& target, const fs::path& link) {
    fs::create_directories(link.parent_path());
    // The target is stored as given and need not exist; a relative one is resolved from the link's
    // own folder.
    check(::symlink(target.c_str(), link.c_str()) == 0, "symlink " + link.string());
}

void buildTree(const fs::path& root, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string op, a, b;
        in >> op >> a >> b;
        // Plus signs become spaces only after the line is split, so "f My+Docs/x 10" stays three
        // words and makes "My Docs/x" with 10 bytes.
        for (std::string* s : {&a, &b})
            for (char& ch : *s)
                if (ch == '+') ch = ' ';
        if (op == "f") {
            writeFile(root / a, b.empty() ? 0 : std::stoul(b));
        } else if (op == "d") {
            makeFolder(root / a);
        } else if (op == "l") {
            // The target is not placed below root, so a line can describe a relative, dangling or
            // outside link.
            makeLink(a, root / b);
        } else if (op == "h") {
            makeFolder((root / b).parent_path());
            // Unlike "l", both names lie below root, and the first must already exist, so its line
            // has to come earlier.
            check(::link((root / a).c_str(), (root / b).c_str()) == 0, "link " + b);
        } else if (op == "p") {
            makeFolder((root / a).parent_path());
            check(::mkfifo((root / a).c_str(), 0644) == 0, "mkfifo " + a);
        } else {
            throw std::runtime_error("bad tree line: " + line);
        }
    }
}

std::vector<fs::path> under(const fs::path& root, const std::vector<std::string>& relative) {
    std::vector<fs::path> paths;
    // Joined as text because root / r would discard root if r began with a slash.
    for (const std::string& r : relative) paths.push_back(root.string() + "/" + r);
    return paths;
}

std::vector<std::string> relativePaths(const fs::path& root, const std::vector<fs::path>& paths) {
    std::vector<std::string> relative;
    // The closing slash keeps a sibling out: with root /tmp/a, the path /tmp/ab/x is marked
    // outside. So is root itself.
    const std::string prefix = root.string() + "/";
    for (const fs::path& p : paths)
        relative.push_back(p.string().starts_with(prefix) ? p.string().substr(prefix.size())
                                                          : "(outside) " + p.string());
    return relative;
}

std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    // Folders wait on this list instead of being visited by recursion. Links are recorded but
    // never added to it, so a link back to a parent cannot cause a loop.
    std::vector<fs::path> pending{root};
    while (!pending.empty()) {
        const fs::path folder = pending.back();
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(folder, ec), end;
        if (ec) {
            // Replaces the "d" that the parent's listing stored for this folder. If root itself
            // cannot be read, the key is ".".
            entries[folder.lexically_relative(root).string()] = "d?";
            continue;
        }
        for (; it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            const std::string rel = p.lexically_relative(root).string();
            const fs::file_status st = fs::symlink_status(p);
            if (fs::is_symlink(st)) {
                entries[rel] = "l>" + fs::read_symlink(p).string();
            } else if (fs::is_directory(st)) {
                entries[rel] = "d";
                pending.push_back(p);
            } else if (fs::is_regular_file(st)) {
                std::ifstream in(p, std::ios::binary);
                std::ostringstream content;
                content << in.rdbuf();
                entries[rel] = "f:" + content.str();
            } else {
                entries[rel] = "p";
            }
        }
    }
    return entries;
}

std::int64_t allocated(const fs::path& entry) {
    struct stat st;
    check(::lstat(entry.c_str(), &st) == 0, "lstat " + entry.string());
    // st_blocks counts units of 512 bytes whatever the file system's block size, so 8 blocks give
    // 4096 bytes.
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

void makeDeepTree(const fs::path& root, int depth, int fileEvery, std::size_t fileBytes) {
    fs::create_directories(root);
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    check(fd >= 0, "open " + root.string());
    const std::vector<char> data(fileBytes, 'x');
    for (int level = 1; level <= depth; ++level) {
        check(::mkdirat(fd, "d", 0755) == 0, "mkdirat");
        int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        check(next >= 0, "openat");
        ::close(fd);
        // Only the deepest folder stays open, so the depth does not use up descriptors either.
        fd = next;
        // Levels count from 1: depth 5 with fileEvery 2 puts files at levels 2 and 4. Zero means
        // no files, and is tested first because it cannot be a divisor.
        if (fileEvery > 0 && level % fileEvery == 0) {
            int f = ::openat(fd, "f", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            check(f >= 0, "create");
            if (!data.empty()) check(::write(f, data.data(), data.size()) == ssize_t(data.size()), "write");
            ::close(f);
        }
    }
    ::close(fd);
}

bool canSwitchUser() { return ::geteuid() == 0; }

namespace {
// The child sends the job's string through a pipe and reports success by exit code 0; the parent
// collects the string, reaps the child and throws on any other ending.
std::string forked(const std::function<std::string()>& job, bool asNobody) {
    int channel[2];
    check(::pipe(channel) == 0, "pipe");
    // Text still buffered would be copied into the child, where a flush during the job could print
    // it a second time.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        ::close(channel[0]);
        // Groups go before the user: once setuid has given up root, the process may no longer
        // change them.
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string result = job();
        const char* p = result.data();
        // write may take only part of the data, so the loop moves on by what was accepted.
        for (size_t left = result.size(); left > 0;) {
            ssize_t n = ::write(channel[1], p, left);
            if (n <= 0) ::_exit(4);
            p += n;
            left -= size_t(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reads to the end before waiting for the child. A result larger than the pipe's buffer would
    // otherwise block the child in write while the parent sat in waitpid.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The number in the message is the raw wait status, so exit code 3 shows as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("forked child failed with status " + std::to_string(status));
    return result;
}
}  // namespace

std::string runInChild(const std::function<std::string()>& job) { return forked(job, false); }
std::string runAsNobody(const std::function<std::string()>& job) { return forked(job, true); }

HeldLock::HeldLock(const fs::path& file, Kind kind) {
    if (!fs::exists(file)) writeFile(file);
    fd_ = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    check(fd_ >= 0, "open " + file.string());
    if (kind == Kind::flock) {
        // LOCK_NB makes a lock that is already held elsewhere fail at once instead of hanging the
        // test.
        check(::flock(fd_, LOCK_EX | LOCK_NB) == 0, "flock " + file.string());
        return;
    }
    // Zeroed start and length cover the whole file, and F_OFD_SETLK requires l_pid to be zero.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    check(::fcntl(fd_, F_OFD_SETLK, &lock) == 0, "lock " + file.string());
}

HeldLock::~HeldLock() {
    // Closing the descriptor releases either kind of lock, provided no forked child still shares
    // it.
    if (fd_ >= 0) ::close(fd_);
}

BusyProcess::BusyProcess(const std::string& name, const fs::path& folder, const fs::path& file, Lock lock) {
    if (!file.empty() && !fs::exists(file)) writeFile(file);
    // The child sends one byte through this pipe once it is in its folder and holds its lock, so a
    // finished constructor means the process is ready to be looked at.
    int ready[2];
    check(::pipe2(ready, O_CLOEXEC) == 0, "pipe");
    pid_ = ::fork();
    check(pid_ >= 0, "fork");
    if (pid_ == 0) {
        // Only calls safe after fork in a process with threads.
        ::prctl(PR_SET_NAME, name.c_str());
        bool ok = ::chdir(folder.c_str()) == 0;
        if (ok && !file.empty()) {
            // Left open on purpose: the descriptor has to last as long as the child.
            const int fd = ::open(file.c_str(), O_RDWR);
            struct flock l {};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            // The lock is taken in the child because F_SETLK locks belong to a process and are not
            // inherited through fork. Lock::none passes both tests without locking.
            ok = fd >= 0 && (lock != Lock::flock || ::flock(fd, LOCK_EX | LOCK_NB) == 0) &&
                 (lock != Lock::fcntl || ::fcntl(fd, F_SETLK, &l) == 0);
        }
        const char byte = ok ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1 || !ok) ::_exit(1);
        // pause returns after a handled signal, hence the loop; the destructor's SIGKILL ends it.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // If the child dies before writing, read returns 0 at the end of the pipe, which also counts
    // as not started.
    const bool started = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
    ::close(ready[0]);
    // A constructor that throws does not get its destructor run, so the child is killed and reaped
    // here first.
    if (!started) this->~BusyProcess();
    check(started, "busy process in " + folder.string());
}

BusyProcess::~BusyProcess() {
    // kill with 0 or -1 would signal a whole process group or every process this user may signal.
    // Setting pid_ to -1 below makes a second call do nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void setAge(const fs::path& entry, std::chrono::hours age) {
    const auto when = std::chrono::system_clock::now() - age;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    // Splits the nanoseconds into whole seconds and the rest: 1'500'000'000 becomes 1 s and
    // 500'000'000 ns.
    const timespec time{ns / 1'000'000'000, ns % 1'000'000'000};
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << entry;
}

std::int64_t duBytes(const fs::path& folder) {
    // stoll stops at the tab after the figure, so "4096", a tab and the path give 4096. If du
    // prints nothing it throws.
    return std::stoll(shellOutput("du -sB1 '" + folder.string() + "'"));
}

std::string shellOutput(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    check(pipe != nullptr, "popen");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

int openDescriptorCount() {
    int count = 0;
    // The iterator's own descriptor is counted too, so compare two counts rather than rely on one.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

CleanCategory likeRecord(CleanCategory category) {
    // Only these three fields are overwritten; without a record the category comes back as it was.
    if (const CategoryRecord* record = recordOf(category.id)) {
        category.ageRule = record->ageRule;
        category.panel = record->panel;
        category.needsSimulator = record->needsSimulator;
    }
    return category;
}

DeepCleanFolders deepFoldersIn(const fs::path& root, uid_t user) {
    makeFolder(root / "tmp");
    return DeepCleanFolders{
        .userTempFolder = root / "tmp",
        .systemCaches = root / "Library/Caches",
        .systemLogs = root / "Library/Logs",
        .logFolder = root / "var/log",
        .packageArchives = root / "var/cache/apt/archives",
        .volumeFolders = {root / "media", root / "run/media"},
        .mountTable = root / "mountinfo",
        .tmutil = (root / "tmutil").string(),
        .startupVolume = root,
        .systemRoot = root,
        .user = user,
    };
}

}  // namespace vastrel::test
