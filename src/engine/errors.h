// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <string>
#include <system_error>
#include <type_traits>

namespace vastrel {

// The engine passes every error as a std::error_code: errno values in std::generic_category, and
// why an item stayed, where no errno value says it, as one of these (removalCategory).
enum class RemovalError {
    changedSinceListed = 1,  // another entry now has the listed item's name
    outsideRoots,            // not inside the folders it may be reached from
    protectedName,           // a protected name, never removed
    // The item stayed whole on purpose: everything else inside it went, but it holds what is never removed.
    holdsProtected,  // a protected name at some depth
    holdsMount,      // another mount (a bind mount too), and no protected name
    holdsOthers,     // another user's entry or a socket, in a shared folder
};

// Its message() is the short reason shown for each.
const std::error_category& removalCategory();
inline std::error_code make_error_code(RemovalError e) { return {static_cast<int>(e), removalCategory()}; }

// An errno value as the engine passes it on.
inline std::error_code errnoError(int value) { return {value, std::generic_category()}; }
// errno, read right where a call reported a failure.
inline std::error_code lastError() { return errnoError(errno); }

}  // namespace vastrel

template <>
struct std::is_error_code_enum<vastrel::RemovalError> : std::true_type {};

namespace vastrel {

// Whether `error` means the item stayed on purpose rather than failed.
bool keptOnPurpose(const std::error_code& error);

// A short reason for a failure returned by removeEntryAt or by opening the way to an item.
std::string removalReason(const std::error_code& error);

}  // namespace vastrel
