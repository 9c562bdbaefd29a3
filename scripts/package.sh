#!/usr/bin/env bash
# Builds Mordyx and makes the Debian package mordyx_<version>_<arch>.deb in the
# build folder (`build/` unless MORDYX_BUILD_DIR names another), and prints its
# path.
#
# The package is made by CPack from the build's own install rules
# (packaging/CMakeLists.txt) rather than by Debian's packaging tools: the
# build already knows the one version, the targets and where each file goes,
# so nothing is written twice, and the package reuses the objects the tests
# ran against instead of building everything again. CPack strips the
# binaries and computes the dependencies with dpkg-shlibdeps.
#
# The build type is the project's usual RelWithDebInfo: optimised, assertions
# off, as Debian builds its own packages (-O2 -g, stripped into the package).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${MORDYX_BUILD_DIR:-$root/build}")"

if [[ -f $build/CMakeCache.txt ]] && grep -Eq '^MORDYX_(SANITIZE:STRING=.+|BUILD_FUZZER:BOOL=ON)' "$build/CMakeCache.txt"; then
    echo "package.sh: $build is a sanitized or fuzzing build; set MORDYX_BUILD_DIR to an ordinary one" >&2
    exit 2
fi

"$root/scripts/build.sh" --target Mordyx_Standalone mordyx-render Mordyx_LV2 Mordyx_VST3 >&2

cd "$build"
rm -f mordyx_*.deb
cpack -G DEB -B "$build" >&2
rm -rf "$build/_CPack_Packages"
ls "$build"/mordyx_*.deb
