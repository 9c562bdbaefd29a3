#!/usr/bin/env bash
# Builds the application from a fresh clone and starts it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh" --target Mordyx_Standalone

exec "$build/Mordyx_artefacts/RelWithDebInfo/Standalone/mordyx"
