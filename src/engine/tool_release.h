// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vastrel::Scanner {

// Whether the file name says it is a tool's release archive (.tar.gz, .tar.xz or .tgz): a name, a
// dotted version, an operating system and an architecture, in any order and with any separators
// ("node-v20.11.0-linux-x64.tar.xz", "go1.22.0.linux-amd64.tar.gz", "zig-linux-x86_64-0.11.0.tar.xz").
// An archive named otherwise ("photos-2023.tar.gz", "thesis-v2.tar.xz") is not one. Case is ignored;
// one pass over the name.
bool isToolRelease(std::string_view fileName);

}  // namespace vastrel::Scanner
