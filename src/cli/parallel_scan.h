#pragma once

#include <functional>
#include <vector>

#include "model/category.h"
#include "model/results.h"

namespace vastrel::cli {

// Measures every category at once, one thread each. `progress` is called on the calling thread
// after each category finishes, with the number finished so far.
std::vector<Measurement> scanInParallel(const std::vector<const CleanCategory*>& categories,
                                        const std::function<void(size_t finished)>& progress);

}  // namespace vastrel::cli
