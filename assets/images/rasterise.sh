#!/usr/bin/env bash
# Rasterises the vector sources beside this script into the PNGs the product
# embeds, and the product's badge into the application icon in the sizes
# desktops look for (icons/hicolor/, installed by the package as it stands).
# The PNGs are committed, so only a change to a source needs this run
# (rsvg-convert comes with Debian's librsvg2-bin). Text is set in the kit's
# own embedded typeface, whatever fonts the machine has.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# source                  output PNG               width  height
images=(
    "plugin_logo.svg        plugin_logo.png          512    512"
    "ondrix_logo_bright.svg ondrix_logo_bright.png   700    104"
    "ondrix_logo_dark.svg   ondrix_logo_dark.png     700    104"
    "skull.svg              skull.png                700    696"
)

fonts="$(mktemp -d)"
trap 'rm -rf "$fonts"' EXIT
cat > "$fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$here/../fonts</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
CONF
export FONTCONFIG_FILE="$fonts/fonts.conf"

for entry in "${images[@]}"; do
    read -r source output width height <<< "$entry"
    rsvg-convert --width "$width" --height "$height" --format png \
        --output "$here/$output" "$here/$source"
done

for size in 16 22 24 32 48 64 128 256 512; do
    icon="$here/icons/hicolor/${size}x${size}/apps/mordyx.png"
    mkdir -p "$(dirname "$icon")"
    rsvg-convert --width "$size" --height "$size" --format png --output "$icon" "$here/plugin_logo.svg"
done
