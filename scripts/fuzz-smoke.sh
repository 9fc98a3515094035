#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CI step for the parsers of outside text: builds the fuzz targets and runs each one for 5 seconds
# over its committed seeds; exits non-zero on any crash. bench/fuzz.sh runs them longer.
exec "$(dirname "$0")/../bench/fuzz.sh" 5
