// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "cli/cli.h"
#include "engine/keep_list.h"

namespace vastrel::cli {

inline constexpr int kExitIncomplete = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutput = 3;         // the standard output could not be written
inline constexpr int kExitClosedPipe = 141;   // the shell's status for a command ended by SIGPIPE
inline constexpr int kExitInterrupted = 130;  // the shell's status for a command ended by Ctrl+C

int listCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io);
int previewCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io);
int cleanCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io);
int scanCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories, Streams io);
// `keep PATH...`, `keep --list [--json]`, `keep --forget PATH...` on the list in `keepFile`, where
// "~" is `home`.
int keepCommand(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories,
                const std::filesystem::path& keepFile, const std::filesystem::path& home, Streams io);
// "keep file line N not understood: …" for each such line of `file`; whether there was one.
bool reportNotUnderstood(const KeepFile& file, Streams io);

// What `purge-memory` runs and reads; tests stand in for both.
struct MemoryActions {
    std::function<std::optional<std::string>()> purge;  // none on success, else the reason
    std::function<MemoryInfo()> read;
    std::chrono::milliseconds settle{800};  // pause before memory is read again
};
MemoryActions realMemoryActions();
int purgeMemoryCommand(const std::vector<std::string>& args, const MemoryActions& actions, Streams io);

// Report of bad usage on the error stream, returning kExitUsage.
int usageError(Streams io, const std::string& message);

// Draws "VERB… N of TOTAL categories" on the error stream while jobs finish, only on a terminal.
std::function<void(size_t finished)> progressLine(Streams io, const char* verb, size_t total);

// The locations behind a link, as JSON: [{"path": ..., "target": ...}, ...].
nlohmann::ordered_json notFollowedJson(const std::vector<LinkedLocation>& linked);

// The items a tool or process uses now, as JSON: [{"path": ..., "tool": ..., "pid": N}, ...] (pid
// null when the lock names no process).
nlohmann::ordered_json inUseJson(const std::vector<InUseItem>& items);
// "  in use: PATH: in use by TOOL (pid N)" lines, one per item, as text.
std::string inUseLines(const std::vector<InUseItem>& items);

// JSON text is Unicode, a path is bytes: {"path": text}, with "pathBytes" (base64) beside it when
// the path is not UTF-8 and the text had to replace some of its bytes.
nlohmann::ordered_json pathJson(const std::string& path);

// "1 item", "2 items".
std::string itemCount(std::int64_t count);

// For a measurement that could not read every folder: "2 folders could not be read: /a, /b", with
// at most the first few paths and "and N more".
std::string unreadableText(const Measurement& m);
// The same as JSON: {"unreadableFolders": N, "first": [paths]}.
nlohmann::ordered_json unreadableJson(const Measurement& m);

// Splits ARGS into category ids and one flag, given by any of its spellings; reports any other
// option and returns false.
bool parseArguments(const std::vector<std::string>& args, std::initializer_list<std::string_view> flagSpellings,
                    bool& flag, std::vector<std::string>& ids, Streams io);

// The categories named by `ids` in the order given (each once), or all of them when `ids` is
// empty. Reports an unknown id and returns false.
bool selectCategories(const std::vector<std::string>& ids, const std::vector<CleanCategory>& categories,
                      std::vector<const CleanCategory*>& selected, Streams io);

}  // namespace vastrel::cli
