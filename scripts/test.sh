#!/usr/bin/env bash
# Builds and runs every test from a fresh clone: system packages, configure,
# build, then CTest under a virtual X display. Arguments go to CTest.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

cd "$build"
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure --timeout 600 "$@"
