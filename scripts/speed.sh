#!/usr/bin/env bash
# Measures the amp's speed against guitarix's stereo amp (Debian's
# guitarix-lv2, gx_amp_stereo) over the same dry take in one run:
#
#   scripts/speed.sh                      the speed table (below)
#   scripts/speed.sh --runs 5             best of 5 runs of each in place of 3
#   scripts/speed.sh --rates 44100,96000  a table per sample rate (default 48000)
#   scripts/speed.sh --blocks 128         only these block sizes (default 64,128,256,512)
#   scripts/speed.sh --lv2 DIR            our LV2 build from the bundle DIR (Mordyx.lv2)
#   scripts/speed.sh --compare-with REV   the same-sound check against git revision REV
#
# The take is made here: 65 s of plucked strings, stereo, at each rate. For
# blocks of 64, 128, 256 and 512 samples, mordyx-render --timing and guitarix through
# mordyx-lv2-render --timing take turns (and our LV2 build through the same
# host, when the build folder holds one or --lv2 names one), so that all of
# them meet the machine in the same state; each figure is the best of the
# runs. Both renderers time only their processing calls, in CPU time of the
# whole process, and report their slowest block and the block that 99.9 % of
# the blocks stay within, each against their mean block (the lowest of the
# runs). On a shared or virtual machine any block can be stretched by an
# interruption from outside, wherever it falls, so the "steady" figure takes
# each block's fastest time over the runs and reports the slowest of those
# against their mean: work that a renderer itself puts into some blocks shows
# up there in every run, interruptions do not. The moving-knobs row comes from the
# processor benchmark (drive and ir-mix moving every block, against still
# knobs, 48 kHz, 128 samples).
#
# The same-sound check builds mordyx-render as it was at REV in a folder of
# its own, renders the take at 22.05, 44.1, 48, 88.2, 96 and 192 kHz with both, and
# prints the largest sample difference of each rate in dBFS; it also renders
# each rate twice and checks that both files are the same bytes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORDYX_BUILD_DIR:-$root/build}"
work="$build/speed"
runs=3
reference=""
bundle=""
rates="48000"
blocks="64,128,256,512"

while (($#)); do
    case "$1" in
        --runs)
            runs="${2:?--runs needs a number}"
            shift 2
            ;;
        --rates)
            rates="${2:?--rates needs sample rates, e.g. 44100,96000}"
            shift 2
            ;;
        --blocks)
            blocks="${2:?--blocks needs block sizes, e.g. 64,128}"
            shift 2
            ;;
        --lv2)
            bundle="$(cd "${2:?--lv2 needs a bundle folder}" && pwd)"
            shift 2
            ;;
        --compare-with)
            reference="${2:?--compare-with needs a git revision}"
            shift 2
            ;;
        -h | --help)
            sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "speed.sh: unknown argument $1 (see --help)" >&2
            exit 2
            ;;
    esac
done

if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "speed.sh: --runs needs a whole number from 1, not $runs" >&2
    exit 2
fi

for list in "$rates" "$blocks"; do
    if ! [[ $list =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]]; then
        echo "speed.sh: --rates and --blocks take whole numbers separated by commas, not $list" >&2
        exit 2
    fi
done

gx_uri="http://guitarix.sourceforge.net/plugins/gx_amp_stereo#GUITARIX_ST"
mordyx_uri="urn:ondrix:mordyx"

"$root/scripts/build.sh" --target mordyx-render mordyx-lv2-render mordyx-benchmarks mordyx-guitar-take mordyx-audio-diff

render="$build/apps/mordyx-render"
lv2_render="$build/apps/mordyx-lv2-render"
take_maker="$build/benchmarks/mordyx-guitar-take"
audio_diff="$build/benchmarks/mordyx-audio-diff"
mkdir -p "$work"

# The figures of one timed render: real-time factor, slowest/mean and the
# 99.9th percentile block/mean.
figures() {
    local output
    output="$("$@" 2>&1)" || {
        echo "speed.sh: failed: $*" >&2
        echo "$output" >&2
        exit 1
    }
    local factor ratio percentile
    factor="$(sed -n 's/^timing: CPU .* in blocks (all threads), \([0-9.]*\)x real time$/\1/p' <<<"$output")"
    ratio="$(sed -n 's/^timing: block CPU mean .*, slowest\/mean \([0-9.]*\)$/\1/p' <<<"$output")"
    percentile="$(sed -n 's/^timing: block CPU 99% .*, 99\.9% within .* (\([0-9.]*\) x mean)$/\1/p' <<<"$output")"
    if [[ -z $factor || -z $ratio || -z $percentile ]]; then
        echo "speed.sh: no timing figures from: $*" >&2
        echo "$output" >&2
        exit 1
    fi
    echo "$factor $ratio $percentile"
}

# The steady slowest block against the mean: per block, the fastest of the
# runs' times (one file of block times per run).
steady() {
    paste "$@" | awk '{
        fastest = $1
        for (i = 2; i <= NF; ++i) if ($i < fastest) fastest = $i
        sum += fastest; if (fastest > slowest) slowest = fastest; ++count
    } END { printf "%.2f", slowest / (sum / count) }'
}

# The best of two runs' figures: the higher real-time factor, the lower
# block ratios. Load from elsewhere on the machine (other processes, a
# hypervisor's steal) only ever makes a figure worse, so the best of several
# runs comes closest to the renderer's own.
best() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        split(b, y, " ")
        if (a == "") { print b; exit }
        split(a, x, " ")
        print (y[1] > x[1] ? y[1] : x[1]) " " (y[2] < x[2] ? y[2] : x[2]) " " (y[3] < x[3] ? y[3] : x[3])
    }'
}

if [[ -n $reference ]]; then
    revision="$(git -C "$root" rev-parse --verify "$reference^{commit}")"
    reference_source="$work/reference-$revision"
    reference_build="$reference_source-build"

    if [[ ! -d $reference_source ]]; then
        mkdir -p "$reference_source.partial"
        git -C "$root" archive "$revision" | tar -x -C "$reference_source.partial"
        mv "$reference_source.partial" "$reference_source"
    fi

    export CCACHE_SLOPPINESS=time_macros
    cmake -S "$reference_source" -B "$reference_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORDYX_BUILD_TESTS=OFF >/dev/null
    cmake --build "$reference_build" --parallel "$(nproc)" --target mordyx-render
    reference_render="$reference_build/apps/mordyx-render"

    echo
    echo "Same sound: mordyx-render here against ${reference} (${revision:0:12}), 65 s take, blocks of 128, 32-bit float"
    printf '%-9s  %-42s  %s\n' "rate" "largest difference" "same bytes run after run"
    for rate in 22050 44100 48000 88200 96000 192000; do
        take="$work/take-$rate.wav"
        "$take_maker" "$take" --rate "$rate" --seconds 65 --channels 2
        "$render" "$take" "$work/here-$rate.wav" --block 128 --bits 32f >/dev/null
        "$render" "$take" "$work/here-again-$rate.wav" --block 128 --bits 32f >/dev/null
        "$reference_render" "$take" "$work/reference-$rate.wav" --block 128 --bits 32f >/dev/null
        difference="$("$audio_diff" "$work/here-$rate.wav" "$work/reference-$rate.wav" | sed 's/^largest difference: //')"
        if cmp -s "$work/here-$rate.wav" "$work/here-again-$rate.wav"; then same=yes; else same=NO; fi
        printf '%-9s  %-42s  %s\n' "$rate Hz" "$difference" "$same"
    done
    exit 0
fi

if [[ -z $bundle ]]; then
    bundle="$(find "$build/Mordyx_artefacts" -maxdepth 3 -type d -name Mordyx.lv2 -path '*/LV2/*' 2>/dev/null | head -n 1 || true)"
fi

columns='%5s  %11s %7s %8s %8s  %11s %7s %8s %8s  %6s'
if [[ -n $bundle ]]; then
    columns+='  %11s %7s %8s %8s  %6s'
fi

identical="not checked (one run)"
summary=()

for rate in ${rates//,/ }; do
    take="$work/take-$rate.wav"
    "$take_maker" "$take" --rate "$rate" --seconds 65 --channels 2

    echo
    echo "Speed: 65 s take, $rate Hz stereo, default settings; x real time in CPU time of the whole process, best of $runs"
    if [[ -n $bundle ]]; then
        echo "Mordyx LV2: $bundle"
        printf "$columns\n" block "Mordyx x RT" slow/m p99.9/m steady/m "gx x RT" slow/m p99.9/m steady/m ratio "LV2 x RT" slow/m p99.9/m steady/m ratio
    else
        echo "Mordyx LV2: not built (no Mordyx.lv2 under $build/Mordyx_artefacts), left out"
        printf "$columns\n" block "Mordyx x RT" slow/m p99.9/m steady/m "gx x RT" slow/m p99.9/m steady/m ratio
    fi

    for block in ${blocks//,/ }; do
        mordyx="" gx="" plugin=""
        rm -f "$work"/times-*.txt
        for ((run = 1; run <= runs; ++run)); do
            result="$(figures "$render" "$take" "$work/mordyx-$run.wav" --block "$block" --bits 32f --block-times "$work/times-mordyx-$run.txt")"
            mordyx="$(best "$mordyx" "$result")"
            result="$(figures "$lv2_render" "$gx_uri" "$take" "$work/gx.wav" --block "$block" --block-times "$work/times-gx-$run.txt")"
            gx="$(best "$gx" "$result")"
            if [[ -n $bundle ]]; then
                result="$(figures env LV2_PATH="$(dirname "$bundle")" "$lv2_render" "$mordyx_uri" "$take" "$work/mordyx-lv2.wav" --block "$block" --block-times "$work/times-lv2-$run.txt")"
                plugin="$(best "$plugin" "$result")"
            fi
            if ((run > 1)); then
                if ! cmp -s "$work/mordyx-1.wav" "$work/mordyx-$run.wav"; then
                    identical=NO
                elif [[ $identical != NO ]]; then
                    identical=yes
                fi
            fi
        done
        read -r mordyx_factor mordyx_slowest mordyx_percentile <<<"$mordyx"
        read -r gx_factor gx_slowest gx_percentile <<<"$gx"
        ratio="$(awk -v a="$mordyx_factor" -v b="$gx_factor" 'BEGIN { printf "%.2f", a / b }')"
        row=("$block" "$mordyx_factor" "$mordyx_slowest" "$mordyx_percentile" "$(steady "$work"/times-mordyx-*.txt)"
            "$gx_factor" "$gx_slowest" "$gx_percentile" "$(steady "$work"/times-gx-*.txt)" "$ratio")
        line="$rate Hz, $block samples: ratio $ratio"
        if [[ -n $bundle ]]; then
            read -r plugin_factor plugin_slowest plugin_percentile <<<"$plugin"
            plugin_ratio="$(awk -v a="$plugin_factor" -v b="$gx_factor" 'BEGIN { printf "%.2f", a / b }')"
            row+=("$plugin_factor" "$plugin_slowest" "$plugin_percentile" "$(steady "$work"/times-lv2-*.txt)" "$plugin_ratio")
            line+=", LV2 ratio $plugin_ratio"
        fi
        rm -f "$work"/times-*.txt
        printf "$columns\n" "${row[@]}"
        summary+=("$line")
    done
done

echo "x RT: seconds of audio per CPU second; ratio: x RT / gx x RT; slow/m: slowest block / mean block;"
echo "p99.9/m: the block 99.9 % of the blocks stay within / mean block; block ratios are the lowest of the runs;"
echo "steady/m: per block the fastest of the runs, the slowest of those / their mean"
echo "Mordyx renders the same bytes run after run: $identical"
echo
echo "Against gx_amp_stereo, per rate and block:"
printf '  %s\n' "${summary[@]}"

# Still and moving knobs from one benchmark run, each its best of three.
moving="$("$build/benchmarks/mordyx-benchmarks" \
    --benchmark_filter='processorRealTimeFactor/rate:48000/block:128/' \
    --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"processorRealTimeFactor.*\/process_time",/ {
                 kind = ($1 ~ /moving_knobs:1/) ? "moving" : "still"
                 if ($NF > top[kind]) top[kind] = $NF
             }
             END { printf "%.1f %.1f %.2f", top["still"], top["moving"], top["moving"] / top["still"] }')"
read -r still_factor moving_factor moving_ratio <<<"$moving"
echo
echo "Moving knobs (processor benchmark, 48 kHz stereo, 128 samples, drive and ir-mix moving every block):"
echo "  still ${still_factor}x real time, moving ${moving_factor}x real time, moving/still ${moving_ratio}"
