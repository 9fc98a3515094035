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
#include "model/results.h"

namespace vastrel::Scanner {

// A container tool (podman or docker) and how to run it. Injected, so tests can put a script in
// its place or point podman at a temporary storage.
struct ContainerTool {
    std::string path;                          // the executable
    std::vector<std::string> globalArguments;  // before every subcommand (podman's --root, --runroot, ...)
    std::chrono::milliseconds limit{std::chrono::seconds(120)};  // for each command; a hung tool is killed
    std::filesystem::path storage = {};  // the folder its images live in, when known: what "reveal" shows
};

struct ContainerTools {
    std::optional<ContainerTool> podman;
    std::optional<ContainerTool> docker;
};

// What decides which tools are on this machine, read from the process unless a test gives it.
struct ContainerEnvironment {
    std::string path;                        // $PATH
    std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME
    std::optional<std::string> dockerHost;   // $DOCKER_HOST
    bool root = false;                       // effective user 0
};
ContainerEnvironment processContainerEnvironment();

// Podman when it is on the PATH and its storage for this user exists ($XDG_DATA_HOME, else
// `home`/.local/share, then containers/storage; as root /var/lib/containers/storage). Docker when it
// is on the PATH and its daemon's unix socket (DOCKER_HOST's unix:// path, else /var/run/docker.sock)
// accepts a connection now; a DOCKER_HOST of another scheme is not tried. Starts no child process.
ContainerTools findContainerTools(const std::filesystem::path& home, const ContainerEnvironment& environment);
ContainerTools findContainerTools(const std::filesystem::path& home);

bool anyPresent(const ContainerTools& tools);

// Every operation runs its commands one after another on the calling thread, blocking, and never throws.
// A tool that cannot be started, runs out of time, exits non-zero or prints a listing of another shape
// fails the measurement with a reason naming it; when both tools are there and one fails, the
// category fails, since half a figure would read as the whole.

// Dangling images (untagged, used by no container) and the build cache, both tools summed: bytes
// and images plus build cache records. Podman's bytes, where its driver names the layer folders
// (overlay) and every one lies inside the tool's `storage`, are the walk of the layers that only the
// counted images use, each reached from "/" without passing a link; otherwise, and for Docker,
// whose storage only root reads, the sum of the images' whole sizes, layers shared with other images included.
Measurement measureContainerLeftovers(const ContainerTools& tools);
// Tagged images that no container, running or stopped, uses; the dangling ones are the other category's.
Measurement measureUnusedImages(const ContainerTools& tools);

// Each tool whose listing succeeds runs its prune commands; one whose listing fails runs none and has
// one line in `failed`, as has each prune command that fails. A tool whose prune commands all
// succeeded is listed again: `deleted` counts what its first listing found and the second no longer
// shows, and each image (or the build cache records) still there is one line in `failed`, since a
// prune that exits 0 may leave what it was to take.
// podman image prune -f (with --build-cache where it has one); docker image prune -f, docker builder prune -f.
CleanOutcome cleanContainerLeftovers(const ContainerTools& tools);
// image prune -a -f, which takes the dangling images too: `deleted` counts both.
CleanOutcome cleanUnusedImages(const ContainerTools& tools);

// Which of the container records a category holds: the build cache and dangling images a rebuild
// leaves, or the tagged images no container uses.
enum class ContainerRecords : bool { leftovers, unusedImages };

// What the container records `records` hold; each tool's storage is where they lie.
CleanKind containerKind(const ContainerTools& tools, ContainerRecords records);
// Whether either tool is here, as it was when `tools` were looked up.
std::function<bool()> containersPresent(const ContainerTools& tools);

// Reading the tools' output, apart from running them.

struct ListedImage {
    std::string id;
    std::int64_t bytes = 0;  // the image's whole size, its layers shared with others included
    bool dangling = false;
    bool inUse = false;  // by any container, running or not
    friend bool operator==(const ListedImage&, const ListedImage&) = default;
};

// `podman images --format json`: an array of objects, each with a string "Id", a non-negative
// integer "Size" and "Containers", and "Dangling" a bool or missing (false). None when any is not.
// An image listed twice counts once.
std::optional<std::vector<ListedImage>> podmanImages(std::string_view json);

// `podman image inspect`: each image's layer folders by id, the parents of the overlay driver's
// UpperDir and LowerDir (":"-separated) folders, top first. An image of another driver, or whose
// folders are not absolute, plain paths named "diff" at least two levels down, has none. Nothing
// unless the text is an array of objects with a string "Id" and an object "GraphDriver".
std::optional<std::map<std::string, std::vector<std::filesystem::path>, std::less<>>> podmanLayerFolders(
    std::string_view json);

// `docker ... --quiet --no-trunc`: one id a line ("sha256:" and hex, or hex), blank lines skipped.
// None when a line is anything else.
std::optional<std::vector<std::string>> imageIds(std::string_view lines);

// `docker image inspect`: an array of objects with a string "Id" and a non-negative integer "Size";
// the sizes by id, in order. None when any is not.
struct ImageSize {
    std::string id;
    std::int64_t bytes = 0;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};
std::optional<std::vector<ImageSize>> imageSizes(std::string_view json);

// A size as Docker prints it for people: a decimal number and B, kB, MB, GB, TB or PB (powers of
// 1000, as the CLI writes them), optionally followed by " (NN%)". None otherwise.
std::optional<std::int64_t> humanBytes(std::string_view text);

// `docker system df --format '{{json .}}'`: one object a line; the "Build Cache" line's reclaimable
// bytes and its records not in use (TotalCount minus Active, both written as numbers in strings).
// None without such a line or when its fields do not read.
std::optional<Measurement> dockerBuildCache(std::string_view lines);

}  // namespace vastrel::Scanner
