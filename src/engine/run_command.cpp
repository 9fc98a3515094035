// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/directory.h"

extern char** environ;

namespace vastrel::Scanner {

namespace {

using platform::FileDescriptor;

// Lock-free, so a signal handler may set it.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// How long a run waits between looks at stopRequested, and how long a stopped tool has to end.
constexpr std::chrono::milliseconds kStopCheck{100};
constexpr std::chrono::seconds kTermGrace{1};

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

void check(int error, const char* what) {
    if (error != 0) fail(error, what);
}

// A pipe end below 3 (made while a standard stream of ours is closed) would be taken for that stream by
// anything else in this process, and dup2 onto itself would keep its close-on-exec flag in the child.
FileDescriptor aboveStandardStreams(FileDescriptor fd) {
    if (fd.get() > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) fail(errno, "fcntl");
    return FileDescriptor(moved);
}

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

// Close-on-exec from the start, so a child started at the same moment by another thread never holds
// our write end (which would keep us waiting for an end of file until that child exits).
Pipe makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail(errno, "pipe2");
    Pipe pipe{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
    pipe.read = aboveStandardStreams(std::move(pipe.read));
    pipe.write = aboveStandardStreams(std::move(pipe.write));
    return pipe;
}

struct FileActions {
    posix_spawn_file_actions_t value;
    FileActions() { check(::posix_spawn_file_actions_init(&value), "posix_spawn_file_actions_init"); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&value); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

struct Attributes {
    posix_spawnattr_t value;
    Attributes() { check(::posix_spawnattr_init(&value), "posix_spawnattr_init"); }
    ~Attributes() { ::posix_spawnattr_destroy(&value); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

int waitForExit(pid_t pid) {
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Someone else reaped it (SIGCHLD ignored process-wide): the status is lost, report a failure.
    if (done < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention, so a killed child is never mistaken for success.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Kills and reaps a started child when collecting its output fails, so no zombie stays behind.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) {}
    ~ChildGuard() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitForExit(pid_);
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    int wait() { return waitForExit(std::exchange(pid_, 0)); }

private:
    pid_t pid_;
};

// Why a run stopped reading before the child closed its pipes.
enum class Cut { none, timedOut, stopped };

using Clock = std::chrono::steady_clock;

// When a run must end: its deadline (none for an unlimited run), or a stop asked for.
struct Ending {
    std::optional<Clock::time_point> deadline;

    // Why the run must end now, and otherwise how long it may wait before looking again.
    Cut now(std::chrono::milliseconds& wait) const {
        if (stopRequested.load()) return Cut::stopped;
        wait = kStopCheck;
        if (!deadline) return Cut::none;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
        if (left.count() <= 0) return Cut::timedOut;
        wait = std::min(wait, left);
        return Cut::none;
    }
};

// Whether the child has exited, without reaping it: its id stays ours until it is waited for.
bool exited(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// Reads both pipes as data arrives, so a child filling one pipe while we wait on the other never stalls.
// Stops early when the run must end.
Cut drain(int outFd, int errFd, std::string& out, std::string& err, const Ending& ending) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    char buffer[64 * 1024];
    for (int open = 2; open > 0;) {
        std::chrono::milliseconds wait{};
        if (const Cut cut = ending.now(wait); cut != Cut::none) return cut;
        const int ready = ::poll(fds, 2, static_cast<int>(wait.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail(errno, "poll");
        }
        if (ready == 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                fds[i].fd = -1;  // a negative descriptor makes poll skip the entry
                --open;
            }
        }
    }
    return Cut::none;
}

// A child that closed its pipes may still run: it is waited for under the same ending.
Cut awaitExit(pid_t pid, const Ending& ending) {
    // Most children are gone at once: the first looks come quickly.
    using std::chrono::microseconds;
    for (microseconds pause{100}; !exited(pid); pause = std::min<microseconds>(pause * 2, kStopCheck / 10)) {
        std::chrono::milliseconds wait{};
        if (const Cut cut = ending.now(wait); cut != Cut::none) return cut;
        std::this_thread::sleep_for(std::min<std::chrono::microseconds>(wait, pause));
    }
    return Cut::none;
}

// Asks the child (with its group, when it leads one) to end, and kills what is left a second later.
// The child is not reaped here, so its id cannot be taken by another process meanwhile.
void terminate(pid_t pid, bool group) {
    const pid_t target = group ? -pid : pid;
    ::kill(target, SIGTERM);
    const auto deadline = Clock::now() + kTermGrace;
    while (Clock::now() < deadline && !exited(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Whatever the group still holds goes now, the child too if it ignored the request.
    ::kill(target, SIGKILL);
}

}  // namespace

CommandResult runCommand(const std::string& path, const std::vector<std::string>& arguments) {
    return runCommand(path, arguments, std::chrono::milliseconds{0});
}

CommandResult runCommand(const std::string& path, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit) {
    const bool limited = limit.count() > 0;
    Pipe out = makePipe();
    Pipe err = makePipe();

    FileActions actions;
    // With nothing to inherit, the child gets an empty input rather than a free descriptor 0 that its
    // first open() would take.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF)
        check(::posix_spawn_file_actions_addopen(&actions.value, STDIN_FILENO, "/dev/null", O_RDONLY, 0), "addopen");
    check(::posix_spawn_file_actions_adddup2(&actions.value, out.write.get(), STDOUT_FILENO), "adddup2");
    check(::posix_spawn_file_actions_adddup2(&actions.value, err.write.get(), STDERR_FILENO), "adddup2");
    // Only the three standard streams reach the child, whatever the rest of the process left inheritable.
    check(::posix_spawn_file_actions_addclosefrom_np(&actions.value, STDERR_FILENO + 1), "addclosefrom");

    // The calling thread's blocked signals and an ignored SIGPIPE are this process's business, not the tool's.
    Attributes attributes;
    sigset_t none, pipeSignal;
    sigemptyset(&none);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    check(::posix_spawnattr_setsigmask(&attributes.value, &none), "setsigmask");
    check(::posix_spawnattr_setsigdefault(&attributes.value, &pipeSignal), "setsigdefault");
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A limited child leads its own process group, so whatever it started goes with it when time runs out.
    if (limited) {
        flags |= POSIX_SPAWN_SETPGROUP;
        check(::posix_spawnattr_setpgroup(&attributes.value, 0), "setpgroup");
    }
    check(::posix_spawnattr_setflags(&attributes.value, flags), "setflags");

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // A tool asked to stop before it starts is never started: it might ask for a password first.
    if (stopRequested.load()) return {128 + SIGTERM, {}, {}, false, true};

    // glibc's posix_spawn reports a failed exec as its result and has reaped that child already.
    pid_t pid = 0;
    if (int error = ::posix_spawn(&pid, path.c_str(), &actions.value, &attributes.value, argv.data(), environ))
        fail(error, "cannot start " + path);
    ChildGuard child(pid);
    out.write.reset();
    err.write.reset();

    std::string output, errorOutput;
    const Ending ending{limited ? std::optional(Clock::now() + limit) : std::nullopt};
    Cut cut = drain(out.read.get(), err.read.get(), output, errorOutput, ending);
    if (cut == Cut::none) cut = awaitExit(pid, ending);
    if (cut != Cut::none) terminate(pid, limited);
    const int status = child.wait();
    return {status, toValidUTF8(output), toValidUTF8(errorOutput), cut == Cut::timedOut, cut == Cut::stopped};
}

void stopToolRuns() { stopRequested.store(true); }

void allowToolRuns() { stopRequested.store(false); }

std::string toValidUTF8(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The second byte's range is what rules out overlong forms, surrogates and values past U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // A sequence cut short is replaced as one; the byte that cut it starts afresh.
        size_t taken = 1;
        while (taken < length && i + taken < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            if (next < low || next > high) break;
            low = 0x80;
            high = 0xBF;
            ++taken;
        }
        if (taken == length)
            text.append(bytes.substr(i, taken));
        else
            text.append(kReplacement);
        i += taken;
    }
    return text;
}

std::optional<CommandResult> runCommandIfStarted(const std::string& path, const std::vector<std::string>& arguments,
                                                 std::chrono::milliseconds limit) {
    try {
        return runCommand(path, arguments, limit);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace vastrel::Scanner
