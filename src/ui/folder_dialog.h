// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/state_services.h"

namespace vastrel {

// Asks with Qt's own widget file dialog, free-standing, so it needs no window to hang from.
FolderPicker qtFolderPicker();

}  // namespace vastrel
