// SPDX-License-Identifier: GPL-3.0-or-later
#include "macos/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <variant>

#include "engine/delete.h"
#include "engine/measure.h"
#include "catalogue/catalogue.h"
#include "support/fixture.h"

namespace vastrel {

// Readable failures for the values compared below.
void PrintTo(const CleanOutcome& o, std::ostream* os) {
    *os << "{deleted " << o.deleted << ", failed [";
    // The quotes keep neighbouring messages apart. One failure reads {deleted 0, failed [ "simctl
    // erase all failed" ]}, and an empty list reads failed [ ].
    for (const std::string& f : o.failed) *os << " \"" << f << "\"";
    *os << " ]}";
}

namespace Scanner {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. The name is quoted because it can be a lone space, as when the tool gives
// neither platform nor version.
void PrintTo(const Runtime& r, std::ostream* os) {
    *os << "{" << r.identifier << ", \"" << r.name << "\", " << r.bytes << "}";
}
// A listed runtime carries two identifiers. The one printed first is the key that the device
// listing uses for the same runtime; the one inside `runtime` is the word passed to "runtime
// delete".
void PrintTo(const ListedRuntime& r, std::ostream* os) {
    *os << r.runtimeIdentifier << " ";
    PrintTo(r.runtime, os);
}
}  // namespace Scanner

namespace {

using Scanner::ListedRuntime;
using Scanner::Runtime;
using Scanner::SimulatorTool;
using test::TempDir;

// Turns a case's name into the test's name. GoogleTest wants such names unique within a suite and
// free of spaces and punctuation, which is why the cases are named in run-together words. The
// generic parameter lets one lambda serve the case structs that have a `name` member.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

// What the JSON readers make of the tool's output, with no tool in sight.

struct UnavailableCase {
    const char* name;
    // Handed to the reader directly as if the tool had printed it, so no process is started for
    // these cases.
    std::string output;
    // Empty both when the text cannot be read and when it names no unavailable device: this reader
    // returns a plain vector and does not tell the two apart.
    std::vector<std::string> udids;
};

// Without this overload GoogleTest would describe the parameter by dumping the bytes of the
// struct.
void PrintTo(const UnavailableCase& c, std::ostream* os) { *os << c.name; }

class UnavailableDevices : public ::testing::TestWithParam<UnavailableCase> {};

// The vectors are compared whole, so order matters as well as content: B2 is expected before B1
// because the text prints it first, and the result must not be sorted.
TEST_P(UnavailableDevices, AreTheDevicesMarkedNotAvailable) {
    EXPECT_EQ(Scanner::unavailableDeviceIdentifiers(GetParam().output), GetParam().udids);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Json, UnavailableDevices, ::testing::Values(
    UnavailableCase{"InPrintedOrderAcrossRuntimes",
        R"({"devices": {"rt.B": [{"udid": "B2", "isAvailable": false, "state": "Shutdown"},
                                 {"udid": "B1", "isAvailable": false}],
                        "rt.A": [{"udid": "A1", "isAvailable": false}]}})",
        {"B2", "B1", "A1"}},
    UnavailableCase{"OnlyABoolFalseCounts",
        R"({"devices": {"rt": [{"udid": "true", "isAvailable": true}, {"udid": "missing"},
                               {"udid": "text", "isAvailable": "false"}, {"udid": "zero", "isAvailable": 0},
                               {"udid": "null", "isAvailable": null}, {"udid": "gone", "isAvailable": false}]}})",
        {"gone"}},
    UnavailableCase{"UdidMustBeAString",
        R"({"devices": {"rt": [{"isAvailable": false}, {"udid": 7, "isAvailable": false},
                               {"udid": ["x"], "isAvailable": false}]}})",
        {}},
    UnavailableCase{"UdidThatWouldLeaveTheDevicesFolder",
        R"({"devices": {"rt": [{"udid": "", "isAvailable": false}, {"udid": ".", "isAvailable": false},
                               {"udid": "..", "isAvailable": false}, {"udid": "../../Documents", "isAvailable": false},
                               {"udid": "a/b", "isAvailable": false}, {"udid": "/etc", "isAvailable": false},
                               {"udid": "a\u0000b", "isAvailable": false}, {"udid": "..x", "isAvailable": false}]}})",
        {"..x"}},
    UnavailableCase{"NoRuntimes", R"({"devices": {}})", {}},
    UnavailableCase{"NotJson", "xcrun: error: unable to find utility \"simctl\"", {}},
    UnavailableCase{"NothingPrinted", "", {}},
    UnavailableCase{"TrailingText", R"({"devices": {"rt": [{"udid": "A", "isAvailable": false}]}} and more)", {}},
    UnavailableCase{"TopLevelArray", R"([{"devices": {"rt": [{"udid": "A", "isAvailable": false}]}}])", {}},
    UnavailableCase{"NoDevicesKey", R"({"runtimes": {"rt": [{"udid": "A", "isAvailable": false}]}})", {}},
    UnavailableCase{"DevicesIsAnArray", R"({"devices": [{"udid": "A", "isAvailable": false}]})", {}},
    UnavailableCase{"DevicesIsNull", R"({"devices": null})", {}},
    // One malformed runtime spoils the whole listing, not just its own devices.
    UnavailableCase{"ARuntimeNotAnArray",
        R"({"devices": {"rt.A": [{"udid": "A", "isAvailable": false}], "rt.B": {"udid": "B", "isAvailable": false}}})",
        {}},
    UnavailableCase{"AnArrayHoldingANonObject",
        R"({"devices": {"rt.A": [{"udid": "A", "isAvailable": false}, "B"]}})", {}}),
    caseName);
// clang-format on

struct InUseCase {
    const char* name;
    std::string output;
    // No value means the listing could not be read, while an empty set means it was read and no
    // runtime has a device. Deleting runtimes depends on the difference: an unreadable listing
    // must not make them look unused.
    std::optional<std::set<std::string>> inUse;
};

void PrintTo(const InUseCase& c, std::ostream* os) { *os << c.name; }

class RuntimesInUse : public ::testing::TestWithParam<InUseCase> {};

// A runtime is in use as soon as its array holds anything, available or not. In the first case
// rt.A and rt.B have one element each and count, while the empty rt.C does not.
TEST_P(RuntimesInUse, AreTheRuntimesWithAnyDevice) {
    EXPECT_EQ(Scanner::runtimesInUse(GetParam().output), GetParam().inUse);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Json, RuntimesInUse, ::testing::Values(
    InUseCase{"AvailableOrNotButNotEmpty",
        R"({"devices": {"rt.A": [{"isAvailable": true}], "rt.B": [{"isAvailable": false}], "rt.C": []}})",
        std::set<std::string>{"rt.A", "rt.B"}},
    InUseCase{"ArraysNeedNotHoldObjects", R"({"devices": {"rt.A": [1]}})", std::set<std::string>{"rt.A"}},
    InUseCase{"NoRuntimes", R"({"devices": {}})", std::set<std::string>{}},
    InUseCase{"NotJson", "{\"devices\": {", std::nullopt},
    InUseCase{"NoDevicesKey", R"({"device": {"rt.A": []}})", std::nullopt},
    InUseCase{"DevicesIsAnArray", R"({"devices": [[]]})", std::nullopt},
    InUseCase{"ARuntimeNotAnArray", R"({"devices": {"rt.A": [], "rt.B": {}}})", std::nullopt}),
    caseName);
// clang-format on

struct DeletableCase {
    const char* name;
    std::string output;
    // As with the runtimes in use, no value stands for unreadable text and an empty vector for a
    // readable listing that offers nothing. An entry without usable identifiers is left out on its
    // own, but an entry that is not an object spoils the whole listing.
    std::optional<std::vector<ListedRuntime>> listed;
};

void PrintTo(const DeletableCase& c, std::ostream* os) { *os << c.name; }

class DeletableRuntimes : public ::testing::TestWithParam<DeletableCase> {};

TEST_P(DeletableRuntimes, AreTheRuntimesOfferedForDeletion) {
    EXPECT_EQ(Scanner::deletableRuntimes(GetParam().output), GetParam().listed);
}

using Listed = std::vector<ListedRuntime>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Json, DeletableRuntimes, ::testing::Values(
    DeletableCase{"EveryField",
        R"({"ABC": {"deletable": true, "identifier": "ABC", "runtimeIdentifier": "rt.iOS-17-2",
                    "platformIdentifier": "com.apple.platform.iphonesimulator", "version": "17.2",
                    "sizeBytes": 8589934592, "state": "Ready", "kind": "Disk Image"}})",
        Listed{{"rt.iOS-17-2", {"ABC", "iphonesimulator 17.2", 8589934592}}}},
    DeletableCase{"OnlyABoolTrueIsDeletable",
        R"({"a": {"deletable": false, "identifier": "a", "runtimeIdentifier": "rt.a"},
            "b": {"identifier": "b", "runtimeIdentifier": "rt.b"},
            "c": {"deletable": "true", "identifier": "c", "runtimeIdentifier": "rt.c"},
            "d": {"deletable": 1, "identifier": "d", "runtimeIdentifier": "rt.d"},
            "e": {"deletable": true, "identifier": "e", "runtimeIdentifier": "rt.e"}})",
        Listed{{"rt.e", {"e", " ", 0}}}},
    DeletableCase{"BothIdentifiersMustBeStrings",
        R"({"a": {"deletable": true, "runtimeIdentifier": "rt.a"},
            "b": {"deletable": true, "identifier": "b"},
            "c": {"deletable": true, "identifier": null, "runtimeIdentifier": "rt.c"},
            "d": {"deletable": true, "identifier": "d", "runtimeIdentifier": 4}})",
        Listed{}},
    DeletableCase{"SizeIsAnyNumberThatFits",
        R"({"a": {"deletable": true, "identifier": "a", "runtimeIdentifier": "r", "sizeBytes": "123"},
            "b": {"deletable": true, "identifier": "b", "runtimeIdentifier": "r", "sizeBytes": true},
            "c": {"deletable": true, "identifier": "c", "runtimeIdentifier": "r", "sizeBytes": 1.5e3},
            "d": {"deletable": true, "identifier": "d", "runtimeIdentifier": "r", "sizeBytes": 18446744073709551615},
            "e": {"deletable": true, "identifier": "e", "runtimeIdentifier": "r", "sizeBytes": 1e300},
            "f": {"deletable": true, "identifier": "f", "runtimeIdentifier": "r", "sizeBytes": 9223372036854775807}})",
        Listed{{"r", {"a", " ", 0}}, {"r", {"b", " ", 0}}, {"r", {"c", " ", 1500}}, {"r", {"d", " ", 0}},
               {"r", {"e", " ", 0}}, {"r", {"f", " ", 9223372036854775807}}}},
    // A negative size would take bytes off the other runtimes' sum.
    DeletableCase{"NegativeSizeIsNoSize",
        R"({"a": {"deletable": true, "identifier": "a", "runtimeIdentifier": "r", "sizeBytes": -5},
            "b": {"deletable": true, "identifier": "b", "runtimeIdentifier": "r", "sizeBytes": -1.5e3},
            "c": {"deletable": true, "identifier": "c", "runtimeIdentifier": "r", "sizeBytes": -9223372036854775808},
            "d": {"deletable": true, "identifier": "d", "runtimeIdentifier": "r", "sizeBytes": -0.0}})",
        Listed{{"r", {"a", " ", 0}}, {"r", {"b", " ", 0}}, {"r", {"c", " ", 0}}, {"r", {"d", " ", 0}}}},
    DeletableCase{"NameFromPlatformAndVersion",
        R"({"a": {"deletable": true, "identifier": "a", "runtimeIdentifier": "r", "version": "17.2"},
            "b": {"deletable": true, "identifier": "b", "runtimeIdentifier": "r",
                  "platformIdentifier": "com.apple.platform.watchsimulator"},
            "c": {"deletable": true, "identifier": "c", "runtimeIdentifier": "r",
                  "platformIdentifier": "com.apple.platform.com.apple.platform.xrsimulator", "version": "1.0"},
            "d": {"deletable": true, "identifier": "d", "runtimeIdentifier": "r",
                  "platformIdentifier": "tv com.apple.platform.OS", "version": "17.0"},
            "e": {"deletable": true, "identifier": "e", "runtimeIdentifier": "r",
                  "platformIdentifier": 7, "version": 17.2}})",
        Listed{{"r", {"a", " 17.2", 0}}, {"r", {"b", "watchsimulator ", 0}}, {"r", {"c", "xrsimulator 1.0", 0}},
               {"r", {"d", "tv OS 17.0", 0}}, {"r", {"e", " ", 0}}}},
    DeletableCase{"KeysIgnoredAndPrintedOrderKept",
        R"({"z": {"deletable": true, "identifier": "Z", "runtimeIdentifier": "rt.z"},
            "a": {"deletable": true, "identifier": "A", "runtimeIdentifier": "rt.a"}})",
        Listed{{"rt.z", {"Z", " ", 0}}, {"rt.a", {"A", " ", 0}}}},
    DeletableCase{"NoRuntimes", "{}", Listed{}},
    DeletableCase{"NotJson", "runtime list: error", std::nullopt},
    DeletableCase{"TopLevelArray", R"([{"deletable": true, "identifier": "a", "runtimeIdentifier": "r"}])",
        std::nullopt},
    DeletableCase{"AValueNotAnObject",
        R"({"a": {"deletable": true, "identifier": "a", "runtimeIdentifier": "r"}, "b": 3})", std::nullopt}),
    caseName);
// clang-format on

// A, B and C lost their runtime; D still has one. The watchOS runtime keys no simulator at all.
const std::string kDevices = R"({"devices": {
  "com.apple.CoreSimulator.SimRuntime.iOS-16-4": [{"udid": "A", "isAvailable": false},
                                                  {"udid": "B", "isAvailable": false}],
  "com.apple.CoreSimulator.SimRuntime.iOS-17-2": [{"udid": "C", "isAvailable": false},
                                                  {"udid": "D", "isAvailable": true}],
  "com.apple.CoreSimulator.SimRuntime.watchOS-10-2": []}})";

// Three deletable runtimes; only iOS 17.2 has simulators (see kDevices).
const std::string kRuntimes = R"({
  "W": {"deletable": true, "identifier": "ID-WATCH", "sizeBytes": 100, "version": "10.2",
        "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.watchOS-10-2",
        "platformIdentifier": "com.apple.platform.watchsimulator"},
  "T": {"deletable": true, "identifier": "ID-TV", "sizeBytes": 250, "version": "17.2",
        "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.tvOS-17-2",
        "platformIdentifier": "com.apple.platform.appletvsimulator"},
  "I": {"deletable": true, "identifier": "ID-IOS", "sizeBytes": 9000, "version": "17.2",
        "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-2",
        "platformIdentifier": "com.apple.platform.iphonesimulator"}})";

// Shell text answering a command: print `text`, or end with `status`.
std::string prints(const std::string& text) { return "cat <<'END'\n" + text + "\nEND\n"; }
// `exit` ends the whole script, so this has to come last when answers are joined: prints(kDevices)
// + exits(3) prints the full listing first and then reports status 3.
std::string exits(int status) { return "exit " + std::to_string(status) + "\n"; }

// Answers by command line ("list devices -j"); "*" answers any other line, which otherwise exits 99.
// A missing map means there is no tool at all.
using Answers = std::map<std::string, std::string>;

// Expected word for word as the single entry in `failed` when the tool's own delete does not
// succeed, even if the folders are then removed by hand.
const std::string kDeleteFailed = "simctl delete unavailable failed";
const std::string kEraseFailed = "simctl erase all failed";

// The form in which the fake tool logs one call. Brackets around each word show where arguments
// begin and end, so one argument holding a space cannot pass for two.
const std::vector<std::string> kListDevices{"[list][devices][-j]"};
const std::vector<std::string> kListRuntimes{"[runtime][list][-j]"};

// Joins expected call lists. The first operand is taken by value, so the append works on a copy
// and the shared constants stay unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A fixture home and a stand-in for simctl that logs each call's words.
class Simulators : public ::testing::Test {
protected:
    // The script runs the answer for its command line; $DEVICES names the home's devices folder.
    SimulatorTool fakeTool(const std::optional<Answers>& answers, unsigned mode = 0755) {
        // Nothing creates a file named "absent", so starting this tool fails. The home is still
        // passed on, and the devices folder is derived from it as usual.
        if (!answers) return Scanner::simulatorTool(home.path(), (tools / "absent").string());
        // The log lies beside the script and outside the home, so it cannot turn up among the
        // simulator folders a test compares.
        const std::string log = (tools / "calls.log").string();
        // printf repeats its format for each argument, and the echo ends the line, which gives one
        // log line per call. Logging stands ahead of the `case`, so a call that then fails or
        // kills itself is still recorded.
        std::string body = "printf '[%s]' \"$@\" >> '" + log + "'\necho >> '" + log + "'\nDEVICES='" +
                           devices.string() + "'\ncase \"$*\" in\n";
        // Commands are quoted and thus matched literally. The catch-all is skipped here because in
        // quotes it would match a literal star and nothing else; it is written unquoted
        // afterwards, as the last pattern, since `case` takes the first that matches.
        for (const auto& [command, answer] : *answers)
            if (command != "*") body += "'" + command + "')\n" + answer + ";;\n";
        // Without a planned catch-all, an unexpected command ends with 99, so it looks like a
        // failure to the code under test and does not pass for a success.
        body += "*)\n" + (answers->contains("*") ? answers->at("*") : exits(99)) + ";;\nesac\n";
        return Scanner::simulatorTool(home.path(), test::writeScript(tools / "simctl", body, mode));
    }

    // Returns the logged calls in the order they were made. If the tool never ran there is no log,
    // the stream does not open, and the result is an empty list.
    std::vector<std::string> calls() const {
        std::ifstream in(tools / "calls.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Paths are relative to the devices folder and include the folders themselves: a file A/data/x
    // shows up as A, A/data and A/data/x. Tests can therefore tell an emptied folder from a
    // removed one.
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& [path, what] : test::snapshot(devices)) names.push_back(path);
        return names;
    }

    // Members are initialised in the order they are declared, and `devices` is built from `home`,
    // so `home` has to stay above it.
    TempDir home, tools;
    const fs::path devices = home / "Library/Developer/CoreSimulator/Devices";
};

// The tool's path is kept as given, and the devices folder follows from the home alone, not from
// where the tool lies.
TEST_F(Simulators, DevicesFolderLiesInTheHomesLibrary) {
    const SimulatorTool tool = Scanner::simulatorTool("/Users/u", "/bin/simctl");
    EXPECT_EQ(tool.path, "/bin/simctl");
    EXPECT_EQ(tool.devicesFolder, fs::path("/Users/u/Library/Developer/CoreSimulator/Devices"));
}

// The script prints a complete listing and then exits with 3, and the listing must still be used.
// No folder is created here, so the result comes from the listing without a check that A, B and C
// exist. D is marked available and stays out.
TEST_F(Simulators, UnavailableFoldersAreReadWhateverTheExitStatus) {
    const SimulatorTool tool = fakeTool(Answers{{"list devices -j", prints(kDevices) + exits(3)}});
    EXPECT_EQ(Scanner::unavailableDeviceFolders(tool), test::under(devices, {"A", "B", "C"}));
    EXPECT_EQ(calls(), kListDevices);
}

struct BrokenCase {
    const char* name;
    // No value stands for a tool that is not there at all, which differs from a tool that is there
    // and answers badly.
    std::optional<Answers> answers;
    // The NotExecutable case sets 0644 on a script that holds good listings. If it could be
    // started after all, the listings would come back filled and the test would fail.
    unsigned mode = 0755;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because Simulators already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class BrokenTool : public Simulators, public ::testing::WithParamInterface<BrokenCase> {};

// The simulator folders are all there, so only the tool's failure can explain empty listings.
TEST_P(BrokenTool, ListsNothing) {
    test::buildTree(devices, {"f A/data/x 4000", "f B/data/x 4000", "d C"});
    const SimulatorTool tool = fakeTool(GetParam().answers, GetParam().mode);
    EXPECT_EQ(Scanner::unavailableDeviceFolders(tool), std::vector<fs::path>{});
    EXPECT_EQ(Scanner::unusedRuntimes(tool), std::vector<Runtime>{});
    // When nothing can be listed there is nothing to delete, so the outcome has no deletions and
    // no failures either: the broken listing is not reported as a failed clean.
    EXPECT_EQ(Scanner::deleteUnusedRuntimes(tool), (CleanOutcome{0, {}}));
    EXPECT_EQ(left(), (std::vector<std::string>{"A", "A/data", "A/data/x", "B", "B/data", "B/data/x", "C"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, BrokenTool, ::testing::Values(
    BrokenCase{"Missing", std::nullopt},
    BrokenCase{"PrintsGarbage", Answers{{"*", prints("{\"devices\": {\"rt\": [{\"udid\": \"A\", \"isAvai")}}},
    BrokenCase{"PrintsNothingAndFails", Answers{{"*", exits(1)}}},
    BrokenCase{"NotExecutable",
               Answers{{"list devices -j", prints(kDevices)}, {"runtime list -j", prints(kRuntimes)}}, 0644}),
    caseName);
// clang-format on

struct DataFoldersCase {
    const char* name;
    std::vector<std::string> tree;   // relative to the home
    std::vector<std::string> found;  // relative to the devices folder, sorted
};

void PrintTo(const DataFoldersCase& c, std::ostream* os) { *os << c.name; }

class DataFolders : public Simulators, public ::testing::WithParamInterface<DataFoldersCase> {};

// These folders are found on disk, with the tool absent. What counts is an entry named exactly
// `data` one level below a device: D/data is found although it is a plain file, while E/Data
// differs in case and C has no such entry.
TEST_P(DataFolders, AreTheDataFoldersThatExist) {
    // The tree is built from the home and not from the devices folder, so that a case can leave
    // that folder out or put a file or a link in its place.
    test::buildTree(home.path(), GetParam().tree);
    // Listing order is the file system's: any order will do.
    std::vector<fs::path> found = Scanner::simulatorDataFolders(fakeTool(std::nullopt));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, test::under(devices, GetParam().found));
}

// A macro and not a constant, because the cases paste it between string literals, which the
// compiler then joins into one. The spaces around it in those cases are needed: a name directly
// after a closing quote would be read as a literal suffix.
#define DEV "Library/Developer/CoreSimulator/Devices"

// clang-format off
INSTANTIATE_TEST_SUITE_P(Folders, DataFolders, ::testing::Values(
    DataFoldersCase{"EveryKindOfEntry",
        {"f " DEV "/A/data/Library/x 10", "d " DEV "/B/data", "f " DEV "/C/device.plist 10", "f " DEV "/D/data 10",
         "f " DEV "/device_set.plist 10", "d " DEV "/E/Data"},
        {"A/data", "B/data", "D/data"}},
    DataFoldersCase{"NoDevicesFolder", {"d Library/Developer/CoreSimulator"}, {}},
    DataFoldersCase{"DevicesFolderIsAFile", {"f " DEV " 10"}, {}},
    // A devices folder moved to another disk and linked back is still the simulators' folder.
    DataFoldersCase{"DevicesFolderLinkedFromElsewhere",
        {"d elsewhere/A/data", "l ../../../elsewhere " DEV}, {"A/data"}}),
    caseName);
// clang-format on

// The three cleans, with tools that succeed, fail and vanish.

struct EraseCase {
    const char* name;
    std::optional<Answers> answers;
    // A successful erase counts as 1 for the whole operation, not as one per simulator.
    CleanOutcome outcome;
};

void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

class EraseAll : public Simulators, public ::testing::WithParamInterface<EraseCase> {};

// The result of the shutdown does not decide anything: with status 149 the erase still runs and
// the outcome is a success. A failed erase, by exit status or by a signal, gives 0 and the one
// fixed message.
TEST_P(EraseAll, ShutsDownThenErases) {
    EXPECT_EQ(Scanner::eraseAllSimulators(fakeTool(GetParam().answers)), GetParam().outcome);
    // An absent tool writes no log, so there are no calls to compare in that case.
    if (GetParam().answers) {
        EXPECT_EQ(calls(), (std::vector<std::string>{"[shutdown][all]", "[erase][all]"}));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, EraseAll, ::testing::Values(
    EraseCase{"BothSucceed", Answers{{"shutdown all", exits(0)}, {"erase all", exits(0)}}, {1, {}}},
    EraseCase{"NothingToShutDown", Answers{{"shutdown all", exits(149)}, {"erase all", exits(0)}}, {1, {}}},
    EraseCase{"EraseFailsAfterShutdown", Answers{{"shutdown all", exits(0)}, {"erase all", exits(1)}},
              {0, {kEraseFailed}}},
    EraseCase{"EraseKilled", Answers{{"shutdown all", exits(0)}, {"erase all", "kill -9 $$\n"}}, {0, {kEraseFailed}}},
    EraseCase{"ToolMissing", std::nullopt, {0, {kEraseFailed}}}),
    caseName);
// clang-format on

struct DeleteUnavailableCase {
    const char* name;
    // Runs as shell code inside the fake tool, so it can really remove folders through $DEVICES
    // and leave the disk as a working or half-working tool would.
    std::string deleteAnswer;  // for "delete unavailable"; "list devices -j" prints kDevices
    CleanOutcome outcome;
};

void PrintTo(const DeleteUnavailableCase& c, std::ostream* os) { *os << c.name; }

class DeleteUnavailable : public Simulators, public ::testing::WithParamInterface<DeleteUnavailableCase> {};

TEST_P(DeleteUnavailable, ToolThenHandRemoveTheUnavailableFolders) {
    // A, B and C are what kDevices marks unavailable. D is available and device_set.plist is no
    // device, so both have to survive whichever way the others are removed.
    test::buildTree(devices, {"f A/data/x 4000", "f A/device.plist 10", "f B/device.plist 10", "d C", "f D/data/x 4000",
                              "f device_set.plist 10"});
    const SimulatorTool tool =
        fakeTool(Answers{{"list devices -j", prints(kDevices)}, {"delete unavailable", GetParam().deleteAnswer}});
    // The count is 3 on each path. When the tool fails it has removed nothing, and taking A, B and
    // C away by hand gives the 3, with the tool's failure still reported beside it.
    EXPECT_EQ(Scanner::deleteUnavailableSimulators(tool), GetParam().outcome);
    EXPECT_EQ(left(), (std::vector<std::string>{"D", "D/data", "D/data/x", "device_set.plist"}));
    // The listing is read once, before the delete. Afterwards the tool may no longer name the
    // devices it removed, so the folders to finish by hand must be known by then.
    EXPECT_EQ(calls(), kListDevices + std::vector<std::string>{"[delete][unavailable]"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, DeleteUnavailable, ::testing::Values(
    DeleteUnavailableCase{"ToolRemovesThemAll", "rm -rf \"$DEVICES/A\" \"$DEVICES/B\" \"$DEVICES/C\"\n", {3, {}}},
    DeleteUnavailableCase{"ToolFails", exits(1), {3, {kDeleteFailed}}},
    // The tool's word counts for every folder it was asked to remove; what it left goes by hand and
    // is not counted twice.
    DeleteUnavailableCase{"ToolLeavesOneBehind", "rm -rf \"$DEVICES/A\" \"$DEVICES/B\"\n", {3, {}}}),
    caseName);
// clang-format on

// The listing removes the tool, so the delete command cannot be started.
TEST_F(Simulators, DeleteUnavailableWhenTheToolCannotBeStartedAfterListing) {
    test::buildTree(devices, {"f A/data/x 10", "d B", "d C", "d D"});
    // "$0" is the script's own path. The listing is printed first and the file removed after it,
    // so the first call succeeds and the next one finds no tool.
    const SimulatorTool tool = fakeTool(Answers{{"list devices -j", prints(kDevices) + "rm -f \"$0\"\n"}});
    EXPECT_EQ(Scanner::deleteUnavailableSimulators(tool), (CleanOutcome{3, {kDeleteFailed}}));
    EXPECT_EQ(left(), std::vector<std::string>{"D"});
    // The delete leaves no trace in the log, because the script that would have written it is
    // gone.
    EXPECT_EQ(calls(), kListDevices);
}

// A simulator folder that is a link loses only the link; a udid naming a way out is ignored.
TEST_F(Simulators, HandRemovalStaysInsideTheDevicesFolder) {
    TempDir outside;
    test::buildTree(outside.path(), {"f sim/data/precious 100", "f sim/device.plist 10"});
    test::buildTree(home.path(), {"f Documents/precious 100"});
    // A is listed as unavailable like a real device folder, but it points at a folder with files
    // outside the home. Following the link while removing would destroy them.
    test::makeLink(outside / "sim", devices / "A");
    test::buildTree(devices, {"d B", "d C"});
    const auto outsideBefore = test::snapshot(outside.path());
    // The last udid climbs four levels, through CoreSimulator, Developer and Library to the home,
    // and would land on the real Documents folder made above. The ".." would name CoreSimulator,
    // the parent of the devices folder.
    const std::string listing = R"({"devices": {"rt": [
        {"udid": "A", "isAvailable": false}, {"udid": "B", "isAvailable": false}, {"udid": "C", "isAvailable": false},
        {"udid": "..", "isAvailable": false}, {"udid": "../../../../Documents", "isAvailable": false}]}})";
    const SimulatorTool tool =
        fakeTool(Answers{{"list devices -j", prints(listing)}, {"delete unavailable", exits(1)}});
    // The 3 are the link A and the folders B and C. The two udids that lead out of the folder are
    // neither removed nor counted.
    EXPECT_EQ(Scanner::deleteUnavailableSimulators(tool), (CleanOutcome{3, {kDeleteFailed}}));
    // symlink_status looks at the link itself. A plain exists() would follow it, and would also
    // answer false for a link left behind whose target had been deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(devices / "A")));
    EXPECT_EQ(test::snapshot(outside.path()), outsideBefore);
    EXPECT_TRUE(fs::exists(home / "Documents/precious"));
    // Had the ".." been taken as a folder to remove, the devices folder would have gone along with
    // its parent.
    EXPECT_TRUE(fs::is_directory(devices));
}

// The tool's failure is the one thing reported; the names of folders that would not go by hand are not.
TEST_F(Simulators, HandRemovalFailuresAreNotNamed) {
    // Root ignores the permission bits this test relies on, so the clean has to run as another
    // user, and switching to one needs root in the first place.
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    test::buildTree(devices, {"f A/locked/kept 10", "f A/loose 10", "f B/x 10", "d C"});
    const SimulatorTool tool =
        fakeTool(Answers{{"list devices -j", prints(kDevices)}, {"delete unavailable", exits(1)}});
    // Both folders change owner: the home so that the other user may remove simulator folders, and
    // the tools folder so that the script can still write its log.
    ASSERT_EQ(
        std::system(("chown -R 65534:65534 '" + home.path().string() + "' '" + tools.path().string() + "'").c_str()),
        0);
    // Without write permission on `locked`, the file `kept` cannot be removed from it, and so
    // neither can `locked` nor A. This comes after the chown because the mode has to bind the new
    // owner.
    fs::permissions(devices / "A/locked", fs::perms(0555));
    // The outcome is flattened into one text, the count followed by the failures with bars between
    // them, so a single comparison covers both parts.
    const std::string result = test::runAsNobody([&] {
        const CleanOutcome outcome = Scanner::deleteUnavailableSimulators(tool);
        std::string text = std::to_string(outcome.deleted);
        for (const std::string& f : outcome.failed) text += " | " + f;
        return text;
    });
    // B and C make the 2. A is not counted, although part of its content was removed, and its name
    // does not appear among the failures.
    EXPECT_EQ(result, "2 | " + kDeleteFailed);
    // A/loose is gone while A/locked/kept remains, so one entry that cannot be removed does not
    // stop the removal of its neighbours.
    EXPECT_EQ(left(), (std::vector<std::string>{"A", "A/locked", "A/locked/kept"}));
}

struct DeleteRuntimesCase {
    const char* name;
    Answers answers;
    CleanOutcome outcome;
    // Includes the listing calls as well as the deletes, so a case also fixes which commands must
    // not be run.
    std::vector<std::string> calls;
};

void PrintTo(const DeleteRuntimesCase& c, std::ostream* os) { *os << c.name; }

class DeleteRuntimes : public Simulators, public ::testing::WithParamInterface<DeleteRuntimesCase> {};

// For SecondOfTwoFails, ID-WATCH exits with 0 and makes the 1, and ID-TV exits with 1 and is
// reported. The failure carries the readable name "appletvsimulator 17.2", while the command line
// uses the identifier. ID-IOS is in use and gets no delete call.
TEST_P(DeleteRuntimes, DeletesEachUnusedRuntimeInTurn) {
    EXPECT_EQ(Scanner::deleteUnusedRuntimes(fakeTool(GetParam().answers)), GetParam().outcome);
    EXPECT_EQ(calls(), GetParam().calls);
}

// Runtimes are listed before devices. If the first listing is unreadable, the second is not asked
// for, which is why one case expects kListRuntimes alone.
const std::vector<std::string> kBothLists = kListRuntimes + kListDevices;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tools, DeleteRuntimes, ::testing::Values(
    DeleteRuntimesCase{"SecondOfTwoFails",
        {{"runtime list -j", prints(kRuntimes)}, {"list devices -j", prints(kDevices)},
         {"runtime delete ID-WATCH", exits(0)}, {"runtime delete ID-TV", exits(1)}},
        {1, {"appletvsimulator 17.2"}},
        kBothLists + std::vector<std::string>{"[runtime][delete][ID-WATCH]", "[runtime][delete][ID-TV]"}},
    DeleteRuntimesCase{"EveryRuntimeInUse",
        {{"runtime list -j", prints(kRuntimes)},
         {"list devices -j", prints(R"({"devices": {"com.apple.CoreSimulator.SimRuntime.watchOS-10-2": [{}],
                                                    "com.apple.CoreSimulator.SimRuntime.tvOS-17-2": [{}],
                                                    "com.apple.CoreSimulator.SimRuntime.iOS-17-2": [{}]}})")}},
        {0, {}}, kBothLists},
    DeleteRuntimesCase{"DevicesUnreadable",
        {{"runtime list -j", prints(kRuntimes)}, {"list devices -j", prints("{}")}}, {0, {}}, kBothLists},
    DeleteRuntimesCase{"RuntimesUnreadableSoDevicesNeverListed",
        {{"runtime list -j", prints("[]")}, {"list devices -j", prints(kDevices)}}, {0, {}}, kListRuntimes}),
    caseName);
// clang-format on

TEST_F(Simulators, UnusedRuntimesKeyNoDeviceOrAnEmptyArray) {
    // The two ways of being unused meet here: watchOS has a key with an empty array, and tvOS has
    // no key in the device listing. iOS 17.2 holds C and D and is left out, even though C is
    // unavailable.
    const SimulatorTool tool =
        fakeTool(Answers{{"runtime list -j", prints(kRuntimes)}, {"list devices -j", prints(kDevices)}});
    EXPECT_EQ(Scanner::unusedRuntimes(tool), (std::vector<Runtime>{{"ID-WATCH", "watchsimulator 10.2", 100},
                                                                   {"ID-TV", "appletvsimulator 17.2", 250}}));
}

// The three catalogue records, through their own closures.

struct MeasureCase {
    const char* name;
    const char* id;
    Answers answers;
    std::vector<std::string> folders;  // walked for the bytes, relative to the devices folder
    // Bytes come first, then items: {350, 2} is the 100 and 250 bytes of the two unused runtimes.
    // Two sizes of 9223372036854775000 would overflow a signed 64-bit sum, so the expected total
    // stops at 9223372036854775807.
    Measurement expected;              // items, and bytes when no folder is walked
};

void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }

class RecordMeasure : public Simulators, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(RecordMeasure, MeasuresWhatItsOperationFinds) {
    const MeasureCase& c = GetParam();
    // Folders of several files each, so counting files instead of folders shows.
    test::buildTree(devices, {"f A/data/x 4000", "f A/data/y 9000", "f A/device.plist 100", "f B/device.plist 100",
                              "f C/data/z 20000", "f D/data/w 7000", "f device_set.plist 100"});
    Measurement expected = c.expected;
    if (!c.folders.empty()) {
        // The expected bytes come from measuring the same folders directly, so the case does not
        // repeat how sizes are counted. In UnavailableListedButGone only A is measured, yet the
        // items stay at 2, because Z is listed but has no folder.
        expected.bytes = Scanner::measure(test::under(devices, c.folders), {}).bytes;
        // If the direct measurement were 0, a record that measured nothing would match it and the
        // test would prove nothing.
        ASSERT_GT(expected.bytes, 0);
    }
    const auto list = homeCatalogue(home.path(), fakeTool(c.answers).path);
    const auto record = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.id == c.id; });
    // The iterator is dereferenced next, so a record missing from the catalogue has to end the
    // test here.
    ASSERT_NE(record, list.end());
    EXPECT_EQ(Scanner::measureCategory(*record), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, RecordMeasure, ::testing::Values(
    MeasureCase{"UnavailableFolders", "unavailablesims", {{"list devices -j", prints(kDevices)}},
                {"A", "B", "C"}, {0, 3}},
    MeasureCase{"UnavailableListedButGone", "unavailablesims",
                {{"list devices -j", prints(R"({"devices": {"rt": [{"udid": "A", "isAvailable": false},
                                                                   {"udid": "Z", "isAvailable": false}]}})")}},
                {"A"}, {0, 2}},
    MeasureCase{"UnavailableWithInvalidJson", "unavailablesims", {{"list devices -j", prints("{\"devices\"")}},
                {}, {0, 0}},
    MeasureCase{"DataFolders", "eraseallsims", {}, {"A/data", "C/data", "D/data"}, {0, 3}},
    MeasureCase{"UnusedRuntimesSizes", "runtimes",
                {{"runtime list -j", prints(kRuntimes)}, {"list devices -j", prints(kDevices)}}, {}, {350, 2}},
    MeasureCase{"RuntimesWithInvalidDeviceJson", "runtimes",
                {{"runtime list -j", prints(kRuntimes)}, {"list devices -j", prints("{\"devices\"")}}, {}, {0, 0}},
    MeasureCase{"RuntimeSizesSumWithoutWrapping", "runtimes",
                {{"runtime list -j", prints(R"({
                    "a": {"deletable": true, "identifier": "a", "runtimeIdentifier": "x", "sizeBytes": 9223372036854775000},
                    "b": {"deletable": true, "identifier": "b", "runtimeIdentifier": "y", "sizeBytes": 9223372036854775000}})")},
                 {"list devices -j", prints(kDevices)}},
                {}, {9223372036854775807, 2}}),
    caseName);
// clang-format on

struct CleanCase {
    // Selects the record and also serves as the test's name, so it has to be made of characters
    // GoogleTest accepts there.
    const char* id;
    std::vector<std::string> calls;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.id; }

class RecordClean : public Simulators, public ::testing::WithParamInterface<CleanCase> {};

// Each record's clean runs its own commands with the tool it was built with, after the list is gone.
TEST_P(RecordClean, RunsItsOwnCommands) {
    // Declared outside the block below so that it outlives the catalogue. A closure that held a
    // reference into its record, and not its own copy of the tool, would be left dangling by the
    // time it is called.
    std::function<CleanOutcome()> clean;
    {
        // The catch-all lets the delete, shutdown and erase commands succeed, while the two
        // listings get real content, so a clean has devices and runtimes to work on.
        const Answers answers{
            {"list devices -j", prints(kDevices)}, {"runtime list -j", prints(kRuntimes)}, {"*", exits(0)}};
        // The catalogue is a temporary that lives until the loop ends. std::get throws if the
        // record with this id is of another kind, which fails the test.
        for (const CleanCategory& c : homeCatalogue(home.path(), fakeTool(answers).path))
            if (c.id == GetParam().id) clean = std::get<CustomKind>(c.kind).clean;
    }
    // Stays empty when no record has the id, and calling an empty std::function would throw.
    ASSERT_TRUE(clean);
    // The outcome is dropped on purpose: the commands in the log are what this test compares.
    clean();
    EXPECT_EQ(calls(), GetParam().calls);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, RecordClean, ::testing::Values(
    CleanCase{"unavailablesims", kListDevices + std::vector<std::string>{"[delete][unavailable]"}},
    CleanCase{"eraseallsims", {"[shutdown][all]", "[erase][all]"}},
    CleanCase{"runtimes", kBothLists + std::vector<std::string>{"[runtime][delete][ID-WATCH]",
                                                                "[runtime][delete][ID-TV]"}}),
    [](const auto& info) { return std::string(info.param.id); });
// clang-format on

}  // namespace
}  // namespace vastrel
