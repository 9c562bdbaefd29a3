#!/usr/bin/env bash
# Fuzzes the processor's setStateInformation with libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer (a clang build in
# build-fuzz/). It starts from tests/fuzz/corpus, runs a million inputs by
# default, and merges every input that reached new code back into
# tests/fuzz/corpus, which the ordinary tests replay. A crash, leak, hang or
# failed check stops it with the input saved in build-fuzz/. Extra arguments
# go to libFuzzer (for example -runs=10000000 or -jobs=2).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
corpus="$root/tests/fuzz/corpus"

"$root/scripts/install-deps.sh" clang libclang-rt-14-dev

export CCACHE_SLOPPINESS=time_macros
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORDYX_BUILD_FUZZER=ON -DMORDYX_SANITIZE=address,undefined
cmake --build "$build" --parallel "$(nproc)" --target mordyx-state-fuzzer

work="$build/corpus"
mkdir -p "$work"
cp -n "$corpus"/* "$work"/

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fuzzer="$build/tests/fuzz/mordyx-state-fuzzer"

"$fuzzer" -runs=1000000 -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/" "$@" "$work"
# Inputs that reached new code join the corpus, except those on which JUCE's
# own XML reader logs a failed debug check (a name it accepts but calls
# invalid): the ordinary tests fail on any such line.
merged="$build/merged"
rm -rf "$merged"
mkdir -p "$merged"
"$fuzzer" -merge=1 "$merged" "$corpus" "$work"
for input in "$merged"/*; do
    output=$("$fuzzer" "$input" 2>&1 || true)
    if [[ $output != *"JUCE Assertion failure"* ]]; then
        cp -n "$input" "$corpus"/
    fi
done
