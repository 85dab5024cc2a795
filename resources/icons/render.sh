#!/bin/bash
# Draws the icons from their SVG sources: the 32 x 32 window and pointer
# icons in the sixteen standard colours with a one-bit mask, and the desktop
# icons at the sizes the hicolor theme wants. Run after changing an SVG and
# commit the PNGs (the build itself needs neither tool).
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The sixteen colours of a 16-colour icon.
convert xc:'#000000' xc:'#800000' xc:'#008000' xc:'#808000' xc:'#000080' xc:'#800080' \
    xc:'#008080' xc:'#c0c0c0' xc:'#808080' xc:'#ff0000' xc:'#00ff00' xc:'#ffff00' \
    xc:'#0000ff' xc:'#ff00ff' xc:'#00ffff' xc:'#ffffff' +append "$work/palette.png"

# 32 x 32, drawn pixel-sharp (no anti-aliasing), mapped to the sixteen
# colours without dithering, every pixel either opaque or transparent.
icon16() {
    local name=$1
    sed 's/<svg /<svg shape-rendering="crispEdges" /' "$here/$name.svg" > "$work/$name.svg"
    rsvg-convert -w 32 -h 32 "$work/$name.svg" -o "$work/$name.png"
    convert "$work/$name.png" \
        \( -clone 0 -alpha off -dither None -remap "$work/palette.png" \) \
        \( -clone 0 -alpha extract -threshold 50% \) \
        -delete 0 -alpha off -compose CopyOpacity -composite \
        -strip PNG8:"$here/$name.png"
}
icon16 talvex
icon16 dragpointer
icon16 card

# The desktop icons above 32 x 32, smooth; 32 x 32 and scalable are the
# window icon and its SVG.
for size in 48 256; do
    rsvg-convert -w $size -h $size "$here/talvex.svg" -o "$work/talvex-$size.png"
    convert "$work/talvex-$size.png" -strip "$here/talvex-$size.png"
done

# talvex.exe's icon for Explorer and the Start menu: every size Windows asks
# for, smooth, each a PNG inside the .ico (as Windows Vista and later read).
for size in 16 24 32 48 64 256; do
    rsvg-convert -w $size -h $size "$here/talvex.svg" -o "$work/ico-$size.png"
done
python3 - "$work" "$here/talvex.ico" <<'PY'
import struct, sys
work, out = sys.argv[1], sys.argv[2]
sizes = [16, 24, 32, 48, 64, 256]
images = [open(f"{work}/ico-{size}.png", "rb").read() for size in sizes]
offset = 6 + 16 * len(images)
header = struct.pack("<HHH", 0, 1, len(images))
entries = b""
for size, data in zip(sizes, images):
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open(out, "wb").write(header + entries + b"".join(images))
PY
