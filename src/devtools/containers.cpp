// SPDX-License-Identifier: GPL-3.0-or-later
#include "devtools/containers.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/executable_path.h"
#include "engine/measure.h"
#include "engine/run_command.h"
#include "platform/text.h"
#include "platform/file_facts.h"
#include "platform/path.h"

namespace vastrel::Scanner {

// Named, not anonymous: the core's sources are compiled in batches, and the simulator's helpers have
// the same short names.
namespace containers {

namespace fs = std::filesystem;

// Whether a podman listing also asks for each image's layer folders, which a figure walks.
enum class LayerFolders : bool { skipped, asked };
// Whether the build cache's records count with the images.
enum class BuildCache : bool { left, counted };
using Json = nlohmann::json;

// What a command printed, or why there is nothing to read.
struct Answer {
    std::string output;
    std::optional<std::string> failure;
};

std::string limitText(std::chrono::milliseconds limit) {
    const auto count = limit.count();
    const auto plural = [](long long n, const char* unit) {
        return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
    };
    if (count % 60000 == 0) return plural(count / 60000, "minute");
    if (count % 1000 == 0) return plural(count / 1000, "second");
    return plural(count, "millisecond");
}

// `label` names the command in a reason ("podman images"); `words` follow the tool's global arguments.
Answer ask(const ContainerTool& tool, const std::string& label, const std::vector<std::string>& words) {
    std::vector<std::string> arguments = tool.globalArguments;
    arguments.insert(arguments.end(), words.begin(), words.end());
    CommandResult result;
    try {
        result = runCommand(tool.path, arguments, tool.limit);
    } catch (const std::system_error& e) {
        return {{}, label + " could not be started: " + e.code().message()};
    }
    if (result.stopped) return {{}, label + " was interrupted"};
    if (result.timedOut) return {{}, label + " did not answer within " + limitText(tool.limit)};
    if (result.status != 0) {
        const std::string_view errors = trimmed(result.errorOutput);
        const std::string_view first = trimmed(errors.substr(0, errors.find('\n')));
        if (first.empty()) return {{}, label + " failed with exit status " + std::to_string(result.status)};
        return {{}, label + " failed: " + std::string(first)};
    }
    return {std::move(result.output), std::nullopt};
}

std::string unknownShape(const std::string& label) { return label + " printed a listing of an unknown shape"; }

// A non-negative JSON integer within 64 bits.
std::optional<std::int64_t> count(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto n = it->get<std::uint64_t>();
        if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::int64_t(n);
    } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
        return it->get<std::int64_t>();
    }
    return std::nullopt;
}

std::optional<std::string> text(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Sizes come from the tool's text: a sum past the 64-bit range stops at its end rather than wrapping.
std::int64_t addClamped(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

// Docker writes ids as "sha256:HEX" in some listings and bare in others.
std::string_view bareId(std::string_view id) {
    constexpr std::string_view prefix = "sha256:";
    return id.starts_with(prefix) ? id.substr(prefix.size()) : id;
}

bool isId(std::string_view id) {
    const std::string_view hex = bareId(id);
    return !hex.empty() && hex.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Whether `folder` lies strictly inside the tool's own storage, as text: the layer folders a listing
// names are measured only there, each reached from "/" without passing a link.
bool insideStorage(const ContainerTool& tool, const fs::path& folder) {
    if (tool.storage.empty()) return false;
    return NormalPath(folder).isBelow(NormalPath(tool.storage));
}

// An id as a person reads it in a report: Docker's short form.
std::string shortId(std::string_view id) { return std::string(bareId(id).substr(0, 12)); }

// What one tool holds: its images, and its build cache apart from them.
struct Listing {
    std::vector<ListedImage> images;
    Measurement buildCache;
    std::optional<std::string> failure;
    // Each image's layer folders by id, when the tool named them for every image.
    std::optional<std::map<std::string, std::vector<fs::path>, std::less<>>> layers = {};
};

// Podman's build cache is its images (a rebuild's leftovers are dangling images); its --build-cache
// mounts are cleaned but podman gives no figure for them. `podman system df --format json` is not
// used: 4.3 prints the word "json" instead, and its reclaimable figure sums the images' whole sizes,
// counting a base layer that a dangling image shares with its rebuild though pruning leaves it (with
// the overlay driver a rebuild's leftover is mostly such layers). So with `folders` asked the images'
// layer folders are asked for too, and a figure walks the layers that only its images use.
Listing podmanListing(const ContainerTool& tool, LayerFolders folders) {
    const std::string label = "podman images";
    Answer answer = ask(tool, label, {"images", "--format", "json"});
    if (answer.failure) return {{}, {}, answer.failure};
    std::optional<std::vector<ListedImage>> images = podmanImages(answer.output);
    if (!images) return {{}, {}, unknownShape(label)};
    Listing listing{std::move(*images), {}, std::nullopt};
    if (folders == LayerFolders::skipped || listing.images.empty()) return listing;
    std::vector<std::string> words{"image", "inspect"};
    for (const ListedImage& image : listing.images) words.push_back(image.id);
    Answer inspected = ask(tool, "podman image inspect", words);
    if (inspected.failure) return {{}, {}, inspected.failure};
    auto layers = podmanLayerFolders(inspected.output);
    if (!layers) return {{}, {}, unknownShape("podman image inspect")};
    // A driver that names no folders (vfs) leaves the images' whole sizes as the figure; so does a
    // folder the tool names outside its own storage, which is not the tool's to promise.
    const bool named = std::all_of(listing.images.begin(), listing.images.end(), [&](const ListedImage& image) {
        const auto found = layers->find(image.id);
        return found != layers->end() && !found->second.empty() &&
               std::all_of(found->second.begin(), found->second.end(),
                           [&](const fs::path& folder) { return insideStorage(tool, folder); });
    });
    if (named) listing.layers.emplace(std::move(*layers));
    return listing;
}

// Docker's listings print people's sizes (three digits), so the exact bytes come from `image inspect`;
// the dangling set is the tool's own filter, the one `image prune` removes; the images in use are
// those `container inspect` names for every container, running or stopped. The build cache has no
// exact figure on the command line: `system df` rounds it to a few digits, the one figure here that is not exact.
Listing dockerListing(const ContainerTool& tool) {
    const auto ids = [&](const std::string& label, const std::vector<std::string>& words,
                         std::vector<std::string>& into) -> std::optional<std::string> {
        Answer answer = ask(tool, label, words);
        if (answer.failure) return answer.failure;
        std::optional<std::vector<std::string>> read = imageIds(answer.output);
        if (!read) return unknownShape(label);
        into = std::move(*read);
        return std::nullopt;
    };
    std::vector<std::string> all, dangling, containerIds, used;
    if (auto failure = ids("docker image ls", {"image", "ls", "--quiet", "--no-trunc"}, all)) return {{}, {}, failure};
    if (auto failure =
            ids("docker image ls", {"image", "ls", "--quiet", "--no-trunc", "--filter", "dangling=true"}, dangling))
        return {{}, {}, failure};
    if (auto failure = ids("docker container ls", {"container", "ls", "--all", "--quiet", "--no-trunc"}, containerIds))
        return {{}, {}, failure};
    if (!containerIds.empty()) {
        std::vector<std::string> words{"container", "inspect", "--format", "{{.Image}}"};
        words.insert(words.end(), containerIds.begin(), containerIds.end());
        if (auto failure = ids("docker container inspect", words, used)) return {{}, {}, failure};
    }

    // Every image once, in listing order: `image ls` hides nothing dangling, but keep both lists whole.
    std::vector<std::string> order;
    std::set<std::string_view> seen;
    for (const auto* list : {&all, &dangling})
        for (const std::string& id : *list)
            if (seen.insert(bareId(id)).second) order.emplace_back(bareId(id));
    std::map<std::string, std::int64_t, std::less<>> sizes;
    if (!order.empty()) {
        std::vector<std::string> words{"image", "inspect"};
        words.insert(words.end(), order.begin(), order.end());
        Answer answer = ask(tool, "docker image inspect", words);
        if (answer.failure) return {{}, {}, answer.failure};
        std::optional<std::vector<ImageSize>> read = imageSizes(answer.output);
        if (!read) return {{}, {}, unknownShape("docker image inspect")};
        for (const ImageSize& s : *read) sizes.emplace(bareId(s.id), s.bytes);
    }
    Answer df = ask(tool, "docker system df", {"system", "df", "--format", "{{json .}}"});
    if (df.failure) return {{}, {}, df.failure};
    std::optional<Measurement> buildCache = dockerBuildCache(df.output);
    if (!buildCache) return {{}, {}, unknownShape("docker system df")};

    std::set<std::string_view> danglingSet, usedSet;
    for (const std::string& id : dangling) danglingSet.insert(bareId(id));
    for (const std::string& id : used) usedSet.insert(bareId(id));
    Listing listing{{}, *buildCache, std::nullopt};
    for (const std::string& id : order) {
        const auto size = sizes.find(id);
        if (size == sizes.end()) return {{}, {}, unknownShape("docker image inspect")};
        listing.images.push_back({id, size->second, danglingSet.contains(id), usedSet.contains(id)});
    }
    return listing;
}

std::vector<Listing> listings(const ContainerTools& tools) {
    std::vector<Listing> all;
    if (tools.podman) all.push_back(podmanListing(*tools.podman, LayerFolders::asked));
    if (tools.docker) all.push_back(dockerListing(*tools.docker));
    return all;
}

// Images used by a container are never pruned, dangling or not.
bool isLeftover(const ListedImage& image) { return image.dangling && !image.inUse; }
bool isUnused(const ListedImage& image) { return !image.dangling && !image.inUse; }

std::int64_t itemCount(const Listing& listing, BuildCache buildCache, bool (*counts)(const ListedImage&)) {
    return (buildCache == BuildCache::counted ? listing.buildCache.items : 0) +
           std::count_if(listing.images.begin(), listing.images.end(), counts);
}

// The layer folders that only the counted images use: what pruning them removes.
std::vector<fs::path> freedLayers(const Listing& listing, bool (*counts)(const ListedImage&)) {
    std::set<fs::path> counted, kept;
    for (const ListedImage& image : listing.images)
        for (const fs::path& folder : listing.layers->at(image.id)) (counts(image) ? counted : kept).insert(folder);
    std::vector<fs::path> freed;
    std::set_difference(counted.begin(), counted.end(), kept.begin(), kept.end(), std::back_inserter(freed));
    return freed;
}

// The layer folders of the counted images that no other image uses, walked: what pruning them frees,
// but for the images' own small records beside the layers.
Measurement layerFigure(const Listing& listing, bool (*counts)(const ListedImage&)) {
    Measurement walked = measure(freedLayers(listing, counts), {});
    walked.items = 0;
    return walked;
}

// Without layer folders a figure sums the images' whole sizes, as `podman system df` does for what it
// calls reclaimable: a layer two counted images share is counted twice, and one shared with a kept
// image is counted though pruning leaves it.
Measurement figure(const Listing& listing, BuildCache buildCache, bool (*counts)(const ListedImage&)) {
    Measurement m = listing.layers ? layerFigure(listing, counts) : Measurement{};
    if (!listing.layers)
        for (const ListedImage& image : listing.images)
            if (counts(image)) m.bytes = addClamped(m.bytes, image.bytes);
    if (buildCache == BuildCache::counted) m.bytes = addClamped(m.bytes, listing.buildCache.bytes);
    m.items = itemCount(listing, buildCache, counts);
    return m;
}

Measurement measureAll(const ContainerTools& tools, BuildCache buildCache, bool (*counts)(const ListedImage&)) {
    Measurement total;
    for (const Listing& listing : listings(tools)) {
        if (listing.failure) return Measurement{.failure = listing.failure};
        const Measurement m = figure(listing, buildCache, counts);
        // A walk the system cut short, or folders it could not read, leave the figure too small: say so.
        if (m.failure) return Measurement{.failure = m.failure};
        total.bytes = addClamped(total.bytes, m.bytes);
        total.items += m.items;
        addUnreadable(total, m);
    }
    return total;
}

void addFailure(CleanOutcome& outcome, const std::string& reason) {
    outcome.failed.push_back(reason);
    outcome.failures.push_back({"", reason});
}

// Runs each prune command of one tool in turn (the first failure stops the rest) after its listing,
// then lists again: a prune that exits 0 may still leave what it was to take. `deleted` counts only
// what is gone; each counted image still listed, and build cache records still unused, are failures.
void prune(const ContainerTool& tool, const std::string& name, const Listing& listing, BuildCache buildCache,
           bool (*counts)(const ListedImage&), const std::vector<std::vector<std::string>>& commands,
           const std::function<Listing()>& listAgain, CleanOutcome& outcome) {
    if (listing.failure) return addFailure(outcome, *listing.failure);
    for (const std::vector<std::string>& words : commands) {
        const Answer answer = ask(tool, name + " " + words[0] + " " + words[1], words);
        if (answer.failure) return addFailure(outcome, *answer.failure);
    }
    if (itemCount(listing, buildCache, counts) == 0) return;
    const Listing after = listAgain();
    if (after.failure) return addFailure(outcome, "what " + name + " left could not be listed: " + *after.failure);
    std::set<std::string_view> still;
    for (const ListedImage& image : after.images) still.insert(bareId(image.id));
    for (const ListedImage& image : listing.images) {
        if (!counts(image)) continue;
        if (still.contains(bareId(image.id)))
            addFailure(outcome, name + " image prune left image " + shortId(image.id));
        else
            ++outcome.deleted;
    }
    if (buildCache == BuildCache::left) return;
    const std::int64_t left = std::min(after.buildCache.items, listing.buildCache.items);
    outcome.deleted += listing.buildCache.items - left;
    if (left > 0)
        addFailure(outcome, name + " builder prune left " + std::to_string(left) + " build cache record" +
                                (left == 1 ? "" : "s"));
}

// Newer podman versions also prune their build cache mounts; 4.3 refuses the option, so its help is read first.
bool podmanHasBuildCachePrune(const ContainerTool& tool) {
    const Answer help = ask(tool, "podman image prune", {"image", "prune", "--help"});
    return !help.failure && help.output.find("--build-cache") != std::string::npos;
}

// What a prune removes that can be named: podman's layer folders, where its driver names them.
// The images a prune of `records` takes, each counted once: `prune -a` takes unused and dangling alike.
bool (*countedIn(ContainerRecords records))(const ListedImage&) {
    if (records == ContainerRecords::leftovers) return &isLeftover;
    return +[](const ListedImage& i) { return !i.inUse; };
}

std::vector<fs::path> pruneFolders(const ContainerTools& tools, ContainerRecords records) {
    if (!tools.podman) return {};
    const Listing listing = podmanListing(*tools.podman, LayerFolders::asked);
    if (listing.failure || !listing.layers) return {};
    return freedLayers(listing, countedIn(records));
}

CleanOutcome clean(const ContainerTools& tools, ContainerRecords records) {
    CleanOutcome outcome;
    const bool all = records == ContainerRecords::unusedImages;
    const BuildCache buildCache = all ? BuildCache::left : BuildCache::counted;
    const auto counts = countedIn(records);
    if (tools.podman) {
        const Listing listing = podmanListing(*tools.podman, LayerFolders::skipped);
        std::vector<std::string> words{"image", "prune", "-f"};
        if (all) words.push_back("-a");
        if (!all && !listing.failure && podmanHasBuildCachePrune(*tools.podman)) words.push_back("--build-cache");
        prune(*tools.podman, "podman", listing, buildCache, counts, {words},
              [&] { return podmanListing(*tools.podman, LayerFolders::skipped); }, outcome);
    }
    if (tools.docker) {
        const Listing listing = dockerListing(*tools.docker);
        std::vector<std::vector<std::string>> commands{{"image", "prune", "-f"}};
        if (all)
            commands.front().push_back("-a");
        else  // Every record not in use goes, as the figure, `system df`'s, counts them.
            commands.push_back({"builder", "prune", "-a", "-f"});
        prune(*tools.docker, "docker", listing, buildCache, counts, commands,
              [&] { return dockerListing(*tools.docker); }, outcome);
    }
    return outcome;
}

// A connection the socket accepts now; a full backlog still means a daemon listens.
bool acceptsConnection(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const bool reached = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return reached;
}

std::optional<std::string> dockerSocket(const std::optional<std::string>& dockerHost) {
    if (!dockerHost || dockerHost->empty()) return "/var/run/docker.sock";
    constexpr std::string_view scheme = "unix://";
    if (!dockerHost->starts_with(scheme)) return std::nullopt;
    return dockerHost->substr(scheme.size());
}

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace containers

std::optional<std::vector<ListedImage>> podmanImages(std::string_view json) {
    const containers::Json root = containers::Json::parse(json, nullptr, false);
    if (!root.is_array()) return std::nullopt;
    std::vector<ListedImage> images;
    std::set<std::string> seen;
    for (const containers::Json& image : root) {
        if (!image.is_object()) return std::nullopt;
        std::optional<std::string> id = containers::text(image, "Id");
        const std::optional<std::int64_t> size = containers::count(image, "Size");
        const std::optional<std::int64_t> users = containers::count(image, "Containers");
        const auto dangling = image.find("Dangling");
        const bool danglingReads = dangling == image.end() || dangling->is_boolean();
        if (!id || !containers::isId(*id) || !size || !users || !danglingReads) return std::nullopt;
        if (!seen.insert(*id).second) continue;
        images.push_back({std::move(*id), *size, dangling != image.end() && dangling->get<bool>(), *users > 0});
    }
    return images;
}

std::optional<std::map<std::string, std::vector<std::filesystem::path>, std::less<>>> podmanLayerFolders(
    std::string_view json) {
    const containers::Json root = containers::Json::parse(json, nullptr, false);
    if (!root.is_array()) return std::nullopt;
    std::map<std::string, std::vector<std::filesystem::path>, std::less<>> layers;
    for (const containers::Json& image : root) {
        if (!image.is_object()) return std::nullopt;
        const std::optional<std::string> id = containers::text(image, "Id");
        const auto driver = image.find("GraphDriver");
        if (!id || driver == image.end() || !driver->is_object()) return std::nullopt;
        std::vector<std::filesystem::path>& folders = layers[*id];
        const auto data = driver->find("Data");
        if (containers::text(*driver, "Name") != "overlay" || data == driver->end() || !data->is_object()) continue;
        const std::optional<std::string> upper = containers::text(*data, "UpperDir");
        const std::string lower = containers::text(*data, "LowerDir").value_or("");
        std::vector<std::string> diffs{upper.value_or("")};
        for (std::size_t start = 0; start < lower.size();) {
            const std::size_t colon = std::min(lower.find(':', start), lower.size());
            diffs.push_back(lower.substr(start, colon - start));
            start = colon + 1;
        }
        for (const std::string& diff : diffs) {
            const std::filesystem::path path(diff);
            // Only a layer's own "diff" folder, named plainly, gives its layer folder.
            if (!path.is_absolute() || path.lexically_normal() != path || path.filename() != "diff" ||
                path.parent_path().parent_path() == path.root_path()) {
                folders.clear();
                break;
            }
            folders.push_back(path.parent_path());
        }
    }
    return layers;
}

std::optional<std::vector<std::string>> imageIds(std::string_view lines) {
    std::vector<std::string> ids;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = trimmed(lines.substr(0, end));
        if (!line.empty()) {
            if (!containers::isId(line)) return std::nullopt;
            ids.emplace_back(line);
        }
        if (end == std::string_view::npos) break;
        lines.remove_prefix(end + 1);
    }
    return ids;
}

std::optional<std::vector<ImageSize>> imageSizes(std::string_view json) {
    const containers::Json root = containers::Json::parse(json, nullptr, false);
    if (!root.is_array()) return std::nullopt;
    std::vector<ImageSize> sizes;
    for (const containers::Json& image : root) {
        if (!image.is_object()) return std::nullopt;
        std::optional<std::string> id = containers::text(image, "Id");
        const std::optional<std::int64_t> size = containers::count(image, "Size");
        if (!id || !containers::isId(*id) || !size) return std::nullopt;
        sizes.push_back({std::move(*id), *size});
    }
    return sizes;
}

std::optional<std::int64_t> humanBytes(std::string_view text) {
    text = trimmed(text);
    if (const std::size_t open = text.find(" ("); open != std::string_view::npos && text.ends_with("%)"))
        text = text.substr(0, open);
    const std::size_t unitStart = text.find_first_not_of("0123456789.");
    if (unitStart == 0 || unitStart == std::string_view::npos) return std::nullopt;
    const std::string_view number = text.substr(0, unitStart);
    const std::string_view unit = text.substr(unitStart);
    static const std::pair<std::string_view, double> units[] = {{"B", 1.0},  {"kB", 1e3},  {"MB", 1e6},
                                                                {"GB", 1e9}, {"TB", 1e12}, {"PB", 1e15}};
    const auto found = std::find_if(std::begin(units), std::end(units), [&](const auto& u) { return u.first == unit; });
    if (found == std::end(units)) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    const double bytes = value * found->second;
    if (!(bytes < 9.2e18)) return std::nullopt;
    return std::int64_t(bytes + 0.5);
}

std::optional<Measurement> dockerBuildCache(std::string_view lines) {
    const auto number = [](const std::optional<std::string>& s) -> std::optional<std::int64_t> {
        std::int64_t n = 0;
        if (!s || s->empty()) return std::nullopt;
        const auto [end, error] = std::from_chars(s->data(), s->data() + s->size(), n);
        if (error != std::errc() || end != s->data() + s->size() || n < 0) return std::nullopt;
        return n;
    };
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const containers::Json row = containers::Json::parse(lines.substr(0, end), nullptr, false);
        if (row.is_object() && containers::text(row, "Type") == "Build Cache") {
            const std::optional<std::string> reclaimable = containers::text(row, "Reclaimable");
            const std::optional<std::int64_t> bytes = reclaimable ? humanBytes(*reclaimable) : std::nullopt;
            const std::optional<std::int64_t> total = number(containers::text(row, "TotalCount"));
            const std::optional<std::int64_t> active = number(containers::text(row, "Active"));
            if (!bytes || !total || !active || *active > *total) return std::nullopt;
            return Measurement{*bytes, *total - *active};
        }
        if (end == std::string_view::npos) break;
        lines.remove_prefix(end + 1);
    }
    return std::nullopt;
}

ContainerEnvironment processContainerEnvironment() {
    using containers::environmentValue;
    return {environmentValue("PATH").value_or(""), environmentValue("XDG_DATA_HOME"), environmentValue("DOCKER_HOST"),
            ::geteuid() == 0};
}

ContainerTools findContainerTools(const std::filesystem::path& home, const ContainerEnvironment& environment) {
    ContainerTools tools;
    if (const std::string podman = findExecutable("podman", environment.path); !podman.empty()) {
        // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
        const bool xdg = environment.xdgDataHome && environment.xdgDataHome->starts_with('/');
        const std::filesystem::path storage =
            environment.root ? std::filesystem::path("/var/lib/containers/storage")
                             : (xdg ? std::filesystem::path(*environment.xdgDataHome) : home / ".local/share") /
                                   "containers/storage";
        if (platform::isFolder(storage)) tools.podman = ContainerTool{podman, {}, std::chrono::seconds(120), storage};
    }
    if (const std::string docker = findExecutable("docker", environment.path); !docker.empty()) {
        const std::optional<std::string> socket = containers::dockerSocket(environment.dockerHost);
        if (socket && containers::acceptsConnection(*socket)) tools.docker = ContainerTool{docker, {}};
    }
    return tools;
}

ContainerTools findContainerTools(const std::filesystem::path& home) {
    return findContainerTools(home, processContainerEnvironment());
}

bool anyPresent(const ContainerTools& tools) { return tools.podman.has_value() || tools.docker.has_value(); }

Measurement measureContainerLeftovers(const ContainerTools& tools) {
    return containers::measureAll(tools, containers::BuildCache::counted, &containers::isLeftover);
}

Measurement measureUnusedImages(const ContainerTools& tools) {
    return containers::measureAll(tools, containers::BuildCache::left, &containers::isUnused);
}

CleanOutcome cleanContainerLeftovers(const ContainerTools& tools) {
    return containers::clean(tools, ContainerRecords::leftovers);
}

CleanOutcome cleanUnusedImages(const ContainerTools& tools) {
    return containers::clean(tools, ContainerRecords::unusedImages);
}

CleanKind containerKind(const ContainerTools& tools, ContainerRecords records) {
    const bool unusedImages = records == ContainerRecords::unusedImages;
    std::vector<std::filesystem::path> reveal;
    for (const auto* tool : {&tools.podman, &tools.docker})
        if (*tool && !(*tool)->storage.empty()) reveal.push_back((*tool)->storage);
    return CustomKind{
        reveal,
        [tools, unusedImages] { return unusedImages ? measureUnusedImages(tools) : measureContainerLeftovers(tools); },
        [tools, unusedImages] { return unusedImages ? cleanUnusedImages(tools) : cleanContainerLeftovers(tools); },
        {},
        [tools, records] { return containers::pruneFolders(tools, records); }};
}

std::function<bool()> containersPresent(const ContainerTools& tools) {
    return [present = anyPresent(tools)] { return present; };
}

}  // namespace vastrel::Scanner
