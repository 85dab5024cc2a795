# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under wine: finds Debian's
# wine loaders and makes a private wine prefix and a Japanese locale.
#
#   wine_find                       sets wine32, wine64, wineserver (empty if missing)
#   wine_prefix DIR DRIVER [DPI]    exports WINEPREFIX=DIR, made once; DRIVER is
#                                   null (no X server) or x11; DPI: the screen's
#                                   dots per inch (96 unless given)
#   wine_japanese WORK              sets the array japanese: the environment for
#                                   ANSI code page 932 (a private ja_JP.UTF-8 if needed)

wine_find() {
    wine32=""
    wine64=""
    [[ -x /usr/lib/wine/wine ]] && wine32=/usr/lib/wine/wine
    [[ -x /usr/lib/wine/wine64 ]] && wine64=/usr/lib/wine/wine64
    [[ -z "$wine64" ]] && command -v wine64 >/dev/null && wine64=$(command -v wine64)
    [[ -z "$wine32" && -z "$wine64" ]] && command -v wine >/dev/null && wine32=$(command -v wine)
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer prompts
}

wine_prefix() {
    local dir=$1 driver=$2 dpi=${3:-} loader=${wine64:-$wine32}
    export WINEPREFIX="$dir"
    mkdir -p "$(dirname "$dir")"
    (
        # Several runs may share a prefix: one makes it, the others wait.
        flock 8
        [[ -f "$dir/.talvex-ready" ]] && exit 0
        local start=$SECONDS
        rm -rf "$dir"
        # Bounded, as the wait below: the prefix's lock holds every other run.
        DISPLAY="" timeout 300 "$loader" wineboot -i >"$dir.wineboot.log" 2>&1 || { cat "$dir.wineboot.log"; exit 1; }
        if [[ $driver == null ]]; then
            # The null display driver: real windows, messages and z-order, no X server.
            "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
        fi
        if [[ -n $dpi ]]; then
            # What Windows' display scaling sets: 144 is 150 %.
            "$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
        fi
        timeout 120 "$wineserver" -w || { echo "wineserver did not end" >&2; exit 1; }
        touch "$dir/.talvex-ready"
        echo "wine prefix made in $((SECONDS - start)) s"
    ) 8>"$dir.lock"
}

wine_japanese() {
    local work=$1
    # Wine takes its ANSI code page from the locale's name; glibc needs the
    # locale itself, so make ja_JP.UTF-8 privately when the system lacks it.
    japanese=(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)
    locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$' && return 0
    mkdir -p "$work/locale"
    if (flock 8; [[ -d "$work/locale/ja_JP.UTF-8" ]] \
            || localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null) 8>"$work/locale.lock"; then
        japanese+=(LOCPATH="$work/locale")
    else
        echo "note: could not make ja_JP.UTF-8 (locales package missing?)"
    fi
}
