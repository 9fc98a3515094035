// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/age_rule.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include "engine/cmake_build_tree.h"
#include "engine/errors.h"
#include "engine/tree_walk.h"
#include "platform/directory.h"
#include "platform/path.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

// Looks through a project for anything touched at or after the cutoff. Once something is, or the
// search must give up, it enters no more folders: the project counts as touched.
class ProjectSearch final : public TreeVisitor {
public:
    ProjectSearch(const std::vector<std::string>& skip, std::time_t cutoff)
        : skip_(skip.begin(), skip.end()), cutoff_(cutoff) {}

    // A folder is checked before it is entered, so a fresh time on the folder itself ends the
    // search without listing it. Skipped folders return before the check and use up none of the
    // budget.
    bool enterDirectory(int parent, std::string_view parentPath, const std::string& name) override {
        if (touched || skipped(parentPath, name)) return false;
        check(parent, name);
        return !touched;
    }
    void visitEntry(int parent, std::string_view parentPath, const std::string& name,
                    const platform::EntryStat*) override {
        if (!touched && !skipped(parentPath, name)) check(parent, name);
    }
    // What cannot be looked through may hold a recent edit.
    void leaveDirectory(int, std::string_view, const std::string&, Listing listing,
                        const platform::EntryStat* self) override {
        if (listing == Listing::incomplete || self == nullptr) touched = true;
    }
    void otherMount(int, std::string_view, const std::string&) override { touched = true; }

    bool touched = false;

private:
    // The comparison is of plain text, so it holds only while the skip list and the walk's
    // starting path are both written in NormalPath's form.
    bool skipped(std::string_view parentPath, const std::string& name) const {
        return !skip_.empty() && skip_.contains(joinedPath(std::string(parentPath), name));
    }
    void check(int parent, const std::string& name) {
        struct stat st;
        // The budget starts at 20000, so 20000 entries are examined and the next one takes it to
        // -1, which marks the project touched. An entry that vanished since it was listed is no
        // sign of an edit, but any other failure is. A time equal to the cutoff counts as touched.
        if (--budget_ < 0)
            touched = true;
        else if (!platform::statAt(parent, name.c_str(), st))
            touched = touched || lastError() != std::errc::no_such_file_or_directory;  // gone, or not searchable
        else if (lastTouched(st) >= cutoff_)
            touched = true;
    }

    std::unordered_set<std::string> skip_;
    std::time_t cutoff_;
    int budget_ = kProjectEntryBudget;
};

}  // namespace

// A file unpacked today with a modification time from years ago still gives today, through its
// status-change time.
std::time_t lastTouched(const struct stat& st) { return std::max(st.st_mtime, st.st_ctime); }

bool untouchedSince(const fs::path& project, const std::vector<std::string>& skip, std::time_t cutoff,
                    const Anchors& anchors, const fs::path& base) {
    Reached reached = anchors.open(project, base);
    if (!reached.fd.valid()) return false;
    ProjectSearch search(skip, cutoff);
    // Both halves are needed: the walk's own result, and the flag the visitor sets when it cuts
    // the search short.
    return !walkTree(std::move(reached.fd), NormalPath(project).text(), search) && !search.touched;
}

namespace {

// The project a build folder belongs to: the folder holding it, or for a CMake build tree further
// down (out/build/x), the project its cache names.
std::string projectOf(const fs::path& buildFolder, const Anchors& anchors, const fs::path& base) {
    const Reached reached = anchors.open(buildFolder, base);
    // With no base, a project anywhere is accepted; otherwise a cache naming one outside the base
    // is ignored and the parent folder is used. For out/build/x in /home/u/app, a cache naming
    // /home/u/app gives that folder; without a usable cache the answer is /home/u/app/out/build.
    const std::string within = base.empty() ? "/" : NormalPath(base).text();
    if (reached.fd.valid())
        if (std::optional<NormalPath> project = cmakeProjectHolding(reached.fd.get(), NormalPath(buildFolder), within))
            return project->text();
    return NormalPath(buildFolder.parent_path()).text();
}

}  // namespace

Finder buildFoldersUntouchedSince(Finder find, std::time_t cutoff, const fs::path& base) {
    return [find = std::move(find), cutoff, base] {
        std::vector<fs::path> found = find();
        // A project holding several build folders is searched once, without any of them.
        std::vector<std::string> all;
        for (const fs::path& f : found) all.push_back(NormalPath(f).text());
        const Anchors anchors;
        std::map<std::string, bool> untouched;
        std::vector<std::string> projects;
        for (const fs::path& f : found) {
            // Entry i of projects belongs to entry i of found, which the last loop relies on. The
            // reference is good only until the next emplace_back, which may move the strings.
            const std::string& project = projects.emplace_back(projectOf(f, anchors, base));
            if (!untouched.contains(project)) untouched[project] = untouchedSince(project, all, cutoff, anchors, base);
        }
        std::vector<fs::path> kept;
        for (size_t i = 0; i < found.size(); ++i)
            if (untouched[projects[i]]) kept.push_back(found[i]);
        return kept;
    };
}

Finder itemsModifiedBefore(Finder find, std::time_t cutoff, const fs::path& base) {
    return [find = std::move(find), cutoff, base] {
        std::vector<fs::path> found = find();
        const Anchors anchors;
        std::erase_if(found, [&](const fs::path& f) {
            // The holding folder is opened rather than the item, since open refuses links and an
            // item may be one.
            const Reached holder = anchors.open(f.parent_path(), base);
            struct stat st;
            // The order matters: st is filled only once statAt succeeds. An item that cannot be
            // reached or examined is dropped from the result, as is one touched exactly at the
            // cutoff.
            return !holder.fd.valid() || !platform::statAt(holder.fd.get(), f.filename().c_str(), st) ||
                   lastTouched(st) >= cutoff;
        });
        return found;
    };
}

}  // namespace vastrel::Scanner
