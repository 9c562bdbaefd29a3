#!/usr/bin/env bash
# Makes the Debian package with scripts/package.sh (from the same build folder
# as scripts/test.sh, so after a test run only the packaging itself is left to
# do) and checks it: lintian reports no error and no warning, the desktop entry
# and the AppStream file validate, the package holds exactly the files listed
# below, and installed with apt its programs run from any folder, lv2ls finds
# the LV2 plug-in in the system folder with no LV2_PATH set, and removing it
# leaves none of its files behind.
#
# It installs into and removes from the running system, so it needs root (or
# sudo) and refuses to run while a mordyx package is installed already, rather
# than replace and then remove someone's copy; scripts/test.sh does not run
# it for that reason. Without root or sudo it checks an unpacked copy in a
# temporary folder instead (LV2_PATH pointing there), and says so.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

sudo_cmd=()
if [[ $(id -u) -ne 0 ]] && sudo -n true 2>/dev/null; then
    sudo_cmd=(sudo)
fi

# dpkg's state of mordyx in two letters (wanted, current), empty when it has
# never heard of it; the current state is "n" once nothing of it is left.
state() {
    dpkg-query --show --showformat='${db:Status-Abbrev}' mordyx 2>/dev/null || true
}

work="$(mktemp -d)"
installed=no
cleanup() {
    if [[ $installed == yes ]]; then
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y mordyx >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

can_install=no
if [[ $(id -u) -eq 0 || ${#sudo_cmd[@]} -gt 0 ]]; then
    can_install=yes
    current="$(state)"
    if [[ -n $current && ${current:1:1} != n ]]; then
        fail "a mordyx package is installed already; remove it first (this test installs and removes its own)"
    fi
fi

# package.sh builds through build.sh, which installs the tools used below.
deb="$("$root/scripts/package.sh")"
version="$(dpkg-deb --field "$deb" Version)"

echo "== $deb"

echo "-- lintian"
lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
((lintian_status == 0)) || fail "lintian reports errors or warnings"

echo "-- contents"
expected="$work/expected.txt"
cat > "$expected" <<EOF
./usr/bin/mordyx
./usr/bin/mordyx-render
./usr/lib/lv2/Mordyx.lv2/dsp.ttl
./usr/lib/lv2/Mordyx.lv2/libMordyx.so
./usr/lib/lv2/Mordyx.lv2/manifest.ttl
./usr/lib/lv2/Mordyx.lv2/ui.ttl
./usr/lib/vst3/Mordyx.vst3/Contents/$(uname -m)-linux/Mordyx.so
./usr/share/applications/org.ondrix.Mordyx.desktop
./usr/share/doc/mordyx/changelog.gz
./usr/share/doc/mordyx/copyright
./usr/share/icons/hicolor/16x16/apps/mordyx.png
./usr/share/icons/hicolor/22x22/apps/mordyx.png
./usr/share/icons/hicolor/24x24/apps/mordyx.png
./usr/share/icons/hicolor/32x32/apps/mordyx.png
./usr/share/icons/hicolor/48x48/apps/mordyx.png
./usr/share/icons/hicolor/64x64/apps/mordyx.png
./usr/share/icons/hicolor/128x128/apps/mordyx.png
./usr/share/icons/hicolor/256x256/apps/mordyx.png
./usr/share/icons/hicolor/512x512/apps/mordyx.png
./usr/share/man/man1/mordyx-render.1.gz
./usr/share/man/man1/mordyx.1.gz
./usr/share/metainfo/org.ondrix.Mordyx.metainfo.xml
EOF
# Every entry that is not a folder: files, links, anything else.
dpkg --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort > "$work/listed.txt"
sort -o "$expected" "$expected"
diff -u "$expected" "$work/listed.txt" || fail "the package's files differ from the expected list (- expected, + packaged)"

if [[ $can_install == yes ]]; then
    echo "-- installing with apt"
    installed=yes
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; fail "apt could not install the package"; }
    prefix=""
    lv2_path=()
else
    echo "-- no root and no sudo: checking an unpacked copy in $work/root instead of installing"
    dpkg-deb --extract "$deb" "$work/root"
    prefix="$work/root"
    lv2_path=("LV2_PATH=$prefix/usr/lib/lv2")
fi

echo "-- desktop entry and AppStream file"
desktop-file-validate "$prefix/usr/share/applications/org.ondrix.Mordyx.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/usr/share/metainfo/org.ondrix.Mordyx.metainfo.xml" || fail "appstreamcli validate"
grep -qx 'Exec=mordyx' "$prefix/usr/share/applications/org.ondrix.Mordyx.desktop" || fail "the desktop entry does not start mordyx"

echo "-- every library the binaries need is there"
while read -r file; do
    binary="$prefix${file#.}"
    if [[ $binary == */bin/* || $binary == *.so ]] && ldd "$binary" | grep -q 'not found'; then
        ldd "$binary" >&2
        fail "$binary misses libraries"
    fi
done < "$expected"

echo "-- the programs run from any folder, with a home of their own"
home="$work/home"
mkdir -p "$home"
run() {
    (cd "$home" && env -u LV2_PATH HOME="$home" PATH="${prefix:+$prefix/usr/bin:}$PATH" "${lv2_path[@]}" "$@")
}
[[ $(run mordyx --version) == "mordyx $version" ]] || fail "mordyx --version: $(run mordyx --version)"
[[ $(run mordyx-render --version) == "mordyx-render $version" ]] || fail "mordyx-render --version"
run mordyx-render "$root/assets/impulses/cabinetIrA.wav" "$home/wet.wav" --drive 8 >/dev/null || fail "mordyx-render could not render a file"
[[ -s $home/wet.wav ]] || fail "mordyx-render wrote no file"
if [[ -z $prefix ]]; then
    [[ $(command -v mordyx) == /usr/bin/mordyx ]] || fail "mordyx is not the one on PATH"
fi

echo "-- lv2ls lists the plug-in"
grep -qx 'urn:ondrix:mordyx' <<<"$(run lv2ls)" || fail "lv2ls does not list urn:ondrix:mordyx"
grep -q "Bundle: *file://$prefix/usr/lib/lv2/Mordyx.lv2/\$" <<<"$(run lv2info urn:ondrix:mordyx)" || fail "lv2info finds the plug-in elsewhere"

if [[ -n $prefix ]]; then
    echo "PASS (unpacked, not installed): $deb"
    exit 0
fi

echo "-- removing with apt"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y mordyx >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt could not remove the package"; }
installed=no
current="$(state)"
[[ -z $current || ${current:1:1} == n ]] || fail "dpkg keeps mordyx as '$current' after removal"
while read -r file; do
    [[ ! -e ${file#.} ]] || fail "${file#.} is still there after removal"
done < "$expected"
for folder in /usr/lib/lv2/Mordyx.lv2 /usr/lib/vst3/Mordyx.vst3 /usr/share/doc/mordyx; do
    [[ ! -e $folder ]] || fail "$folder is still there after removal"
done

echo "PASS (installed, run and removed): $deb"
