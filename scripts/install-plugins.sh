#!/usr/bin/env bash
# Builds the VST3 and LV2 plug-ins and installs them for the current user,
# where DAWs on Linux look for them: Mordyx.vst3 in ~/.vst3 and Mordyx.lv2 in
# ~/.lv2. An earlier copy is replaced. The build folder is `build/` unless
# MORDYX_BUILD_DIR names another.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh" --target Mordyx_VST3 Mordyx_LV2

artefacts="$build/Mordyx_artefacts/RelWithDebInfo"

install_bundle() {
    local bundle="$1" destination="$2"
    mkdir -p "$destination"
    rm -rf "$destination/$(basename "$bundle").new"
    cp -r "$bundle" "$destination/$(basename "$bundle").new"
    rm -rf "${destination:?}/$(basename "$bundle")"
    mv "$destination/$(basename "$bundle").new" "$destination/$(basename "$bundle")"
    echo "installed $destination/$(basename "$bundle")"
}

install_bundle "$artefacts/VST3/Mordyx.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Mordyx.lv2" "$HOME/.lv2"
