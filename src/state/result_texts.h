#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/results.h"

class QLocale;
class QString;

namespace vastrel {

// A byte count as the window shows it: the one rounding rule, with `locale`'s digits and separators
// and the unit texts in the user's language (the command line keeps the C form).
QString localizedBytes(std::int64_t bytes, const QLocale& locale);
QString localizedBytes(std::int64_t bytes);

// What a clean freed: the disk's gain, or the measured size of what was cleaned when the disk shows none.
std::int64_t freedFigure(std::int64_t freeBefore, std::int64_t freeAfter, std::int64_t expected);

// One item a clean left, as the message names it: the category's name in the user's language, then the item.
std::string failureText(const std::string& categoryName, const std::string& item);

// The one message that reports a clean of `categoryCount` categories. `failures` are the texts of what
// stayed, in the order met; `browsersOpen` names browsers that were running while their caches went.
Toast cleanResultToast(std::int64_t freed, const std::vector<std::string>& failures, std::size_t categoryCount,
                       const std::vector<std::string>& browsersOpen);

// The message after a memory purge: `failure` is its reason, none when it succeeded.
Toast memoryResultToast(const std::optional<std::string>& failure, std::int64_t usedBefore, const MemoryInfo& after);

// Shown while the one-time warm-up lists the protected folders.
Toast warmUpToast();

}  // namespace vastrel
