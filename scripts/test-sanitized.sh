#!/usr/bin/env bash
# Builds everything (JUCE included) with sanitizers into a folder of its own
# and runs every test there, like scripts/test.sh. The first argument picks
# the sanitizers; the rest go to CTest:
#   scripts/test-sanitized.sh                 AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/test-sanitized.sh thread -R Fuzz  ThreadSanitizer, matching tests only
# Any report fails the test that produced it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-address}"
shift || true

case "$kind" in
    address)
        sanitizers="address,undefined"
        export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
        export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
        ;;
    thread)
        sanitizers="thread"
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
        ;;
    *)
        echo "usage: $0 [address|thread] [ctest arguments]" >&2
        exit 2
        ;;
esac

export MORDYX_BUILD_DIR="${MORDYX_BUILD_DIR:-$root/build-$kind}"
export MORDYX_CMAKE_ARGS="-DMORDYX_SANITIZE=$sanitizers"
exec "$root/scripts/test.sh" "$@"
