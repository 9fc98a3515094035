// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace vastrel::Scanner {

// The simulator control tool, located once per process on first use (see locateSimctl).
const std::string& simctlPath();

// The developer folder that `xcodeSelect -p` reports, plus "/usr/bin/simctl", when the tool exits 0 and
// that is an executable file; else the first executable file among `candidates`; else the first candidate
// all the same (empty without candidates). A tool that cannot be started counts as one that failed.
std::string locateSimctl(const std::string& xcodeSelect, const std::vector<std::string>& candidates);

}  // namespace vastrel::Scanner
