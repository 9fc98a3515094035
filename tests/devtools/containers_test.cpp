// SPDX-License-Identifier: GPL-3.0-or-later
#include "devtools/containers.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <tuple>
#include <variant>

#include "catalogue/catalogue.h"
#include "engine/delete.h"
#include "engine/kept_kind.h"
#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {

namespace Scanner {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of ListedImage. A failed comparison then shows "{c3, 500, dangling}" in place of raw bytes.
void PrintTo(const ListedImage& i, std::ostream* os) {
    *os << "{" << i.id << ", " << i.bytes << (i.dangling ? ", dangling" : "") << (i.inUse ? ", in use" : "") << "}";
}
}  // namespace Scanner

// A namespace of its own: the suites are compiled in batches, and the simulator's tests use the same short names.
namespace containers_test {
namespace {

using Scanner::ContainerTool;
using Scanner::ContainerTools;
using Scanner::ListedImage;
using test::TempDir;

// Turns the name field of a case into the suffix of its test name. GoogleTest accepts only
// letters, digits and underscores there and wants each name once per suite, so case names have no
// blanks.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

// Puts a measurement into one line such as "500 bytes in 1", so a test compares a single string
// and a failure prints legibly.
std::string describe(const Measurement& m) {
    // A failure is shown alone. Its figures are left out, so the tests do not depend on what a
    // failed measurement holds in them.
    if (m.failure) return "failed: " + *m.failure;
    return std::to_string(m.bytes) + " bytes in " + std::to_string(m.items);
}

// Puts a clean's result into one line: the count, then each failure in the order reported, as in
// "deleted 2 | podman image prune failed: boom".
std::string describe(const CleanOutcome& o) {
    std::string text = "deleted " + std::to_string(o.deleted);
    for (const std::string& f : o.failed) text += " | " + f;
    return text;
}

// What the readers make of the tools' output, with no tool in sight.

struct PodmanCase {
    // Becomes part of the test's name through caseName, so it has to be unique within its suite.
    const char* name;
    std::string json;
    // No value means the text could not be read as a listing. An empty vector is a listing that
    // was read and has no images. The two must not be mixed up, since the first has to stop a
    // clean.
    std::optional<std::vector<ListedImage>> images;
};

// Without a printer GoogleTest would dump the bytes of the struct into the test listing; the name
// is enough to find the case.
void PrintTo(const PodmanCase& c, std::ostream* os) { *os << c.name; }

class PodmanImages : public ::testing::TestWithParam<PodmanCase> {};

// One comparison covers both outcomes, since the reader returns an optional: a listing is compared
// image by image, and a refusal with nullopt. One bad entry refuses the whole text, as
// "ArrayOfNonObjects" shows, where a good entry comes first.
TEST_P(PodmanImages, ReadsIdSizeDanglingAndContainers) {
    EXPECT_EQ(Scanner::podmanImages(GetParam().json), GetParam().images);
}

using Images = std::vector<ListedImage>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Json, PodmanImages, ::testing::Values(
    // As podman 4.3 prints it: "Dangling" only when true.
    PodmanCase{"AsPodmanPrintsIt", R"([
        {"Id": "f66d04", "RepoTags": null, "Size": 203220, "SharedSize": 0, "Containers": 0,
         "Names": ["localhost/two:latest"]},
        {"Id": "bf1394", "Size": 303060, "Containers": 0, "Dangling": true},
        {"Id": "dff2a5", "Size": 503252, "Containers": 3, "Dangling": false}])",
        Images{{"f66d04", 203220, false, false}, {"bf1394", 303060, true, false}, {"dff2a5", 503252, false, true}}},
    PodmanCase{"NoImages", "[]", Images{}},
    PodmanCase{"SameImageTwice", R"([{"Id": "aa", "Size": 5, "Containers": 0}, {"Id": "aa", "Size": 5, "Containers": 0}])",
        Images{{"aa", 5, false, false}}},
    PodmanCase{"LargestSize", R"([{"Id": "aa", "Size": 9223372036854775807, "Containers": 0}])",
        Images{{"aa", 9223372036854775807, false, false}}},
    PodmanCase{"NotJson", "Error: short-name resolution", std::nullopt},
    PodmanCase{"NothingPrinted", "", std::nullopt},
    // podman 4.3's `system df --format json` prints this word; a listing must not read as empty.
    PodmanCase{"TheWordJson", "json", std::nullopt},
    PodmanCase{"TruncatedArray", R"([{"Id": "aa", "Size": 5, "Containers": 0},)", std::nullopt},
    PodmanCase{"ObjectNotArray", R"({"Id": "aa", "Size": 5, "Containers": 0})", std::nullopt},
    PodmanCase{"ArrayOfNonObjects", R"([{"Id": "aa", "Size": 5, "Containers": 0}, "bb"])", std::nullopt},
    PodmanCase{"SizeAsText", R"([{"Id": "aa", "Size": "5 kB", "Containers": 0}])", std::nullopt},
    PodmanCase{"SizeNegative", R"([{"Id": "aa", "Size": -5, "Containers": 0}])", std::nullopt},
    PodmanCase{"SizeFractional", R"([{"Id": "aa", "Size": 5.5, "Containers": 0}])", std::nullopt},
    PodmanCase{"SizePast64Bits", R"([{"Id": "aa", "Size": 18446744073709551615, "Containers": 0}])", std::nullopt},
    PodmanCase{"SizeMissing", R"([{"Id": "aa", "Containers": 0}])", std::nullopt},
    // Without a count of containers nothing is known to be unused.
    PodmanCase{"ContainersMissing", R"([{"Id": "aa", "Size": 5}])", std::nullopt},
    PodmanCase{"ContainersAsBool", R"([{"Id": "aa", "Size": 5, "Containers": false}])", std::nullopt},
    PodmanCase{"DanglingAsText", R"([{"Id": "aa", "Size": 5, "Containers": 0, "Dangling": "true"}])", std::nullopt},
    PodmanCase{"IdMissing", R"([{"Size": 5, "Containers": 0}])", std::nullopt},
    PodmanCase{"IdNotHex", R"([{"Id": "../x", "Size": 5, "Containers": 0}])", std::nullopt}),
    caseName);
// clang-format on

struct IdsCase {
    // Used as the test's suffix, under the same naming rule as in the other case tables.
    const char* name;
    std::string lines;
    // Blank lines alone give an empty list, while one line that is not an id refuses the whole
    // text.
    std::optional<std::vector<std::string>> ids;
};

void PrintTo(const IdsCase& c, std::ostream* os) { *os << c.name; }

class ImageIds : public ::testing::TestWithParam<IdsCase> {};

// Blanks and a carriage return around an id are dropped, but a "sha256:" prefix is kept as
// printed. "\n  c0ffee  \r\n" therefore gives "c0ffee", and "aa bb" is refused because one line
// may hold one id only.
TEST_P(ImageIds, ReadsOneIdALine) { EXPECT_EQ(Scanner::imageIds(GetParam().lines), GetParam().ids); }

using Ids = std::vector<std::string>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Text, ImageIds, ::testing::Values(
    IdsCase{"PrefixedAndBare", "sha256:0a1b\n\n  c0ffee  \r\n", Ids{"sha256:0a1b", "c0ffee"}},
    IdsCase{"LastLineWithoutBreak", "aa\nbb", Ids{"aa", "bb"}},
    IdsCase{"Nothing", "", Ids{}},
    IdsCase{"OnlyBlankLines", "\n \n", Ids{}},
    IdsCase{"UpperCaseHex", "AA\n", std::nullopt},
    IdsCase{"PrefixAlone", "sha256:\n", std::nullopt},
    IdsCase{"ATable", "REPOSITORY   TAG   IMAGE ID\n<none> <none> aa\n", std::nullopt},
    IdsCase{"TwoOnALine", "aa bb\n", std::nullopt},
    IdsCase{"AHundredThousandDigits", "sha256:" + std::string(100000, 'a') + "\n", Ids{"sha256:" + std::string(100000, 'a')}}),
    caseName);
// clang-format on

struct SizesCase {
    const char* name;
    std::string json;
    // No value means unreadable, as with the other readers. A size of 0 is a valid answer and must
    // be kept apart from a size that is absent.
    std::optional<std::vector<Scanner::ImageSize>> sizes;
};

void PrintTo(const SizesCase& c, std::ostream* os) { *os << c.name; }

class ImageSizes : public ::testing::TestWithParam<SizesCase> {};

// Ids come back with the prefix they were printed with, so "sha256:aa" is expected here and not
// "aa".
TEST_P(ImageSizes, ReadsIdAndSize) { EXPECT_EQ(Scanner::imageSizes(GetParam().json), GetParam().sizes); }

using Sizes = std::vector<Scanner::ImageSize>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Json, ImageSizes, ::testing::Values(
    SizesCase{"AsInspectPrintsIt", R"([{"Id": "sha256:aa", "RepoTags": ["x:1"], "Size": 7340032, "VirtualSize": 7340032},
                                      {"Id": "sha256:bb", "Size": 0}])",
        Sizes{{"sha256:aa", 7340032}, {"sha256:bb", 0}}},
    SizesCase{"Empty", "[]", Sizes{}},
    SizesCase{"NotJson", "Error: No such image: aa", std::nullopt},
    SizesCase{"SizeMissing", R"([{"Id": "sha256:aa"}])", std::nullopt},
    SizesCase{"SizeAsText", R"([{"Id": "sha256:aa", "Size": "7MB"}])", std::nullopt},
    SizesCase{"IdMissing", R"([{"Size": 1}])", std::nullopt},
    SizesCase{"Object", R"({"Id": "sha256:aa", "Size": 1})", std::nullopt}),
    caseName);
// clang-format on

struct LayersCase {
    const char* name;
    std::string json;
    // From image id to its layer folders, the upper one first. An empty list says the image was
    // read but has no usable layer folders; no value says the text itself was unreadable.
    std::optional<std::map<std::string, std::vector<fs::path>, std::less<>>> layers;
};

void PrintTo(const LayersCase& c, std::ostream* os) { *os << c.name; }

class PodmanLayerFolders : public ::testing::TestWithParam<LayersCase> {};

// A layer's folder is the parent of the "diff" folder the tool names. UpperDir
// "/s/overlay/L2/diff" with LowerDir "/s/overlay/L1/diff:/s/overlay/L0/diff" gives L2, L1 and L0
// under /s/overlay, in that order.
TEST_P(PodmanLayerFolders, AreTheOverlayLayersFolders) {
    EXPECT_EQ(Scanner::podmanLayerFolders(GetParam().json), GetParam().layers);
}

using Layers = std::map<std::string, std::vector<fs::path>, std::less<>>;

// Both arguments must be string literals, because the pieces are joined by the compiler as
// neighbouring literals. The macro is undefined again once the cases below have used it.
#define OVERLAY(upper, lower) \
    R"({"Name": "overlay", "Data": {"UpperDir": ")" upper R"(", "LowerDir": ")" lower R"(", "WorkDir": "/s/w"}})"

// clang-format off
INSTANTIATE_TEST_SUITE_P(Json, PodmanLayerFolders, ::testing::Values(
    LayersCase{"AsPodmanPrintsThem",
        R"([{"Id": "aa", "RootFS": {}, "GraphDriver": )" OVERLAY("/s/overlay/L2/diff", "/s/overlay/L1/diff:/s/overlay/L0/diff") R"(},
            {"Id": "bb", "GraphDriver": {"Name": "overlay", "Data": {"UpperDir": "/s/overlay/L0/diff"}}}])",
        Layers{{"aa", {"/s/overlay/L2", "/s/overlay/L1", "/s/overlay/L0"}}, {"bb", {"/s/overlay/L0"}}}},
    LayersCase{"NoImages", "[]", Layers{}},
    LayersCase{"OtherDrivers",
        R"([{"Id": "aa", "GraphDriver": {"Name": "vfs", "Data": null}},
            {"Id": "bb", "GraphDriver": {"Name": "btrfs", "Data": {"UpperDir": "/s/btrfs/L0/diff"}}},
            {"Id": "cc", "GraphDriver": {"Name": "overlay", "Data": null}},
            {"Id": "dd", "GraphDriver": {"Name": "overlay", "Data": {"LowerDir": "/s/overlay/L0/diff"}}}])",
        Layers{{"aa", {}}, {"bb", {}}, {"cc", {}}, {"dd", {}}}},
    // One folder that would lead elsewhere discards all of the image's.
    LayersCase{"FoldersThatAreNotLayers",
        R"([{"Id": "aa", "GraphDriver": )" OVERLAY("/s/overlay/L2/diff", "/s/overlay/L1/diff:relative/L0/diff") R"(},
            {"Id": "bb", "GraphDriver": )" OVERLAY("/s/overlay/../../home/diff", "") R"(},
            {"Id": "cc", "GraphDriver": )" OVERLAY("/s/overlay/L1/merged", "") R"(},
            {"Id": "dd", "GraphDriver": )" OVERLAY("/home/diff", "") R"(},
            {"Id": "ee", "GraphDriver": )" OVERLAY("/s/overlay/L1/diff", "/s/overlay/L0/diff::") R"(},
            {"Id": "ff", "GraphDriver": )" OVERLAY("/s/overlay/L1/diff/", "") R"(}])",
        Layers{{"aa", {}}, {"bb", {}}, {"cc", {}}, {"dd", {}}, {"ee", {}}, {"ff", {}}}},
    LayersCase{"NotJson", "Error: no such image", std::nullopt},
    LayersCase{"NoGraphDriver", R"([{"Id": "aa"}])", std::nullopt},
    LayersCase{"GraphDriverNotAnObject", R"([{"Id": "aa", "GraphDriver": "overlay"}])", std::nullopt},
    LayersCase{"IdMissing", R"([{"GraphDriver": {"Name": "vfs", "Data": null}}])", std::nullopt},
    LayersCase{"Object", R"({"Id": "aa", "GraphDriver": {"Name": "vfs", "Data": null}})", std::nullopt}),
    caseName);
// clang-format on

#undef OVERLAY

struct HumanCase {
    const char* text;
    // No value where the text is not a size in this notation, which includes a number without a
    // unit and one too large for 64 bits.
    std::optional<std::int64_t> bytes;
};

// The quotes make blanks and the empty text visible, as these cases have no name to print.
void PrintTo(const HumanCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HumanBytes : public ::testing::TestWithParam<HumanCase> {};

// The units are powers of 1000, so "1.5kB" is 1500 and "16.43MB" is 16430000, and "MiB" is
// refused. A percentage after the size is ignored, but a blank between number and unit is not
// accepted.
TEST_P(HumanBytes, ReadsDockersSizes) { EXPECT_EQ(Scanner::humanBytes(GetParam().text), GetParam().bytes); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Text, HumanBytes, ::testing::Values(
    HumanCase{"0B", 0}, HumanCase{"512B", 512}, HumanCase{"1.5kB", 1500}, HumanCase{"16.43MB", 16430000},
    HumanCase{"1.234GB", 1234000000}, HumanCase{"2TB", 2000000000000}, HumanCase{"1PB", 1000000000000000},
    HumanCase{"11.63MB (70%)", 11630000}, HumanCase{" 3kB ", 3000},
    HumanCase{"", std::nullopt}, HumanCase{"MB", std::nullopt}, HumanCase{"12", std::nullopt},
    HumanCase{"1.5 MB", std::nullopt}, HumanCase{"1.5MiB", std::nullopt}, HumanCase{"1.2.3MB", std::nullopt},
    HumanCase{"-1MB", std::nullopt}, HumanCase{"1e3B", std::nullopt}, HumanCase{"99999PB", std::nullopt},
    HumanCase{"N/A", std::nullopt}));
// clang-format on

struct BuildCacheCase {
    const char* name;
    std::string lines;
    // The expected bytes and number of records, or no value where no usable build cache row was
    // found.
    std::optional<Measurement> cache;
};

void PrintTo(const BuildCacheCase& c, std::ostream* os) { *os << c.name; }

class DockerBuildCache : public ::testing::TestWithParam<BuildCacheCase> {};

// The bytes are the row's Reclaimable size and the items are the records not in use, TotalCount
// less Active. With 7 records, 1 active and "1.5GB" that is 1500000000 bytes in 6.
TEST_P(DockerBuildCache, IsTheReclaimableBuildCache) {
    EXPECT_EQ(Scanner::dockerBuildCache(GetParam().lines), GetParam().cache);
}

// The raw string needs a delimiter of its own: the text contains a closing parenthesis followed by
// a quote, in "(70%)", which would end a plain raw string there.
const std::string kImagesRow =
    R"x({"Active":"2","Reclaimable":"11.63MB (70%)","Size":"16.43MB","TotalCount":"5","Type":"Images"})x";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Json, DockerBuildCache, ::testing::Values(
    BuildCacheCase{"AmongTheOtherRows", kImagesRow + "\n" +
        R"({"Active":"1","Reclaimable":"1.5GB","Size":"2GB","TotalCount":"7","Type":"Build Cache"})" + "\n",
        Measurement{1500000000, 6}},
    BuildCacheCase{"Empty", R"({"Active":"0","Reclaimable":"0B","Size":"0B","TotalCount":"0","Type":"Build Cache"})",
        Measurement{0, 0}},
    BuildCacheCase{"NoBuildCacheRow", kImagesRow, std::nullopt},
    BuildCacheCase{"Nothing", "", std::nullopt},
    BuildCacheCase{"ATable", "TYPE TOTAL ACTIVE SIZE RECLAIMABLE\nBuild Cache 7 1 2GB 1.5GB\n", std::nullopt},
    BuildCacheCase{"CountsAsNumbers",
        R"({"Active":1,"Reclaimable":"1.5GB","Size":"2GB","TotalCount":7,"Type":"Build Cache"})", std::nullopt},
    BuildCacheCase{"MoreActiveThanAll",
        R"({"Active":"8","Reclaimable":"1.5GB","Size":"2GB","TotalCount":"7","Type":"Build Cache"})", std::nullopt},
    BuildCacheCase{"SizeUnreadable",
        R"({"Active":"1","Reclaimable":"lots","Size":"2GB","TotalCount":"7","Type":"Build Cache"})", std::nullopt}),
    caseName);
// clang-format on

// The tools themselves, as scripts.

// Shell text answering a command: print `text`, or end with `status`.
std::string printing(const std::string& text) { return "cat <<'END'\n" + text + "\nEND\n"; }
// Ends the whole script, not just its branch, so it has to come last in a reply. Text printed
// before it still reaches the caller, which is how a tool that prints and then fails is imitated.
std::string exiting(int status) { return "exit " + std::to_string(status) + "\n"; }

// Answers by command line after the global arguments ("images --format json"); "*" answers any other,
// which otherwise fails with status 99.
using Replies = std::map<std::string, std::string>;

// A listing that prints what the last prune left (the file "after-KEY" beside the tool) once one ran, else `text`.
std::string listing(const std::string& key, const std::string& text) {
    // The path is worked out by the script when it runs, from its own location, so the marker file
    // lies beside the tool. The fakes of one test share that folder, which is why their keys
    // differ ("podman", "docker-all").
    const std::string after = "\"$(dirname \"$0\")/after-" + key + "\"";
    // The branch is chosen again at each call, so the same command gives the old listing before a
    // prune and the new one after it.
    return "if [ -e " + after + " ]; then cat " + after + "; else\n" + printing(text) + "fi\n";
}

// A prune that leaves `text` as what listing `key` prints from then on.
std::string leaving(const std::string& key, const std::string& text) {
    // The quoted END keeps the shell from expanding anything in the text, so JSON with dollar
    // signs or quotes would arrive unchanged.
    return "cat > \"$(dirname \"$0\")/after-" + key + "\" <<'END'\n" + text + "\nEND\n";
}

// Two tagged images (one used), a dangling one, and a dangling one a container still uses.
const std::string kPodmanImages = R"([
    {"Id": "a1", "Size": 10000, "Containers": 0, "Names": ["localhost/app:1"]},
    {"Id": "b2", "Size": 20000, "Containers": 2, "Names": ["localhost/app:2"]},
    {"Id": "c3", "Size": 500, "Containers": 0, "Dangling": true},
    {"Id": "d4", "Size": 7000, "Containers": 1, "Dangling": true}])";

// What pruning the dangling images leaves, and what pruning every unused one leaves.
const std::string kPodmanAfterDangling = R"([
    {"Id": "a1", "Size": 10000, "Containers": 0, "Names": ["localhost/app:1"]},
    {"Id": "b2", "Size": 20000, "Containers": 2, "Names": ["localhost/app:2"]},
    {"Id": "d4", "Size": 7000, "Containers": 1, "Dangling": true}])";
// b2 and d4 remain because containers use them; d4 is dangling and stays all the same. Compared
// with the full list, a1 and c3 are gone.
const std::string kPodmanAfterUnused = R"([
    {"Id": "b2", "Size": 20000, "Containers": 2, "Names": ["localhost/app:2"]},
    {"Id": "d4", "Size": 7000, "Containers": 1, "Dangling": true}])";

// The words after the global arguments, exactly as the fake compares them, so the same string
// serves as a key of the replies and as an expected call.
const std::string kPodmanList = "images --format json";

// The ids follow the order of the listing. The fake matches the whole command, so a change to the
// images above needs the same change here.
const std::string kPodmanInspect = "image inspect a1 b2 c3 d4";

// As the vfs driver answers: no layer folders, so the figures sum the images' sizes. Its prunes take
// what they are to take.
Replies podmanReplies() {
    // The call "image prune --help" has no entry, so it gets the "*" reply: success with no
    // output. Help text that does not mention --build-cache is what makes the plain prune the
    // expected one.
    return {{kPodmanList, listing("podman", kPodmanImages)},
            {kPodmanInspect, printing(R"([{"Id": "a1", "GraphDriver": {"Name": "vfs", "Data": null}},
                                          {"Id": "b2", "GraphDriver": {"Name": "vfs", "Data": null}},
                                          {"Id": "c3", "GraphDriver": {"Name": "vfs", "Data": null}},
                                          {"Id": "d4", "GraphDriver": {"Name": "vfs", "Data": null}}])")},
            {"image prune -f", leaving("podman", kPodmanAfterDangling)},
            {"image prune -f --build-cache", leaving("podman", kPodmanAfterDangling)},
            {"image prune -f -a", leaving("podman", kPodmanAfterUnused)},
            {"*", exiting(0)}};
}

// Takes the replies by value, so the caller's set stays as it was. The command's reply is
// replaced, or added if it had none.
Replies with(Replies replies, const std::string& command, const std::string& reply) {
    replies[command] = reply;
    return replies;
}

// One size per image, each different, so a sum tells which images went into it.
const std::string kDockerSizes = R"([{"Id": "sha256:a1", "Size": 1000}, {"Id": "sha256:b2", "Size": 2000},
                                     {"Id": "sha256:c3", "Size": 300}, {"Id": "sha256:d4", "Size": 4000}])";

// The same four images for docker; containers 0c and 0d use b2 and d4. Its prunes take what they are to take.
Replies dockerReplies() {
    // d4 appears only in the list of dangling images and c3 in both lists. The two have to be
    // merged without counting c3 twice, which gives the four ids of the inspect command. Those are
    // passed without their "sha256:" prefix.
    return {
        {"image ls --quiet --no-trunc", listing("docker-all", "sha256:a1\nsha256:b2\nsha256:c3")},
        {"image ls --quiet --no-trunc --filter dangling=true", listing("docker-dangling", "sha256:c3\nsha256:d4")},
        {"container ls --all --quiet --no-trunc", printing("0c\n0d")},
        {"container inspect --format {{.Image}} 0c 0d", printing("sha256:b2\nsha256:d4")},
        {"image inspect a1 b2 c3 d4", printing(kDockerSizes)},
        {"image inspect *", printing(kDockerSizes)},  // the listings after a prune
        {"system df --format {{json .}}",
         listing("docker-df", kImagesRow + "\n" +
                                  R"({"Active":"1","Reclaimable":"1.5MB","Size":"2MB","TotalCount":"3","Type":"Build Cache"})")},
        {"image prune -f", leaving("docker-all", "sha256:a1\nsha256:b2") + leaving("docker-dangling", "sha256:d4")},
        {"image prune -f -a", leaving("docker-all", "sha256:b2") + leaving("docker-dangling", "sha256:d4")},
        {"builder prune -a -f",
         leaving("docker-df",
                 kImagesRow + "\n" + R"({"Active":"1","Reclaimable":"0B","Size":"1MB","TotalCount":"1","Type":"Build Cache"})")},
        {"*", exiting(0)},
    };
}

// The questions in the order they are put to docker. The fourth and fifth need ids from earlier
// answers, so they are left out when there are no containers or no images, and tests pick the
// remaining ones by index.
const std::vector<std::string> kDockerListing{
    "docker image ls --quiet --no-trunc",
    "docker image ls --quiet --no-trunc --filter dangling=true",
    "docker container ls --all --quiet --no-trunc",
    "docker container inspect --format {{.Image}} 0c 0d",
    "docker image inspect a1 b2 c3 d4",
    "docker system df --format {{json .}}",
};

// Stand-ins for podman and docker that log each call's words, after the global arguments, to one file.
class FakeTools : public ::testing::Test {
protected:
    // Writes a shell script that plays the tool and returns the description the code under test
    // will call it by. Without replies no script is written, so the path leads nowhere, as for a
    // tool that has disappeared.
    ContainerTool fake(const std::string& name, const std::optional<Replies>& replies, unsigned mode = 0755) {
        // There must be exactly two words of global arguments, because the script drops two before
        // it looks at the command.
        ContainerTool tool{(tools / name).string(), {"--root", (tools / "storage").string()}, std::chrono::seconds(5),
                           tools / "storage"};
        if (!replies) return tool;
        // One log for both tools, so the order of calls across podman and docker can be checked as
        // well.
        const std::string log = (tools / "calls.log").string();
        // After the shift, "podman --root STORAGE images --format json" is logged as "podman
        // images --format json" and compared as "images --format json". Logging comes before the
        // case, so a call that then fails or hangs is recorded too.
        std::string body = "shift 2\necho " + name + " \"$@\" >> '" + log + "'\ncase \"$*\" in\n";
        // Exact commands first, then those ending in a pattern ("image inspect *").
        for (const auto& [command, reply] : *replies)
            if (command != "*" && !command.ends_with('*')) body += "'" + command + "')\n" + reply + ";;\n";
        // The star is left outside the quotes so that the shell reads it as a pattern: 'image
        // inspect '* takes that command with any ids. A case statement runs the first branch that
        // matches, so these must follow the exact commands.
        for (const auto& [command, reply] : *replies)
            if (command != "*" && command.ends_with('*'))
                body += "'" + command.substr(0, command.size() - 1) + "'*)\n" + reply + ";;\n";
        // The last branch catches whatever is left. Unless the replies hold a "*", it fails with
        // status 99, so an unexpected call shows up as a failure of the tool.
        body +=
            "*)\n" + (replies->contains("*") ? replies->at("*") : "echo unknown >&2\n" + exiting(99)) + ";;\nesac\n";
        // The mode lets a case make the script present but not executable.
        test::writeScript(tool.path, body, mode);
        return tool;
    }

    // The logged calls of both tools, oldest first. If no script has run there is no log, the
    // stream fails to open, and the result is an empty list.
    std::vector<std::string> calls() const {
        std::ifstream in(tools / "calls.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Holds the scripts, the call log, the markers a prune leaves and the storage folder. It is
    // new for each test, so no call or marker carries over from another.
    TempDir tools;
};

// Global arguments come first in every call, and the tool's own storage goes nowhere else.
TEST_F(FakeTools, GlobalArgumentsPrecedeEverySubcommand) {
    // Asks for the description only: the usual fake drops the global arguments, and here they are
    // what is being checked.
    ContainerTool podman = fake("podman", std::nullopt);
    // Logs the full command line. With the two global words in front, the subcommand is the third
    // argument; only "images" prints something, an empty listing.
    test::writeScript(podman.path, "echo \"$@\" >> '" + (tools / "calls.log").string() + "'\n" +
                                       "case \"$3\" in images) echo '[]';; esac\n");
    // The measuring accounts for the first expected call and the clean for the other two. An empty
    // listing leads to no inspect call and to no second listing after the prune.
    Scanner::measureUnusedImages(ContainerTools{podman, {}});
    Scanner::cleanUnusedImages(ContainerTools{podman, {}});
    const std::string root = "--root " + (tools / "storage").string();
    EXPECT_EQ(calls(), (std::vector<std::string>{root + " images --format json", root + " images --format json",
                                                 root + " image prune -f -a"}));
}

struct FiguresCase {
    const char* name;
    // Which of the two tools take part in the case; a tool left out stays an empty optional.
    bool podman, docker;
    // The expected figures in the wording of describe.
    std::string leftovers, unused;
};

void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.name; }

// FakeTools is already a GoogleTest fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class Figures : public FakeTools, public ::testing::WithParamInterface<FiguresCase> {};

// No image is in both figures, and none a container uses is in either.
TEST_P(Figures, SplitTheImagesNoContainerUses) {
    // This local name hides the fixture's folder of the same name. The fake function still uses
    // the folder, since it is a member.
    ContainerTools tools;
    if (GetParam().podman) tools.podman = fake("podman", podmanReplies());
    if (GetParam().docker) tools.docker = fake("docker", dockerReplies());
    // For docker the leftovers are c3 with 300 bytes plus 1.5MB of build cache: 1500300 bytes in 1
    // + 2 items. Podman adds its own c3 with 500 bytes, so both together give 1500800 in 4.
    EXPECT_EQ(describe(Scanner::measureContainerLeftovers(tools)), GetParam().leftovers);
    // Only a1 is tagged and without a container, so the figure is 1000 for docker and 10000 for
    // podman, and 11000 in 2 for both.
    EXPECT_EQ(describe(Scanner::measureUnusedImages(tools)), GetParam().unused);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, Figures, ::testing::Values(
    FiguresCase{"Podman", true, false, "500 bytes in 1", "10000 bytes in 1"},
    // c3 and the build cache's two records not in use.
    FiguresCase{"Docker", false, true, "1500300 bytes in 3", "1000 bytes in 1"},
    FiguresCase{"Both", true, true, "1500800 bytes in 4", "11000 bytes in 2"},
    FiguresCase{"Neither", false, false, "0 bytes in 0", "0 bytes in 0"}),
    caseName);
// clang-format on

TEST_F(FakeTools, DockerWithoutContainersOrImagesAsksNoMore) {
    // Each listing answers with no output and success, which reads as no ids. The build cache row
    // is the one reply with content, since its absence would count as a failure.
    const ContainerTool docker = fake(
        "docker",
        Replies{{"system df --format {{json .}}",
                 printing(R"({"Active":"0","Reclaimable":"0B","Size":"0B","TotalCount":"0","Type":"Build Cache"})")},
                {"*", ""}});
    EXPECT_EQ(describe(Scanner::measureContainerLeftovers({{}, docker})), "0 bytes in 0");
    // The two inspect commands are missing from the expected calls: with no ids there is nothing
    // to ask them about.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{kDockerListing[0], kDockerListing[1], kDockerListing[2], kDockerListing[5]}));
}

// A size that inspect does not give is a listing of another shape, not an image of no bytes.
TEST_F(FakeTools, DockerImageInspectMissingAnImage) {
    // The reply is well-formed but covers a1 alone, although four ids were asked for. Adding up
    // what is there would give a figure that is too small.
    Replies replies = dockerReplies();
    replies["image inspect a1 b2 c3 d4"] = printing(R"([{"Id": "sha256:a1", "Size": 1000}])");
    EXPECT_EQ(describe(Scanner::measureUnusedImages({{}, fake("docker", replies)})),
              "failed: docker image inspect printed a listing of an unknown shape");
}

struct BrokenCase {
    const char* name;
    // Optional so that a case can do without the script altogether, which differs from a script
    // with no replies.
    std::optional<Replies> replies;  // none: no tool at all
    std::string reason;
    // The default makes the script executable; the case that tests for permission passes 0644.
    unsigned mode = 0755;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenPodman : public FakeTools, public ::testing::WithParamInterface<BrokenCase> {};

// Both categories fail with the reason, and a clean runs nothing after the listing.
TEST_P(BrokenPodman, FailsAndPrunesNothing) {
    // One broken tool and no second one, so the outcome can come from podman alone.
    ContainerTool podman = fake("podman", GetParam().replies, GetParam().mode);
    // Shorter than the fake's usual five seconds and far below the 30 seconds the hanging scripts
    // sleep. The expected message names this limit, "within 1 second", so the two have to change
    // together.
    podman.limit = std::chrono::seconds(1);
    const ContainerTools tools{podman, {}};
    // The same reason is expected in each place, with "failed: " in front for a measurement and as
    // an entry of the failed list for a clean.
    const std::string failed = "failed: " + GetParam().reason;
    EXPECT_EQ(describe(Scanner::measureContainerLeftovers(tools)), failed);
    EXPECT_EQ(describe(Scanner::measureUnusedImages(tools)), failed);
    EXPECT_EQ(describe(Scanner::cleanContainerLeftovers(tools)), "deleted 0 | " + GetParam().reason);
    // Kept in a variable, because the clean reports its failure in two forms and both are checked:
    // the text list and the structured one.
    const CleanOutcome unused = Scanner::cleanUnusedImages(tools);
    EXPECT_EQ(describe(unused), "deleted 0 | " + GetParam().reason);
    // The failure belongs to the tool as a whole, so the first field of its entry is empty and the
    // reason stands in the second.
    EXPECT_EQ(unused.failures, (std::vector<CleanFailure>{{"", GetParam().reason}}));
    // The listing is the one call allowed, however often it is repeated. Where the tool could not
    // be started the log is empty and the loop has nothing to check.
    for (const std::string& call : calls()) EXPECT_EQ(call, "podman " + kPodmanList);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, BrokenPodman, ::testing::Values(
    BrokenCase{"Missing", std::nullopt, "podman images could not be started: No such file or directory"},
    BrokenCase{"NotExecutable", podmanReplies(), "podman images could not be started: Permission denied", 0644},
    BrokenCase{"Hangs", Replies{{kPodmanList, "sleep 30\n"}}, "podman images did not answer within 1 second"},
    BrokenCase{"HangsAfterPrinting", Replies{{kPodmanList, printing("[]") + "sleep 30\n"}},
               "podman images did not answer within 1 second"},
    BrokenCase{"FailsWithAMessage",
               Replies{{kPodmanList, "printf '\\n  Error: database is locked  \\nmore\\n' >&2\n" + exiting(125)}},
               "podman images failed: Error: database is locked"},
    BrokenCase{"FailsSilently", Replies{{kPodmanList, printing("[]") + exiting(3)}},
               "podman images failed with exit status 3"},
    BrokenCase{"Killed", Replies{{kPodmanList, "kill -9 $$\n"}}, "podman images failed with exit status 137"},
    BrokenCase{"PrintsGarbage", Replies{{kPodmanList, printing("[{\"Id\": \"a1\", \"Si")}},
               "podman images printed a listing of an unknown shape"},
    BrokenCase{"PrintsAnotherShape", Replies{{kPodmanList, printing(R"({"images": []})")}},
               "podman images printed a listing of an unknown shape"}),
    caseName);
// clang-format on

class BrokenDocker : public FakeTools, public ::testing::WithParamInterface<BrokenCase> {};

// Docker asks several questions; any one answered badly stops it before a prune.
TEST_P(BrokenDocker, FailsAndPrunesNothing) {
    // Starts from replies that work and replaces just those the case names, so the question under
    // test is the one that goes wrong.
    Replies replies = dockerReplies();
    // The replies are read without a check, so a case of this suite must always provide them.
    for (const auto& [command, reply] : *GetParam().replies) replies[command] = reply;
    const ContainerTools tools{{}, fake("docker", replies)};
    EXPECT_EQ(describe(Scanner::measureContainerLeftovers(tools)), "failed: " + GetParam().reason);
    EXPECT_EQ(describe(Scanner::cleanContainerLeftovers(tools)), "deleted 0 | " + GetParam().reason);
    // The clean of unused images puts the same questions as the other one, so an unreadable build
    // cache row stops it as well, though it removes no build cache.
    EXPECT_EQ(describe(Scanner::cleanUnusedImages(tools)), "deleted 0 | " + GetParam().reason);
    // Searches each logged call, so a prune of images and one of the builder are both caught,
    // whatever their flags.
    for (const std::string& call : calls()) EXPECT_EQ(call.find("prune"), std::string::npos) << call;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, BrokenDocker, ::testing::Values(
    BrokenCase{"DaemonGone", Replies{{"image ls --quiet --no-trunc",
        "echo 'Cannot connect to the Docker daemon at unix:///var/run/docker.sock.' >&2\n" + exiting(1)}},
        "docker image ls failed: Cannot connect to the Docker daemon at unix:///var/run/docker.sock."},
    BrokenCase{"DanglingListIsATable", Replies{{"image ls --quiet --no-trunc --filter dangling=true",
        printing("REPOSITORY TAG IMAGE ID\n<none> <none> c3")}},
        "docker image ls printed a listing of an unknown shape"},
    BrokenCase{"ContainerGoneBeforeInspect", Replies{{"container inspect --format {{.Image}} 0c 0d",
        "echo 'Error: No such container: 0d' >&2\n" + exiting(1)}},
        "docker container inspect failed: Error: No such container: 0d"},
    BrokenCase{"InspectPrintsGarbage", Replies{{"image inspect a1 b2 c3 d4", printing("[{")}},
        "docker image inspect printed a listing of an unknown shape"},
    BrokenCase{"SystemDfWithoutBuildCache", Replies{{"system df --format {{json .}}", printing(kImagesRow)}},
        "docker system df printed a listing of an unknown shape"}),
    caseName);
// clang-format on

// With overlay folders the bytes are the walk of the layers only the counted images use: c3 and e5
// share L5 with no one else, while L1 is also a1's and L0 everyone's.
TEST_F(FakeTools, PodmanFiguresWalkTheLayersOnlyTheirImagesUse) {
    // The layers lie inside the storage folder that the fake tool reports as its own.
    const fs::path overlay = tools / "storage/overlay";
    // The sizes all differ, so a layer counted wrongly changes the sum. LC also has a file and a
    // folder beside its diff folder, which belong to the layer and are expected in its figure.
    test::buildTree(overlay, {"f L0/diff/base 90000", "f L1/diff/old 40000", "f LA/diff/a 3000", "f LB/diff/b 5000",
                              "f LC/diff/c 7000", "f LD/diff/d 11000", "f LE/diff/e 13000", "f L5/diff/s 17000",
                              "f LC/link 26", "d LC/work"});
    // Measuring has to leave the storage as it is; this state is compared at the end of the test.
    const auto before = test::snapshot(overlay);
    // Builds the driver part of an image's inspection. The first name becomes the upper folder and
    // the rest are joined by colons: LC, L5, L1, L0 gives LC/diff above "L5/diff:L1/diff:L0/diff",
    // each with its full path.
    const auto layers = [&](std::initializer_list<const char*> names) {
        std::string upper, lower;
        for (const char* name : names) {
            const std::string diff = (overlay / name / "diff").string();
            // An empty upper means this is the first name, and an empty lower that no colon is
            // needed yet. An image with a single layer therefore gets an empty LowerDir.
            if (upper.empty())
                upper = diff;
            else
                lower += (lower.empty() ? "" : ":") + diff;
        }
        return R"({"Name": "overlay", "Data": {"UpperDir": ")" + upper + R"(", "LowerDir": ")" + lower + R"("}})";
    };
    // Each image claims a size of 1, so a figure that fell back on the sizes would be 1 or 2 and
    // could not pass for the walk of the layers.
    const std::string images = R"([
        {"Id": "a1", "Size": 1, "Containers": 0}, {"Id": "b2", "Size": 1, "Containers": 1},
        {"Id": "c3", "Size": 1, "Containers": 0, "Dangling": true}, {"Id": "d4", "Size": 1, "Containers": 1, "Dangling": true},
        {"Id": "e5", "Size": 1, "Containers": 0, "Dangling": true}])";
    // The entries follow the order of the listing, and their layers decide what is shared: L0 is
    // in all five, L1 in a1 and c3, L5 in c3 and e5.
    const std::string inspect = "[" + std::string(R"({"Id": "a1", "GraphDriver": )") + layers({"LA", "L1", "L0"}) +
                                R"(}, {"Id": "b2", "GraphDriver": )" + layers({"LB", "L0"}) +
                                R"(}, {"Id": "c3", "GraphDriver": )" + layers({"LC", "L5", "L1", "L0"}) +
                                R"(}, {"Id": "d4", "GraphDriver": )" + layers({"LD", "L0"}) +
                                R"(}, {"Id": "e5", "GraphDriver": )" + layers({"LE", "L5", "L0"}) + "}]";
    // There is no "*" reply, so a call beyond the listing and the inspection would fail with
    // status 99 and spoil the figures.
    const ContainerTools tools{
        fake("podman", Replies{{kPodmanList, printing(images)}, {"image inspect a1 b2 c3 d4 e5", printing(inspect)}}),
        {}};
    // The dangling images without a container are c3 and e5. Together they alone use LC, LE and
    // L5, so L5 counts once; L1 and L0 stay out because other images need them.
    const Measurement leftovers = Scanner::measureContainerLeftovers(tools);
    EXPECT_EQ(leftovers.bytes, Scanner::measure(test::under(overlay, {"LC", "LE", "L5"}), {}).bytes);
    EXPECT_EQ(leftovers.items, 2);
    // The unused figure is a1 alone. Its layer L1 is also c3's, and c3 is not part of this figure,
    // so only LA is left to count.
    const Measurement unused = Scanner::measureUnusedImages(tools);
    EXPECT_EQ(unused.bytes, Scanner::measure(test::under(overlay, {"LA"}), {}).bytes);
    EXPECT_EQ(unused.items, 1);
    // The expected value comes from the same walk as the figure, so both could be zero together.
    // This makes sure the 3000-byte file was really reached.
    EXPECT_GT(unused.bytes, 3000);
    // Nothing was removed on the way.
    EXPECT_EQ(test::snapshot(overlay), before);
}

// An image the inspection leaves out, or one of another driver, leaves every figure to the sizes.
TEST_F(FakeTools, PodmanLayersForSomeImagesOnly) {
    const fs::path overlay = tools / "storage/overlay";
    // The folder exists and could be walked, so a figure of 10000 shows that the sizes were
    // chosen, not that the folder was missing.
    test::buildTree(overlay, {"f LA/diff/a 3000"});
    const std::string upper = (overlay / "LA/diff").string();
    Replies replies = podmanReplies();
    // The reply names a1 only. Without the layers of b2, c3 and d4 it cannot be known whether LA
    // is a1's alone.
    replies[kPodmanInspect] =
        printing(R"([{"Id": "a1", "GraphDriver": {"Name": "overlay", "Data": {"UpperDir": ")" + upper + R"("}}}])");
    // The listing's size for a1, not the space the 3000-byte file takes.
    EXPECT_EQ(describe(Scanner::measureUnusedImages({fake("podman", replies), {}})), "10000 bytes in 1");
}

// A layer folder the inspection names is walked only inside the tool's own storage, and reached there
// without passing a link; a folder named anywhere else leaves the figure to the images' sizes.
TEST_F(FakeTools, PodmanLayerFoldersCountOnlyInsideItsStorage) {
    // The large files lie outside the storage, so counting one would be obvious in the figure. The
    // link LL inside the storage leads to elsewhere/LA.
    test::buildTree(tools.path(), {"f storage/overlay/LA/diff/a 3000", "f storage/overlay/LB/diff/b 100",
                                   "f storage-other/LA/diff/a 90000", "f elsewhere/LA/diff/a 90000",
                                   "l ../../elsewhere/LA storage/overlay/LL"});
    // What the link itself occupies. It is the expected figure when a layer folder turns out to be
    // a link, in place of the 90000 bytes behind it.
    const std::int64_t linkBytes = test::allocated(tools / "storage/overlay/LL");
    // The cases change a1's folder and whether the storage is known. "storage-other" begins with
    // the same letters as "storage", so comparing the paths as plain text would wrongly take it
    // for a folder inside.
    const struct {
        const char* name;
        const char* folder;  // a1's layer, relative to the fixture
        bool storageKnown;
        // Where the layer is not trusted to lie in the storage, the 10000 is the size a1 has in
        // the listing. The walk has no fixed number, as a folder's own blocks depend on the file
        // system, hence the -1.
        std::int64_t bytes;  // what its unused image figure comes to; -1: the walk of storage/overlay/LA
    } cases[] = {
        {"inside the storage", "storage/overlay/LA", true, -1},
        {"beside it, its name's start shared", "storage-other/LA", true, 10000},
        {"outside it", "elsewhere/LA", true, 10000},
        {"behind a link inside it", "storage/overlay/LL", true, linkBytes},
        {"the storage unknown", "storage/overlay/LA", false, 10000},
    };
    for (const auto& c : cases) {
        const auto layer = [&](const std::string& folder) {
            return R"({"Name": "overlay", "Data": {"UpperDir": ")" + (tools / folder / "diff").string() + R"("}})";
        };
        // b2, c3 and d4 all name LB, so whatever folder a1 names is used by a1 alone and counts in
        // full.
        const std::string inspect = R"([{"Id": "a1", "GraphDriver": )" + layer(c.folder) +
                                    R"(}, {"Id": "b2", "GraphDriver": )" + layer("storage/overlay/LB") +
                                    R"(}, {"Id": "c3", "GraphDriver": )" + layer("storage/overlay/LB") +
                                    R"(}, {"Id": "d4", "GraphDriver": )" + layer("storage/overlay/LB") + "}]";
        ContainerTool podman = fake("podman", with(podmanReplies(), kPodmanInspect, printing(inspect)));
        // An empty storage path means it is not known where the tool keeps its data, so no folder
        // can be shown to lie inside it.
        if (!c.storageKnown) podman.storage.clear();
        const auto before = test::snapshot(tools / "storage");
        // Replaces the -1 by an actual walk of LA; the other cases use their number directly.
        const std::int64_t expected =
            c.bytes >= 0 ? c.bytes : Scanner::measure({tools / "storage/overlay/LA"}, {}).bytes;
        EXPECT_EQ(describe(Scanner::measureUnusedImages({podman, {}})), std::to_string(expected) + " bytes in 1")
            << c.name;
        // Neither the storage nor the link in it may change through measuring, whichever way the
        // figure was reached.
        EXPECT_EQ(test::snapshot(tools / "storage"), before) << c.name;
    }
}

// A prune runs only when nothing in the layers it removes is to stay: a photo library in one, or a
// kept path, holds the tool back, and the layer is named as kept.
TEST_F(FakeTools, NoPruneWhereALayerHoldsWhatStays) {
    // One case in which the prune may run and two in which it must not, one for a protected kind
    // of folder and one for a path the user keeps.
    const struct {
        const char* name;
        std::vector<std::string> tree;
        // An empty text gives an empty keep list; otherwise the path is made absolute before it
        // goes into the list.
        std::string kept;  // relative to the fixture; empty: none
        bool pruned;
    } cases[] = {
        {"nothing stays", {}, "", true},
        {"a photo library in the layer", {"f storage/overlay/LC/diff/Photos+Library.photoslibrary/p.jpg 100"}, "", false},
        {"a kept file in the layer", {}, "storage/overlay/LC/diff/c", false},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so what the previous one left is cleared. The marker
        // after-podman matters most: while it is there, the listing shows the images as they were
        // after an earlier prune.
        fs::remove_all(tools / "storage");
        fs::remove(tools / "calls.log");
        fs::remove(tools / "after-podman");
        // LC is the layer of c3, the one image this clean is to remove. LB stands for all the
        // others.
        test::buildTree(tools.path(), {"f storage/overlay/LC/diff/c 500", "f storage/overlay/LB/diff/b 100"});
        test::buildTree(tools.path(), c.tree);
        const auto layer = [&](const std::string& folder) {
            return R"({"Name": "overlay", "Data": {"UpperDir": ")" + (tools / folder / "diff").string() + R"("}})";
        };
        // c3 alone uses LC, so its removal would take that folder, while LB remains in use by the
        // other three images.
        const std::string inspect = R"([{"Id": "a1", "GraphDriver": )" + layer("storage/overlay/LB") +
                                    R"(}, {"Id": "b2", "GraphDriver": )" + layer("storage/overlay/LB") +
                                    R"(}, {"Id": "c3", "GraphDriver": )" + layer("storage/overlay/LC") +
                                    R"(}, {"Id": "d4", "GraphDriver": )" + layer("storage/overlay/LB") + "}]";
        const auto records = containerCategories(
            {fake("podman", with(podmanReplies(), kPodmanInspect, printing(inspect))), {}});
        // The kept path points at a file inside the layer, not at the layer, so a folder has to be
        // held back for what lies within it.
        const KeepList kept = c.kept.empty() ? KeepList{} : KeepList{(tools / c.kept).string()};
        // Taken after the case's own files are added, since these belong to what has to survive.
        const auto before = test::snapshot(tools / "storage");
        // The first record is the one for leftovers. The clean goes through the general entry
        // point with the keep list attached, as a clean of any category kind does.
        const CleanOutcome outcome = Scanner::cleanKind(Scanner::withKept(records[0].kind, kept));
        const std::vector<std::string> log = calls();
        // Counts the exact command, so the help call and the listings do not matter: one prune
        // where nothing stays, none otherwise.
        EXPECT_EQ(std::count(log.begin(), log.end(), "podman image prune -f"), c.pruned ? 1 : 0) << c.name;
        EXPECT_EQ(outcome.deleted, c.pruned ? 1 : 0) << c.name;
        // The fake prune changes its listing but not the storage, so the checks on what was held
        // back do not apply to this case.
        if (c.pruned) continue;
        // An assertion, because the next line reads the first element.
        ASSERT_EQ(outcome.kept.size(), 1u) << c.name;
        // The entry names the layer folder, since the prune removes a layer as a whole, and not
        // the file or library found inside it.
        EXPECT_EQ(outcome.kept[0].path, (tools / "storage/overlay/LC").string()) << c.name;
        EXPECT_EQ(test::snapshot(tools / "storage"), before) << c.name;
    }
}

// The inspection is needed to say how many bytes would go, but not to say which images. The
// figures therefore fail with its message, while the clean can rely on the listing alone.
TEST_F(FakeTools, PodmanInspectFailingFailsTheFiguresNotTheClean) {
    const ContainerTools tools{
        fake("podman", with(podmanReplies(), kPodmanInspect, "echo 'Error: a1: image not known' >&2\n" + exiting(125))),
        {}};
    EXPECT_EQ(describe(Scanner::measureContainerLeftovers(tools)),
              "failed: podman image inspect failed: Error: a1: image not known");
    EXPECT_EQ(describe(Scanner::measureUnusedImages(tools)),
              "failed: podman image inspect failed: Error: a1: image not known");
    // a1 and c3, the two images without a container, are gone from the listing after the prune.
    EXPECT_EQ(describe(Scanner::cleanUnusedImages(tools)), "deleted 2");
}

// A figure from one tool alone would read as the whole, so the category fails; the working tool still cleans.
TEST_F(FakeTools, OneBrokenToolOfTwo) {
    // Podman answers as usual, while each docker command fails, beginning with the first question.
    const ContainerTools tools{fake("podman", podmanReplies()),
                               fake("docker", Replies{{"*", "echo 'permission denied' >&2\n" + exiting(1)}})};
    EXPECT_EQ(describe(Scanner::measureContainerLeftovers(tools)), "failed: docker image ls failed: permission denied");
    EXPECT_EQ(describe(Scanner::measureUnusedImages(tools)), "failed: docker image ls failed: permission denied");
    // c3 of podman is counted, and the failure of docker stands beside it: one tool's trouble does
    // not stop the other's prune.
    EXPECT_EQ(describe(Scanner::cleanContainerLeftovers(tools)),
              "deleted 1 | docker image ls failed: permission denied");
    const std::string inspect = "podman " + kPodmanInspect;
    // Two measurements and one clean in order. Docker is asked only its first question each time,
    // as that one already fails. The clean runs podman's listing twice, before the prune to know
    // what should go and after it to see what went.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"podman images --format json", inspect, "docker image ls --quiet --no-trunc",
                                        "podman images --format json", inspect, "docker image ls --quiet --no-trunc",
                                        "podman images --format json", "podman image prune --help",
                                        "podman image prune -f", "podman images --format json",
                                        "docker image ls --quiet --no-trunc"}));
}

struct CleanCase {
    const char* name;
    // Chooses the operation: true for the unused images, false for the leftovers.
    bool all;
    // Each tool's complete replies, so a case can break one command of one tool and leave the rest
    // working.
    Replies podman, docker;
    std::string outcome;
    std::vector<std::string> prunes;  // the calls after the listings
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }

// Combines the fake tools with a parameter in the same way as the figures' suite.
class Clean : public FakeTools, public ::testing::WithParamInterface<CleanCase> {};

// Checks two things for one clean: the summary it returns and which prune commands ran, in which
// order.
TEST_P(Clean, PrunesWithEachToolsOwnCommands) {
    const CleanCase& c = GetParam();
    const ContainerTools tools{fake("podman", c.podman), fake("docker", c.docker)};
    EXPECT_EQ(describe(c.all ? Scanner::cleanUnusedImages(tools) : Scanner::cleanContainerLeftovers(tools)), c.outcome);
    // Keeps the calls that mention a prune, which includes podman's help call. Podman's come
    // first, as it is cleaned before docker.
    std::vector<std::string> prunes;
    for (const std::string& call : calls())
        if (call.find("prune") != std::string::npos) prunes.push_back(call);
    EXPECT_EQ(prunes, c.prunes);
}

// Help text that lists the flag. It is what makes the clean add --build-cache to podman's prune;
// the default reply has no such line.
const std::string kHelpWithBuildCache =
    printing("      --build-cache   Remove persistent build cache created by --mount=type=cache");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, Clean, ::testing::Values(
    // podman's c3; docker's c3 and two build cache records.
    CleanCase{"LeftoversOnPodman43", false, podmanReplies(), dockerReplies(), "deleted 4",
        {"podman image prune --help", "podman image prune -f", "docker image prune -f", "docker builder prune -a -f"}},
    CleanCase{"LeftoversWithPodmansBuildCachePrune", false,
        with(podmanReplies(), "image prune --help", kHelpWithBuildCache), dockerReplies(), "deleted 4",
        {"podman image prune --help", "podman image prune -f --build-cache", "docker image prune -f",
         "docker builder prune -a -f"}},
    // The image prune's failure leaves the builder prune unrun and docker's count out.
    CleanCase{"DockerImagePruneFails", false, podmanReplies(),
        with(dockerReplies(), "image prune -f", "echo 'Error: a prune operation is already running' >&2\n" + exiting(1)),
        "deleted 1 | docker image prune failed: Error: a prune operation is already running",
        {"podman image prune --help", "podman image prune -f", "docker image prune -f"}},
    CleanCase{"DockerBuilderPruneFails", false, podmanReplies(),
        with(dockerReplies(), "builder prune -a -f", exiting(1)),
        "deleted 1 | docker builder prune failed with exit status 1",
        {"podman image prune --help", "podman image prune -f", "docker image prune -f", "docker builder prune -a -f"}},
    // prune -a takes every image no container uses, dangling or not: a1 and c3 of each.
    CleanCase{"Unused", true, podmanReplies(), dockerReplies(), "deleted 4",
        {"podman image prune -f -a", "docker image prune -f -a"}},
    CleanCase{"UnusedPodmanPruneFails", true, with(podmanReplies(), "image prune -f -a", "echo boom >&2\n" + exiting(2)),
        dockerReplies(), "deleted 2 | podman image prune failed: boom",
        {"podman image prune -f -a", "docker image prune -f -a"}},
    // A prune that exits 0 but leaves what it was to take: only what went counts, and what stayed is named.
    CleanCase{"PodmanPruneLeavesTheImages", true, with(podmanReplies(), "image prune -f -a", exiting(0)), dockerReplies(),
        "deleted 2 | podman image prune left image a1 | podman image prune left image c3",
        {"podman image prune -f -a", "docker image prune -f -a"}},
    CleanCase{"DockerPruneLeavesOneImage", true, podmanReplies(),
        with(dockerReplies(), "image prune -f -a",
             leaving("docker-all", "sha256:b2\nsha256:a1") + leaving("docker-dangling", "sha256:d4")),
        "deleted 3 | docker image prune left image a1", {"podman image prune -f -a", "docker image prune -f -a"}},
    CleanCase{"DockerBuilderPruneLeavesRecords", false, podmanReplies(),
        with(dockerReplies(), "builder prune -a -f", exiting(0)),
        "deleted 2 | docker builder prune left 2 build cache records",
        {"podman image prune --help", "podman image prune -f", "docker image prune -f", "docker builder prune -a -f"}},
    // What a prune left cannot be read: nothing is claimed.
    CleanCase{"ListingAfterThePruneFails", false, with(podmanReplies(), "image prune -f", leaving("podman", "[{")),
        with(dockerReplies(), "image prune -f", exiting(0)),
        "deleted 2 | what podman left could not be listed: podman images printed a listing of an unknown shape"
        " | docker image prune left image c3",
        {"podman image prune --help", "podman image prune -f", "docker image prune -f", "docker builder prune -a -f"}}),
    caseName);
// clang-format on

// The two records, with their closures bound to the tools they were built with.
TEST_F(FakeTools, Records) {
    // Podman alone is enough here: the test is about how the records are put together and not
    // about the figures of two tools.
    ContainerTool podman = fake("podman", podmanReplies());
    podman.storage = tools / "storage";
    // The records get their own bound copies of what they need, so the functions they hold can be
    // called later with no arguments.
    auto records = containerCategories({podman, {}});
    // An assertion, because both records are taken by index below. Their order, leftovers before
    // unused images, is part of what is checked.
    ASSERT_EQ(records.size(), 2u);
    const CleanCategory& leftovers = records[0];
    const CleanCategory& unused = records[1];
    EXPECT_EQ(leftovers.id, "containers");
    EXPECT_EQ(leftovers.name, "Container Build Cache & Dangling Images");
    EXPECT_EQ(leftovers.symbol, "shippingbox.circle");
    EXPECT_EQ(leftovers.detail,
              "Untagged image layers left behind by rebuilds and the build cache of Podman and Docker. Their own prune "
              "commands remove them; the next build recreates what it needs.");
    // Comparing tuples checks the four flags at once and prints them together if one differs. The
    // leftovers are on by default and need no caution.
    EXPECT_EQ(std::tuple(leftovers.defaultOn, leftovers.caution, leftovers.advancedOnly, leftovers.needsAdmin),
              std::tuple(true, false, false, false));
    EXPECT_EQ(unused.id, "unusedimages");
    EXPECT_EQ(unused.name, "Unused Container Images");
    EXPECT_EQ(unused.symbol, "square.stack.3d.up.slash");
    EXPECT_EQ(unused.detail,
              "Tagged images that no container uses. Podman or Docker pulls them again when you next run them.");
    // The reverse of the leftovers: off by default, marked for caution and shown in the advanced
    // view only, as a tagged image may be one the user still wants.
    EXPECT_EQ(std::tuple(unused.defaultOn, unused.caution, unused.advancedOnly, unused.needsAdmin),
              std::tuple(false, true, true, false));
    for (const CleanCategory& r : records) {
        EXPECT_EQ(r.group, CategoryGroup::devTools);
        // An assertion, since calling an empty std::function on the next line would throw.
        ASSERT_TRUE(r.present);
        EXPECT_TRUE(r.present());
        // The folder to show for the category is podman's storage, taken from the tool's
        // description.
        EXPECT_EQ(std::get<CustomKind>(r.kind).reveal, std::vector<fs::path>{tools / "storage"});
    }
    // Called through the records, so this shows that each function is bound to the fake tool and
    // to the right one of the two operations.
    EXPECT_EQ(describe(std::get<CustomKind>(leftovers.kind).measure()), "500 bytes in 1");
    EXPECT_EQ(describe(std::get<CustomKind>(unused.kind).measure()), "10000 bytes in 1");
    EXPECT_EQ(describe(std::get<CustomKind>(unused.kind).clean()), "deleted 2");
    // The second call from the end: after the prune the clean lists the images once more, and that
    // listing is the last call.
    EXPECT_EQ(calls().end()[-2], "podman image prune -f -a");

    // Without a tool the records are still made, but each says it is not present. That keeps the
    // list of categories the same on every machine.
    for (const CleanCategory& r : containerCategories({})) EXPECT_FALSE(r.present());
}

// Finding the tools, from a made-up environment.

// A unix socket at `path` that accepts connections while it lives.
class Listener {
public:
    // Binding creates the socket file and listening makes it accept. Nothing calls accept: the
    // kernel completes up to the backlog of connections by itself, which is enough for a check
    // that only connects.
    explicit Listener(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        // Zeroed, so the copied path always ends in a null byte.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path has to be shorter than sun_path, roughly a hundred characters, so a socket must
        // lie close to the top of the temporary folder.
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
    }
    // Closing does not remove the socket file. The test of the stale socket depends on exactly
    // that.
    ~Listener() { ::close(fd_); }
    // A copy would close the same descriptor a second time, so there is none; the owner is built
    // in place.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    // The listening socket, owned by this object from construction to destruction.
    int fd_;
};

struct FindCase {
    const char* name;
    std::vector<std::string> tree;  // relative to the fixture; "bin" holds the executables
    std::string path;               // $PATH, "@" standing for the fixture
    // No value stands for a variable that is not set in the environment.
    std::optional<std::string> xdgDataHome, dockerHost;
    bool root;
    const char* listening;  // a socket accepting connections, relative to the fixture, or null
    // What should be found. No value means the tool, or podman's storage, is expected to be
    // absent.
    std::optional<std::string> podman, docker, storage;  // relative to the fixture
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class Find : public ::testing::TestWithParam<FindCase> {};

// Puts the fixture's folder in place of each "@", so "/nonexistent:@/bin" becomes a search path
// ending in the fixture's bin folder. Text without the sign is returned as it is, which lets a
// case name a system path.
std::string at(const std::string& text, const fs::path& root) {
    std::string out;
    for (char ch : text) out += ch == '@' ? root.string() : std::string(1, ch);
    return out;
}

TEST_P(Find, PodmanWithItsStorageAndDockerWithItsDaemon) {
    const FindCase& c = GetParam();
    TempDir dir;
    test::buildTree(dir.path(), c.tree);
    // Makes executable what lies in bin and nothing else. A podman placed in another folder does
    // not get the permission, so the search has to pass over it.
    for (const char* tool : {"podman", "docker"})
        if (fs::exists(dir / ("bin/" + std::string(tool))))
            fs::permissions(dir / ("bin/" + std::string(tool)), fs::perms(0755));
    // Declared outside the condition so that the socket goes on accepting until the search is
    // over. An optional fits because a Listener cannot be copied, only built in place.
    std::optional<Listener> listener;
    if (c.listening != nullptr) listener.emplace(dir / c.listening);
    // Expands a value that is there and leaves a missing one missing, so unset variables and
    // absent results pass through unchanged.
    const auto fixture = [&](const std::optional<std::string>& s) {
        return s ? std::optional<std::string>(at(*s, dir.path())) : std::nullopt;
    };
    // Stands in for the real variables and user, so a podman or docker installed on the machine
    // does not influence the result.
    const Scanner::ContainerEnvironment environment{at(c.path, dir.path()), fixture(c.xdgDataHome),
                                                    fixture(c.dockerHost), c.root};
    const ContainerTools found = Scanner::findContainerTools(dir / "home", environment);
    // Podman counts as found only together with its storage: with the program there but no storage
    // folder, both this and the next comparison expect nothing.
    EXPECT_EQ(found.podman ? std::optional(found.podman->path) : std::nullopt, fixture(c.podman));
    EXPECT_EQ(found.podman ? std::optional(found.podman->storage.string()) : std::nullopt, fixture(c.storage));
    EXPECT_EQ(found.docker ? std::optional(found.docker->path) : std::nullopt, fixture(c.docker));
    if (found.podman) {
        // A tool that was found is run with its own defaults, so it gets no global arguments,
        // unlike the fakes and the real podman of the tests below.
        EXPECT_TRUE(found.podman->globalArguments.empty());
        EXPECT_EQ(found.podman->limit, std::chrono::minutes(2));
    }
    EXPECT_EQ(Scanner::anyPresent(found), found.podman || found.docker);
}

// Both programs and podman's storage below the home. What such a case finds then depends on the
// search path and the socket.
const std::vector<std::string> kBoth{"f bin/podman 10", "f bin/docker 10", "d home/.local/share/containers/storage"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Environment, Find, ::testing::Values(
    FindCase{"BothThere", kBoth, "/nonexistent:@/bin", {}, "unix://@/d.sock", false, "d.sock",
        "@/bin/podman", "@/bin/docker", "@/home/.local/share/containers/storage"},
    FindCase{"NotOnThePath", kBoth, "/nonexistent", {}, "unix://@/d.sock", false, "d.sock", {}, {}, {}},
    FindCase{"RelativePathFolderIgnored", kBoth, "bin::.", {}, "unix://@/d.sock", false, "d.sock", {}, {}, {}},
    FindCase{"NotExecutable", {"f bin/podman 10", "f other/podman 10", "d home/.local/share/containers/storage"},
        "@/other:@/bin", {}, {}, false, nullptr, "@/bin/podman", {}, "@/home/.local/share/containers/storage"},
    FindCase{"NoStorageYet", {"f bin/podman 10", "d home/.local/share/containers"}, "@/bin", {}, {}, false, nullptr,
        {}, {}, {}},
    FindCase{"StorageIsAFile", {"f bin/podman 10", "f home/.local/share/containers/storage 1"}, "@/bin", {}, {}, false,
        nullptr, {}, {}, {}},
    FindCase{"XdgDataHome", {"f bin/podman 10", "d home/.local/share/containers/storage", "d data/containers/storage"},
        "@/bin", "@/data", {}, false, nullptr, "@/bin/podman", {}, "@/data/containers/storage"},
    FindCase{"XdgDataHomeWithoutStorage", {"f bin/podman 10", "d home/.local/share/containers/storage", "d data"},
        "@/bin", "@/data", {}, false, nullptr, {}, {}, {}},
    FindCase{"RelativeXdgDataHomeIgnored", {"f bin/podman 10", "d home/.local/share/containers/storage"},
        "@/bin", "data", {}, false, nullptr, "@/bin/podman", {}, "@/home/.local/share/containers/storage"},
    // Root's storage is the system's; this fixture's home storage does not count.
    FindCase{"RootUsesTheSystemStorage", {"f bin/podman 10", "d home/.local/share/containers/storage"}, "@/bin", {}, {},
        true, nullptr, fs::is_directory("/var/lib/containers/storage") ? std::optional<std::string>("@/bin/podman")
                                                                       : std::nullopt,
        {}, fs::is_directory("/var/lib/containers/storage") ? std::optional<std::string>("/var/lib/containers/storage")
                                                           : std::nullopt},
    FindCase{"SocketNobodyListensOn", kBoth, "@/bin", {}, "unix://@/gone.sock", false, "d.sock",
        "@/bin/podman", {}, "@/home/.local/share/containers/storage"},
    FindCase{"SocketIsAFile", {"f bin/docker 10", "f d.sock 1"}, "@/bin", {}, "unix://@/d.sock", false, nullptr,
        {}, {}, {}},
    FindCase{"TcpHostNotTried", kBoth, "@/bin", {}, "tcp://127.0.0.1:2375", false, "d.sock",
        "@/bin/podman", {}, "@/home/.local/share/containers/storage"}),
    caseName);
// clang-format on

// A socket file left behind by a daemon that stopped refuses connections.
TEST(FindDocker, StaleSocketIsNotADaemon) {
    TempDir dir;
    test::buildTree(dir.path(), {"f bin/docker 10"});
    // Executable and on the search path, so the socket is the only reason left for not finding
    // docker.
    fs::permissions(dir / "bin/docker", fs::perms(0755));
    { Listener stopped(dir / "d.sock"); }
    // The file has to be there still. Without this check the test would also pass if closing had
    // removed it, which is a different situation.
    ASSERT_TRUE(fs::exists(dir / "d.sock"));
    // The home folder is not created; it matters for podman's storage only, and no podman is in
    // the fixture.
    const ContainerTools found = Scanner::findContainerTools(
        dir / "home", {(dir / "bin").string(), {}, "unix://" + (dir / "d.sock").string(), false});
    EXPECT_FALSE(found.docker);
}

// The real podman, with a storage of its own in a temporary folder and each storage driver that works
// here: a base image and an app built on it from scratch, the app rebuilt so its first build dangles
// (sharing the base's layer), and a third image used by a container.
class RealPodman : public ::testing::TestWithParam<const char*> {
protected:
    // Skips, rather than fails, where podman is missing, cannot run or cannot build with this
    // driver. The checks go from cheap to costly, and the last one builds a real image.
    void SetUp() override {
        // Prints the path of podman and a line break, or nothing at all if there is none.
        const std::string found = test::shellOutput("command -v podman 2>/dev/null");
        if (found.empty()) GTEST_SKIP() << "podman is not installed";
        // Every call names its own root and run folder inside the temporary folder, so the images
        // of the user running the tests are not involved. Managing cgroups and events through
        // plain files avoids the need for systemd and its journal.
        tool =
            ContainerTool{std::string(found.substr(0, found.find('\n'))),
                          {"--root", (dir / "root").string(), "--runroot", (dir / "run").string(), "--storage-driver",
                           GetParam(), "--cgroup-manager", "cgroupfs", "--events-backend", "file"},
                          std::chrono::seconds(120),
                          dir / "root"};
        if (!run({"info"})) GTEST_SKIP() << "podman cannot run here";
        // Overlay needs a kernel and a file system that allow its mounts.
        fs::create_directories(dir / "probe");
        // Starts from scratch and copies the build file itself, so the probe needs neither a base
        // image nor a network.
        std::ofstream(dir / "probe/Containerfile") << "FROM scratch\nCOPY Containerfile /\n";
        if (!run({"build", "--quiet", "--tag", "localhost/probe", (dir / "probe").string()}))
            GTEST_SKIP() << "podman cannot build with " << GetParam() << " here";
        // The probe has to go again, since the tests compare the full list of images and would
        // find one too many.
        ASSERT_TRUE(run({"rmi", "localhost/probe"}));
    }

    // The tool's command line with its temporary storage; whether it succeeded.
    bool run(const std::vector<std::string>& words, std::string* output = nullptr) {
        // Each word goes between single quotes, so braces and blanks in a format reach podman
        // unchanged. A word must not itself contain a single quote.
        std::string command = "'" + tool.path + "'";
        for (const auto& w : tool.globalArguments) command += " '" + w + "'";
        for (const auto& w : words) command += " '" + w + "'";
        // The status is printed as the last line, because the helper returns the output only.
        // Error messages are dropped so they cannot mix with it.
        const std::string out = test::shellOutput(command + " 2>/dev/null; echo \"status $?\"");
        // Cuts the status line off again: "user\nstatus 0\n" leaves "user\n".
        if (output) *output = out.substr(0, out.rfind("status "));
        // The blank before the digit matters: "status 10" does not pass for a success.
        return out.ends_with("status 0\n");
    }

    // Builds `tag` from `from` adding one file of `bytes` random bytes.
    void build(const std::string& tag, const std::string& from, const std::string& file, std::size_t bytes) {
        // The folder is named after the file, so a second build with the same file name uses the
        // same folder and overwrites the file. The new content is what makes the second image
        // differ from the first.
        const fs::path context = dir / ("context-" + file);
        fs::create_directories(context);
        // Random bytes do not compress and are never the same twice, so a layer takes about its
        // nominal size and a rebuild cannot reuse the earlier one.
        test::shellOutput("head -c " + std::to_string(bytes) + " /dev/urandom > '" + (context / file).string() + "'");
        std::ofstream(context / "Containerfile") << "FROM " << from << "\nCOPY " << file << " /" << file << "\n";
        // This assertion leaves only this helper. The test that called it goes on and fails at its
        // own checks.
        ASSERT_TRUE(run({"build", "--quiet", "--tag", tag, context.string()})) << "building " << tag;
    }

    // Each image's tags ("<none>" for none), sorted.
    std::vector<std::string> images() {
        std::string out;
        EXPECT_TRUE(run({"images", "--format", "{{.Repository}}:{{.Tag}}"}, &out));
        std::vector<std::string> lines;
        // Takes the text between line breaks. Anything after the last break is ignored, which is
        // right here because podman ends each line with one.
        for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(out.substr(start, end - start));
        // Sorting makes the comparison independent of podman's order. "<" comes before the
        // letters, so the dangling image is first.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The whole storage measured by the same walk as the figures. The difference between two calls
    // is what a prune really freed.
    std::int64_t storageBytes() { return Scanner::measure({dir / "root"}, {}).bytes; }

    TempDir dir;
    // Set in SetUp once podman has been found; a skipped test does not run its body and so does
    // not use it.
    ContainerTool tool;
};

TEST_P(RealPodman, MeasuresAndPrunesTheDanglingThenTheUnusedImages) {
    // The base is the largest shared part: two images are built on it, so its layer may count for
    // neither of them while the other is there.
    build("localhost/base:latest", "scratch", "base.bin", 4'000'000);
    build("localhost/app:latest", "localhost/base:latest", "app.bin", 10'000'000);  // dangles after the rebuild
    // The same tag again with other content. The tag moves to the new image, and the 10 MB build
    // is left without a name.
    build("localhost/app:latest", "localhost/base:latest", "app.bin", 6'000'000);
    // Built from scratch and not from the base, so pruning the unused images does not have to
    // leave the base's layer behind for it.
    build("localhost/used:latest", "scratch", "used.bin", 2'000'000);
    // Creating the container is enough to make the image used. It is not started, so the random
    // bytes named as its command are not run.
    ASSERT_TRUE(run({"create", "--name", "user", "localhost/used:latest", "/used.bin"}));
    // An assertion, because the counts below rely on exactly these four images.
    ASSERT_EQ(images(), (std::vector<std::string>{"<none>:<none>", "localhost/app:latest", "localhost/base:latest",
                                                  "localhost/used:latest"}));
    const ContainerTools tools{tool, {}};
    // The measured figure may differ by a hundredth of what was freed, since podman's own records
    // change with a prune as well. For 10,000,000 bytes freed that allows 100,000 either way.
    const auto within1Percent = [](std::int64_t measured, std::int64_t freed) {
        return std::abs(double(measured - freed)) <= 0.01 * double(freed);
    };

    const Measurement leftovers = Scanner::measureContainerLeftovers(tools);
    // The message reads the failure only when the assertion has failed, so the optional has a
    // value then.
    ASSERT_FALSE(leftovers.failure) << *leftovers.failure;
    EXPECT_EQ(leftovers.items, 1);
    // Taken after the measuring and directly before the prune, so the difference belongs to the
    // prune.
    const std::int64_t before = storageBytes();
    EXPECT_EQ(describe(Scanner::cleanContainerLeftovers(tools)), "deleted 1");
    const std::int64_t freed = before - storageBytes();
    // Leaves the two numbers in the test log even on success, one line per driver.
    std::cout << GetParam() << " dangling: measured " << leftovers.bytes << ", storage shrank by " << freed << "\n";
    // No fixed size is expected, because the drivers differ: overlay shares the base's layer,
    // while vfs stores each layer as a full copy. What the storage really lost is the measure for
    // both.
    EXPECT_PRED2(within1Percent, leftovers.bytes, freed);
    EXPECT_EQ(images(),
              (std::vector<std::string>{"localhost/app:latest", "localhost/base:latest", "localhost/used:latest"}));
    // A second measurement finds nothing, so the prune took all that had been counted.
    EXPECT_EQ(describe(Scanner::measureContainerLeftovers(tools)), "0 bytes in 0");

    // The base and the app on it; the base's layer was shared with the dangling image until now.
    const Measurement unused = Scanner::measureUnusedImages(tools);
    ASSERT_FALSE(unused.failure) << *unused.failure;
    // Base and app have a tag but no container; the third image is held by the container and must
    // not be counted.
    EXPECT_EQ(unused.items, 2);
    // Read again, since the first prune has changed the storage in the meantime.
    const std::int64_t beforeUnused = storageBytes();
    EXPECT_EQ(describe(Scanner::cleanUnusedImages(tools)), "deleted 2");
    const std::int64_t freedUnused = beforeUnused - storageBytes();
    std::cout << GetParam() << " unused: measured " << unused.bytes << ", storage shrank by " << freedUnused << "\n";
    EXPECT_PRED2(within1Percent, unused.bytes, freedUnused);
    // The image the container uses is all that remains.
    EXPECT_EQ(images(), std::vector<std::string>{"localhost/used:latest"});
    EXPECT_EQ(describe(Scanner::measureUnusedImages(tools)), "0 bytes in 0");
    // The container has to survive as well: the prune is one of images and may not remove the
    // container to free its image.
    std::string containers;
    EXPECT_TRUE(run({"ps", "--all", "--format", "{{.Names}}"}, &containers));
    EXPECT_EQ(containers, "user\n");
}

// Runs the test once per storage driver. The value is passed to podman as the driver and also
// names the test, so it must consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Drivers, RealPodman, ::testing::Values("vfs", "overlay"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace containers_test
}  // namespace vastrel
