#!/bin/bash
# Takes the README's screenshots: starts a virtual X server with a window
# manager, runs the built program on a temporary data folder (so its data
# files are the samples made here, never the user's), opens its windows
# through the menu keys and saves each window as a PNG in docs/.
# Usage: scripts/screenshots.sh [BUILD_DIR]      (default: build)
# Needs Xvfb, openbox, xdotool, x11-utils and ImageMagick (scripts/packages.d/help.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
docs="$root/docs"
program="$build/src/app/talvex"
[[ -x "$program" ]] || { echo "error: $program is missing; build first (bash scripts/build.sh)" >&2; exit 1; }

source "$root/scripts/privatedesktop.sh"
work="$(mktemp -d)"
trap 'stop_private_desktop "$work"' EXIT
missing=()

# The data folder: a few sample entries in the log, in code page 932 like
# the real file.
mkdir -p "$work/data" "$work/home"
printf '%s\r\n' \
    $'26/10/01\t26/10/31\t勝　\tＡＢＣ懸賞　商品券' \
    $'26/10/05\t26/11/15\t　負\t秋の旅行プレゼント' \
    $'26/11/02\t26/11/30\t　負\tサンプル食品　詰め合わせ' \
    $'26/11/20\t26/12/25\t－－\t年末キャンペーン　家電' \
    $'26/12/01\t--/--/--\t－－\t--' \
    "$(date -d '-40 days' +%y/%m/%d)"$'\t'"$(date -d '-5 days' +%y/%m/%d)"$'\t－－\t冬のプレゼント　図書カード' \
    | iconv -f UTF-8 -t CP932 > "$work/data/talvex.db"

# A virtual screen with a window manager, so that windows have their frames.
start_private_desktop "$work"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" LANG=C.UTF-8
"$program" --data-dir "$work/data" >"$work/talvex.log" 2>&1 &
talvex_pid=$!
desktop_started $talvex_pid

# The visible window with exactly this title, waiting up to five seconds.
find_window() {
    local id
    for _ in $(seq 50); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n1 || true)"
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Saves the window with its frame, once it has settled.
shoot() {
    local id=$1 file=$2
    sleep 0.7
    import -window "$id" -frame "$docs/$file" 2>/dev/null || import -window "$id" "$docs/$file"
    echo "saved docs/$file ($(identify -format '%wx%h' "$docs/$file"))"
}

mkdir -p "$docs"
palette="$(find_window Talvex)" || { cat "$work/talvex.log" >&2; echo "error: the palette did not appear" >&2; exit 1; }
shoot "$palette" palette.png

# The phone row's own menu, opened from the keyboard (Shift+F10) on the row a
# click gave the focus to: row 8 lies 3360 twips down the client area, under
# the 20-pixel menu bar. The menu pops up beside the palette, so the shot is
# the screen's right half.
timeout 10 xdotool windowactivate --sync "$palette" || true
xdotool mousemove --window "$palette" 40 253 click 1
sleep 0.3
xdotool key shift+F10
sleep 0.7
import -window root -crop 560x600+464+0 "$docs/rowmenu.png"
echo "saved docs/rowmenu.png"
xdotool key Escape
sleep 0.3

# 内容変更... : the modal details dialog; Escape leaves it unchanged.
palette_menu "$palette" f Return
if dialog="$(find_window 内容変更)"; then
    shoot "$dialog" details.png
    # It closes only through its buttons: click Cancel (中止), at the centre
    # of its designed place, 5460,4725 twips and 1065 x 540, at 15 twips a pixel.
    xdotool mousemove --window "$dialog" 399 333 click 1
    sleep 0.5
else
    missing+=("details dialog (内容変更)")
    xdotool key Escape
fi

# データベース... : the entry log window with the sample entries.
palette_menu "$palette" f Down Return
if log="$(find_window 応募データベース)"; then
    # A search typed (Ctrl+F) and the list sorted by its draw date, a click on
    # the 抽選日 heading: 2100,735 twips in the window below the 30-pixel find bar.
    xdotool windowactivate --sync "$log"
    sleep 0.3
    xdotool key --clearmodifiers ctrl+f
    xdotool type --delay 80 '26/1'
    xdotool mousemove --window "$log" 150 84 click 1
    sleep 0.3
    xdotool mousemove --window "$log" 300 200
    shoot "$log" entrylog.png
    # その他(&M), then 月ごとのグラフ(&G): the monthly chart.
    xdotool key --clearmodifiers alt+m
    sleep 0.4
    xdotool key g
    if chart="$(find_window 月ごとの応募と当選)"; then
        shoot "$chart" entrylogchart.png
        xdotool windowclose "$chart" 2>/dev/null || xdotool key --window "$chart" alt+F4
    else
        missing+=("monthly chart (月ごとの応募と当選)")
    fi
else
    missing+=("entry log window (応募データベース)")
    xdotool key Escape
fi

# ヘルプ(&H) : the help window.
palette_menu "$palette" h h
if help="$(find_window Talvexについて)"; then
    shoot "$help" help.png
    xdotool windowactivate --sync "$help" key Return
else
    missing+=("help window (Talvexについて)")
fi

# 終了(&Q) ends the program.
palette_menu "$palette" f q
for _ in $(seq 50); do kill -0 "$talvex_pid" 2>/dev/null || break; sleep 0.1; done

if [[ ${#missing[@]} -gt 0 ]]; then
    printf 'not shown, no screenshot: %s\n' "${missing[@]}" >&2
    exit 2
fi
