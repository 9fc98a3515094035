// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/category.h"
#include "privileged/deep_clean.h"

namespace vastrel::test {

namespace fs = std::filesystem;

// A fresh folder per test, removed with everything in it afterwards (however deep).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view relative) const { return path_ / relative; }

private:
    fs::path path_;
};

// Creates the file (and its parent folders) holding `bytes` bytes of data.
void writeFile(const fs::path& file, std::size_t bytes = 0);
void makeFolder(const fs::path& folder);
void makeLink(const fs::path& target, const fs::path& link);

// Builds a tree described in lines, relative to `root`: "f PATH SIZE" file, "d PATH" folder,
// "l TARGET PATH" symbolic link, "h EXISTING PATH" hard link, "p PATH" named pipe. "+" in PATH
// stands for a space. Throws on a malformed line or a failed step.
void buildTree(const fs::path& root, const std::vector<std::string>& lines);

// `root`/r for each relative path r, in order.
std::vector<fs::path> under(const fs::path& root, const std::vector<std::string>& relative);

// Each path relative to `root`, so failures read like the tables that describe fixtures; a path
// outside `root` is shown whole, marked "(outside)".
std::vector<std::string> relativePaths(const fs::path& root, const std::vector<fs::path>& paths);

// Everything below `root` without following links, by relative path: "d" for a folder,
// "l>TARGET" for a link, "f:" + contents for a file, "p" for anything else. Unreadable folders
// show as "d?". Compare two snapshots to prove that nothing changed by content.
std::map<std::string, std::string> snapshot(const fs::path& root);

// Allocated size of one entry, without following a link.
std::int64_t allocated(const fs::path& entry);

// Builds `depth` nested folders named "d" below `root` (relative to descriptors, so the depth is
// not limited by the path length) and puts a file "f" of `fileBytes` bytes at every `fileEvery`-th level.
void makeDeepTree(const fs::path& root, int depth, int fileEvery, std::size_t fileBytes);

// Runs `job` in a forked child and returns what it returned; for tests that change process limits.
std::string runInChild(const std::function<std::string()>& job);

// Runs `job` in a forked child as user and group nobody (65534) and returns what it returned.
// Root reads everything, so unreadable folders only mean something to an ordinary user.
std::string runAsNobody(const std::function<std::string()>& job);
bool canSwitchUser();

// Holds a lock on `file` (made when missing) as a tool holds its lock file, until destroyed: an
// fcntl write lock on an open file description of its own (so a probe from this process sees
// another holder), or a flock lock.
class HeldLock {
public:
    enum class Kind { fcntl, flock };
    explicit HeldLock(const fs::path& file, Kind kind = Kind::fcntl);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_ = -1;
};

// Another process, named `name` as a tool is, that works in `folder` (its working folder) and
// keeps `file` open (made when missing) with a lock of `lock` on it, until destroyed: the user's own
// running tool, as /proc shows it.
class BusyProcess {
public:
    enum class Lock { none, fcntl, flock };
    BusyProcess(const std::string& name, const fs::path& folder, const fs::path& file = {}, Lock lock = Lock::none);
    ~BusyProcess();
    BusyProcess(const BusyProcess&) = delete;
    BusyProcess& operator=(const BusyProcess&) = delete;
    int pid() const { return pid_; }

private:
    int pid_ = -1;
};

// A shell script at `file` running `body` (after the interpreter line), with `mode`; returns its path.
// Tests stand in for outside tools with these.
std::string writeScript(const fs::path& file, const std::string& body, unsigned mode = 0755);

// Sets the entry's own modification time (a link's, not its target's) to `age` ago.
void setAge(const fs::path& entry, std::chrono::hours age);

// Stands in for the administrator runner: records each command and gives the chosen answer.
struct RecordingAdmin {
    std::optional<AdminResult> answer = AdminResult{std::string(), false};  // none: run the command as this user
    std::vector<std::string> commands;
    AdminRunner runner() {
        return [this](const std::string& command) {
            commands.push_back(command);
            return answer ? *answer : pkexecRunner("/usr/bin/env")(command);
        };
    }
};

// Runs a shell command and returns its standard output.
std::string shellOutput(const std::string& command);

// What `du -sB1` says the folder takes: the figure a clean's gain is checked against.
std::int64_t duBytes(const fs::path& folder);

// The folders outside the home, all inside `root` (its "tmp" is made, since delete lists are staged
// there); the tool and the mount table exist only when a test writes them.
DeepCleanFolders deepFoldersIn(const fs::path& root, uid_t user);

// `category` with the age rule, panel and tool of the catalogue's record of the same id, if there is one:
// a stand-in behaves like that record in the window.
CleanCategory likeRecord(CleanCategory category);

// Open descriptors of this process.
int openDescriptorCount();

}  // namespace vastrel::test
