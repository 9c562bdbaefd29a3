#!/usr/bin/env bash
# Builds the application from a fresh clone and starts it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

export CCACHE_SLOPPINESS=time_macros
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target Mordyx_Standalone

exec "$build/Mordyx_artefacts/RelWithDebInfo/Standalone/Mordyx"
