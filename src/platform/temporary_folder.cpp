// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/temporary_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"

namespace vastrel::platform {

namespace fs = std::filesystem;

namespace {

// The path with every link resolved; none when it cannot be.
std::optional<fs::path> resolvedPath(const fs::path& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it is released with free.
    // It fails when any component is missing.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return fs::path(real.get());
}

// Whether `inner` is `outer` or lies below it.
bool isAtOrBelow(const fs::path& inner, const fs::path& outer) { return NormalPath(inner).isWithin(NormalPath(outer)); }

// Both directions count: "/data" meets "/data/docs" and the other way round, since emptying a
// folder also reaches what lies below it.
bool meetsFolder(const fs::path& a, const fs::path& b) { return isAtOrBelow(a, b) || isAtOrBelow(b, a); }

// The base folders below the home, as set and by default.
std::vector<fs::path> homeBaseFolders(const fs::path& home, const EnvironmentLookup& lookup) {
    // The defaults stay on the list even when the environment names other folders, so moving the
    // cache elsewhere does not open up the usual one. Relative entries such as ".local" are joined
    // to the home by the caller.
    const BaseFolders defaults, chosen = baseFolders(home, lookup);
    return {defaults.cache, defaults.config, defaults.data, chosen.cache, chosen.config, chosen.data, ".local"};
}

}  // namespace

// The tests run in a fixed order and the first that fails names the fault. Passing them is not
// enough: the folder must also look like a temporary one by its mode and owner.
TemporaryFolderCheck checkTemporaryFolder(std::string_view value, const fs::path& home, const EnvironmentLookup& lookup,
                                          uid_t user) {
    if (!value.starts_with('/')) return {{}, TemporaryFolderFault::relative};
    // Everything below judges the resolved path, so a link is treated as the folder it leads to.
    const std::optional<fs::path> real = resolvedPath(fs::path(value));
    if (!real) return {{}, TemporaryFolderFault::unreachable};
    struct stat st;
    // The path is already resolved, so lstat meets a link only if one was put there since; that is
    // then refused as no folder.
    if (::lstat(real->c_str(), &st) != 0) return {{}, TemporaryFolderFault::unreachable};
    if (!S_ISDIR(st.st_mode)) return {{}, TemporaryFolderFault::notFolder};
    // The home is compared as given and as it really lies, since either may be a link.
    std::vector<fs::path> homes{home.lexically_normal()};
    if (const auto resolved = resolvedPath(home)) homes.push_back(*resolved);
    // With the home at /home/u this refuses "/", "/home" and "/home/u" itself. A folder below the
    // home goes on to the later tests.
    for (const fs::path& h : homes)
        if (isAtOrBelow(h, *real)) return {{}, TemporaryFolderFault::holdsHome};
    // Each folder as named and where it really lies: ~/Documents may be a link to a data disk.
    const auto places = [&](const std::vector<fs::path>& folders) {
        std::vector<fs::path> all;
        for (const fs::path& h : homes)
            for (const fs::path& folder : folders) all.push_back(h / folder);
        // `named` is fixed before the loop because `all` grows inside it; the resolved paths added
        // at the end are not resolved again. A folder that cannot be resolved is still compared as
        // named.
        for (size_t i = 0, named = all.size(); i < named; ++i)
            if (auto resolved = resolvedPath(all[i])) all.push_back(std::move(*resolved));
        return all;
    };
    std::vector<fs::path> own = userFolders(home, lookup);
    // These can share the list because joining an absolute path to a home yields that path
    // unchanged.
    for (fs::path& outside : userFoldersOutsideHome(home, lookup)) own.push_back(std::move(outside));
    for (const fs::path& folder : places(own))
        if (meetsFolder(*real, folder)) return {{}, TemporaryFolderFault::ownFolder};
    for (const fs::path& folder : places(homeBaseFolders(home, lookup)))
        if (meetsFolder(*real, folder)) return {{}, TemporaryFolderFault::baseFolder};
    // Both bits are required, sticky and writable by others: mode 1777 passes, 0777 and 1755 do
    // not.
    const bool shared = (st.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    bool insideHome = false;
    for (const fs::path& h : homes) insideHome = insideHome || isAtOrBelow(*real, h);
    // The other accepted kind is a private folder such as /run/user/1000: owned by `user`, with
    // permissions exactly 0700. It must lie outside the home under both of its names, as a private
    // folder in the home could look just the same.
    const bool runtime = st.st_uid == user && (st.st_mode & 0777) == 0700 && !insideHome;
    if (!shared && !runtime) return {{}, TemporaryFolderFault::notTemporary};
    return {*real, TemporaryFolderFault::none};
}

std::optional<fs::path> temporaryFolderToPurge(const fs::path& home, const EnvironmentLookup& lookup, uid_t user,
                                               const fs::path& fallback) {
    // An unset or empty TMPDIR goes straight to the fallback, and so does one that fails the
    // check; its fault is not reported.
    if (const char* named = lookup("TMPDIR"); named && *named) {
        TemporaryFolderCheck chosen = checkTemporaryFolder(named, home, lookup, user);
        if (chosen.fault == TemporaryFolderFault::none) return std::move(chosen.real);
    }
    // The fallback gets the same check as a named folder, so the result may be none, and then
    // there is nothing to purge.
    TemporaryFolderCheck usual = checkTemporaryFolder(fallback.native(), home, lookup, user);
    if (usual.fault == TemporaryFolderFault::none) return std::move(usual.real);
    return std::nullopt;
}

}  // namespace vastrel::platform
