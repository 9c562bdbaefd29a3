#!/usr/bin/env bash
# Measures how much sooner mordyx-render gets through a batch with files
# rendered side by side than one after another:
#
#   scripts/batch-speed.sh                     4 takes of 30 s, --jobs 1 against --jobs 2
#   scripts/batch-speed.sh --files 6 --jobs 3  6 takes, --jobs 1 against --jobs 3
#   scripts/batch-speed.sh --seconds 60        longer takes
#   scripts/batch-speed.sh --runs 5            best of 5 runs of each in place of 3
#
# The take is made here (plucked strings, 48 kHz stereo) and copied under as
# many names as there are files, so each file is the same work. Both ways
# render the whole batch with default settings into a folder of their own and
# are timed by the wall clock, which is what rendering side by side saves; each
# figure is the best of the runs, as load from elsewhere on the machine only
# ever makes a run slower. The script also checks that both ways wrote the
# same bytes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"
work="$build/batch-speed"
files=4
jobs=2
seconds=30
runs=3

while (($#)); do
    case "$1" in
        --files | --jobs | --seconds | --runs)
            value="${2:?$1 needs a number}"
            if ! [[ $value =~ ^[1-9][0-9]*$ ]]; then
                echo "batch-speed.sh: $1 needs a whole number from 1, not $value" >&2
                exit 2
            fi
            declare "${1#--}=$value"
            shift 2
            ;;
        -h | --help)
            sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "batch-speed.sh: unknown argument $1 (see --help)" >&2
            exit 2
            ;;
    esac
done

"$root/scripts/build.sh" --target mordyx-render mordyx-guitar-take

render="$build/apps/mordyx-render"
take_maker="$build/benchmarks/mordyx-guitar-take"
rm -rf "$work"
mkdir -p "$work/takes"

"$take_maker" "$work/take.wav" --rate 48000 --seconds "$seconds" --channels 2
takes=()
for ((i = 1; i <= files; ++i)); do
    takes+=("$work/takes/take-$i.wav")
    cp "$work/take.wav" "${takes[-1]}"
done

# The wall clock of one batch render, in seconds.
batch_seconds() {
    local folder="$1"
    shift
    rm -rf "$folder"
    mkdir -p "$folder"
    local start end
    start="$(date +%s.%N)"
    "$render" "${takes[@]}" --out-dir "$folder" "$@" >/dev/null 2>&1 || {
        echo "batch-speed.sh: failed: mordyx-render ... --out-dir $folder $*" >&2
        exit 1
    }
    end="$(date +%s.%N)"
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

lower() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'
}

serial="" parallel=""
for ((run = 1; run <= runs; ++run)); do
    serial="$(lower "$serial" "$(batch_seconds "$work/serial" --jobs 1)")"
    parallel="$(lower "$parallel" "$(batch_seconds "$work/parallel" --jobs "$jobs")")"
done

same=yes
for take in "${takes[@]}"; do
    name="$(basename "$take")"
    cmp -s "$work/serial/$name" "$work/parallel/$name" || same=NO
done

echo
echo "Batch: $files takes of $seconds s, 48 kHz stereo, default settings, on $(nproc) cores; wall clock, best of $runs runs"
printf '  %-10s %8s s\n' "--jobs 1" "$serial" "--jobs $jobs" "$parallel"
echo "  speed-up   $(awk -v a="$serial" -v b="$parallel" 'BEGIN { printf "%.2f", a / b }')"
echo "  the same bytes both ways: $same"
