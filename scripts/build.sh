#!/usr/bin/env bash
# Installs the system packages, configures and builds; extra arguments are
# passed to the build (for example `--target Mordyx_Standalone`). The build
# folder is `build/` unless MORDYX_BUILD_DIR names another.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

export CCACHE_SLOPPINESS=time_macros
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" "$@"
