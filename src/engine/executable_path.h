// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vastrel::Scanner {

// The first executable regular file called `name` in the folders of `searchPath` (colon-separated,
// as PATH), as the shell would find it; empty when there is none. Relative folders are skipped, so
// the answer never depends on the working folder. No child process is started.
std::string findExecutable(std::string_view name, std::string_view searchPath);
// The same along this process's PATH.
std::string findExecutable(std::string_view name);

}  // namespace vastrel::Scanner
