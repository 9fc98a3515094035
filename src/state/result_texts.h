// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/results.h"
#include "state/toast_state.h"

class QLocale;
class QString;

namespace vastrel {

// A byte count as the window shows it: the one rounding rule, with `locale`'s digits and separators
// and the unit texts in the user's language (the command line keeps the C form).
QString localizedBytes(std::int64_t bytes, const QLocale& locale);
QString localizedBytes(std::int64_t bytes);
// A count of items, categories or folders as the window shows it: `locale`'s digits with its grouping
// ("3,240"), even where the locale leaves grouping out by default.
QString localizedCount(std::int64_t count, const QLocale& locale);
QString localizedCount(std::int64_t count);

// One item a clean left, as the message names it: the category's name in the user's language, then the item.
std::string failureText(const std::string& categoryName, const std::string& item);

// The one message that reports a clean of `categoryCount` categories. `freed` is what went by the
// figure rule; `failures` are the texts of what stayed, in the order met; `browsersOpen` names browsers
// that were running while their caches went; `diskGain`, the disk's own change, is said beside the
// figure when a tool did part of the clean and the engine could not count what it took.
Toast cleanResultToast(std::int64_t freed, const std::vector<std::string>& failures, std::size_t categoryCount,
                       const std::vector<std::string>& browsersOpen, std::optional<std::int64_t> diskGain = {});

// The message after a memory purge: `failure` is its reason, none when it succeeded.
Toast memoryResultToast(const std::optional<std::string>& failure, std::int64_t usedBefore, const MemoryInfo& after);

// Shown while the one-time warm-up lists the protected folders.
Toast warmUpToast();

}  // namespace vastrel
