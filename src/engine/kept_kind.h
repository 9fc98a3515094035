// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/keep_list.h"
#include "model/category.h"

namespace vastrel::Scanner {

// `kind` with the kept paths left alone, the way exclusions are: a folder kind excludes those
// inside its folders and drops a folder that is kept; a finder's items at or below a kept path are
// dropped, and an item that holds one is replaced by its other entries (down to the kept path),
// so the kept path and the folders above it stay. A folder kind whose own tool empties it leaves
// that to the engine while something inside is kept. A kind cleaned by its own closure whose
// places meet a kept path is neither measured nor cleaned, and says why; its tool is also held back
// where it would take a kept path (CustomKind::excluding).
CleanKind withKept(CleanKind kind, const KeepList& kept);

}  // namespace vastrel::Scanner
