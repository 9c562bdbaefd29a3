#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need,
# and any further packages named as arguments; packages that are already
# present are skipped.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    juce-modules-source libjack-jackd2-dev libasound2-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
    libgtest-dev libbenchmark-dev libfftw3-dev libsndfile1-dev
    liblilv-dev lv2-dev guitarix-lv2
    xvfb xauth jackd2 openbox libxtst-dev
    jalv lilv-utils sordi ardour
    dpkg-dev lintian desktop-file-utils appstream librsvg2-bin
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
