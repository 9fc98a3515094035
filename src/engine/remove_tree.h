#pragma once

#include <string>
#include <string_view>

namespace vastrel {

// Removes the entry `name` of the open folder `parent`, with everything inside it when it is a
// folder. Links are removed, never followed; folders are opened relative to their parent, so a
// folder swapped for a link meanwhile cannot redirect the removal. Another file system mounted
// below the entry (or at it) is never entered and is left in place.
// Returns 0, or the errno of the first failure; whatever could be removed is removed.
int removeEntryAt(int parent, std::string_view parentPath, const std::string& name);

}  // namespace vastrel
