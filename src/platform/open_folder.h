// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>

#include "platform/directory.h"

namespace vastrel::platform {

// How openFolder may reach a folder; flags combine with |.
enum class OpenFlags : unsigned {
    none = 0,
    beneath = 1u << 0,       // never leave `at`: ".." and absolute paths are refused
    noLink = 1u << 1,        // no symbolic link in any component, the last one included
    waitWhenBusy = 1u << 2,  // out of descriptors: wait a while for other walks to give some back
    byComponents = 1u << 3,  // one component at a time even where the kernel has openat2
};
constexpr OpenFlags operator|(OpenFlags a, OpenFlags b) { return OpenFlags(unsigned(a) | unsigned(b)); }
constexpr bool has(OpenFlags set, OpenFlags flag) { return (unsigned(set) & unsigned(flag)) != 0; }

// A folder opened, or why not: `error` (std::generic_category, errno values) when `fd` is invalid.
struct OpenedFolder {
    FileDescriptor fd;
    std::error_code error;

    bool valid() const { return fd.valid(); }
};

// The one way the engine opens a folder: `relative` from the open folder `at` (AT_FDCWD: from the
// working folder, or from "/" for an absolute `relative`). An empty `relative` duplicates `at`.
// With `noLink` and more than one component the kernel resolves it (openat2 RESOLVE_NO_SYMLINKS,
// RESOLVE_BENEATH with `beneath`), else, as before Linux 5.6, each component is opened with O_NOFOLLOW.
// Without `noLink` a link is followed, as for an anchor taken as given (the home). Either way, a
// refused link fails with ELOOP and a way out of `at` with EXDEV.
OpenedFolder openFolder(int at, const char* relative, OpenFlags flags);
inline OpenedFolder openFolder(int at, const std::string& relative, OpenFlags flags) {
    return openFolder(at, relative.c_str(), flags);
}

// How often opens on this thread gave up for want of descriptors or memory; a finder compares the
// count before and after, since its list is then short. Code that opens another way notes its own.
int descriptorShortfalls();
void noteDescriptorShortfall();

// Whether `error` means the system ran out of descriptors or memory, rather than that one
// entry could not be read.
inline bool isResourceError(const std::error_code& error) { return isResourceError(error.value()); }

}  // namespace vastrel::platform
