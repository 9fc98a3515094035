// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/anchors.h"
#include "engine/removal_progress.h"
#include "engine/remove_tree.h"
#include "engine/root_paths.h"
#include "model/results.h"
#include "platform/directory.h"

namespace vastrel {

// Items reached from roots opened once, each from its anchor (the home or "/") without passing a
// link: an item is placed under the longest root that holds it and reached from there, component
// by component, never through a link and never out of that root, and it must still be the file
// seen when it was planned. Listing and removal use the same open folders, so neither a folder nor
// an ancestor swapped for a link meanwhile can send a removal elsewhere.
class RootedRemoval {
public:
    // Opens each root now from `anchors`: from `base` when it lies at or below it, else from "/".
    RootedRemoval(const std::vector<std::filesystem::path>& roots, const Anchors& anchors,
                  const std::filesystem::path& base = {});
    // The same with anchors of its own.
    explicit RootedRemoval(const std::vector<std::filesystem::path>& roots, const std::filesystem::path& base = {});

    struct Root {
        std::string path;  // standardised
        platform::FileDescriptor fd;
        platform::EntryStat self;
        std::optional<LinkedLocation> link;  // why it could not be opened, when a link was in the way
        std::error_code error;               // why it could not be opened (errno values)
    };

    // The folder holding planned items, opened once for all of them. Only a few stay open; the
    // others are opened again when used and must still be the folder first seen.
    struct Holder {
        const Root* root = nullptr;
        std::string relative;  // below the root; empty for the root itself
        platform::FileDescriptor fd;
        platform::EntryStat self;
        std::error_code error;  // why it could not be opened
    };

    // Where one item lies and what it was when planned.
    struct Planned {
        std::string path;
        std::shared_ptr<Holder> holder;
        std::string name;
        platform::EntryStat seen;
        std::error_code error;  // why it cannot be removed (see removalReason)
    };

    const std::vector<Root>& roots() const { return roots_; }
    // The roots that lie behind a link.
    std::vector<LinkedLocation> notFollowed() const;

    // After the items were listed: each root path must still name the folder opened above, or
    // nothing below it is removed. Told by the root's holder, reached as the root was: the root
    // itself is opened once.
    void confirmRoots();

    // Opens the roots again, once a tool of the category's own may have removed and made them anew.
    void reopenRoots();

    // The anchors the roots were reached from, and whose mount check the removal shares.
    const Anchors& anchors() const { return *anchors_; }

    // Where each entry removed is counted while the removal runs.
    void reportTo(RemovalProgress* progress) { progress_ = progress; }

    // In a shared folder: what another user than `owner` owns, and sockets, stay at every depth.
    void onlyOwnedBy(std::optional<uid_t> owner) { rules_.onlyOwnedBy = owner; }
    std::optional<uid_t> onlyOwnedBy() const { return rules_.onlyOwnedBy; }
    // Whether read-only folders of the user's own are unlocked as the removal walks them.
    void readOnlyFolders(ReadOnlyFolders readOnly) { rules_.readOnly = readOnly; }

    // How many holders stay open after planning (a walk that follows wants the descriptors more).
    void keepHoldersOpen(size_t count) { keepOpen_ = count; }

    Planned plan(const std::filesystem::path& item);
    // What a clean may take of what a finder found: each item once, reached without a link, and
    // neither a protected name (or below one) nor a mount point.
    std::vector<Planned> admit(const std::vector<std::filesystem::path>& found);

    // The descriptor of `holder`: its own, or `reopened` when it had to be opened again; -1, with
    // `error`, when it cannot be reached or is no longer the folder planned (changedSinceListed).
    int holderFd(const Holder& holder, platform::FileDescriptor& reopened, std::error_code& error) const;

    // Removes each item in turn. `deleted` counts the items removed whole; an item that stayed on
    // purpose (it holds a protected name or a mount) is in `kept`; every other item is named in
    // `failed` by its last path component and in `failures` with its path and reason.
    // `beforeEach`, when set, is called before each item's removal (tests change the tree there).
    CleanOutcome removeAll(const std::vector<std::filesystem::path>& items,
                           const std::function<void(const std::filesystem::path&)>& beforeEach = {});
    CleanOutcome removeAll(const std::vector<Planned>& planned,
                           const std::function<void(const std::filesystem::path&)>& beforeEach = {}) const;

    // Removes one item; no error, or the error that kept it (see removalReason).
    std::error_code remove(const std::filesystem::path& item);
    std::error_code execute(const Planned& planned) const;

private:
    void openRoots();
    std::shared_ptr<Holder> holderOf(const Root& root, const std::string& relative);

    std::unique_ptr<Anchors> own_;
    const Anchors* anchors_;
    std::filesystem::path base_;
    RootPaths paths_;
    std::vector<Root> roots_;
    std::map<std::pair<const Root*, std::string>, std::shared_ptr<Holder>> holders_;
    size_t openHolders_ = 0;
    size_t keepOpen_ = 8;
    RemovalProgress* progress_ = nullptr;
    RemovalRules rules_;
};

}  // namespace vastrel
