#!/usr/bin/env bash
# Installs the system packages, configures and builds; extra arguments are
# passed to the build (for example `--target Mordyx_Standalone`). The build
# folder is `build/` unless MORDYX_BUILD_DIR names another; MORDYX_CMAKE_ARGS
# adds options to the configuration (for example a sanitized build).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

export CCACHE_SLOPPINESS=time_macros
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

read -r -a extra_options <<< "${MORDYX_CMAKE_ARGS:-}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra_options[@]}"
cmake --build "$build" --parallel "$(nproc)" "$@"
