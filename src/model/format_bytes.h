#pragma once

#include <cstdint>
#include <string>

namespace vastrel {

// The one rule that turns byte counts into text: powers of 1000, units KB, MB and GB only.
std::string formatBytes(std::int64_t bytes);

}  // namespace vastrel
