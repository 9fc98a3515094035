// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: the engine lies below the catalogue and cannot see it.
#include "catalogue/catalogue.h"
