#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vastrel {

// Allocated bytes and the number of items that make them up.
struct Measurement {
    std::int64_t bytes = 0;
    std::int64_t items = 0;
    friend bool operator==(const Measurement&, const Measurement&) = default;
};

namespace scan_state {
struct Done {
    std::int64_t bytes = 0;
    std::int64_t items = 0;
    friend bool operator==(const Done&, const Done&) = default;
};
struct Failed {
    std::string reason;
    friend bool operator==(const Failed&, const Failed&) = default;
};
struct Pending {
    friend bool operator==(const Pending&, const Pending&) = default;
};
struct Scanning {
    friend bool operator==(const Scanning&, const Scanning&) = default;
};
}  // namespace scan_state

// Equal when the same case holds equal payloads (std::variant's own equality).
using ScanState = std::variant<scan_state::Done, scan_state::Failed, scan_state::Pending, scan_state::Scanning>;

struct CleanOutcome {
    std::int64_t deleted = 0;
    std::vector<std::string> failed;
    friend bool operator==(const CleanOutcome&, const CleanOutcome&) = default;
};

namespace Scanner {
// One installed simulator runtime.
struct Runtime {
    std::string identifier;
    std::string name;
    std::int64_t bytes = 0;
    friend bool operator==(const Runtime&, const Runtime&) = default;
};
}  // namespace Scanner

struct DiskInfo {
    std::int64_t total = 0;
    std::int64_t free = 0;
};

struct MemoryInfo {
    std::int64_t total = 0;
    std::int64_t used = 0;
};

// A transient message; every toast gets a fresh id.
struct Toast {
    std::string id;
    std::string title;
    std::string detail;
    bool success = true;

    static Toast make(std::string title, std::string detail, bool success);
};

std::string newUUID();

}  // namespace vastrel
