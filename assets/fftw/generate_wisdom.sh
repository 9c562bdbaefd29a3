#!/usr/bin/env bash
# Plans the convolutions' transforms once, patiently, on the development
# machine and writes the plans as FFTW wisdom to fftwf.wisdom beside this
# script (committed, so the build needs no planning). Every real transform
# the convolutions make, forward and inverse, out of place, from 4 to 32768
# points. Loaded before planning, the wisdom gives every run the same plans,
# so renders stay the same bytes run after run; a machine whose processor
# lacks an instruction set a plan names, or a different FFTW, plans by
# estimate instead, as without the wisdom. Needs fftwf-wisdom (Debian's
# libfftw3-bin).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sizes=()
for ((size = 4; size <= 32768; size *= 2)); do
    sizes+=("rof$size" "rob$size")
done

fftwf-wisdom -n -o "$here/fftwf.wisdom" "${sizes[@]}"
