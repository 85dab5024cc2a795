# shellcheck shell=bash
# Sourced by the scripts that drive the program on a virtual screen: a private
# Xvfb with openbox (so windows have frames and can be activated), everything
# started stopped again, and the palette's menus reached by their keys.
# Needs Xvfb, openbox, xdotool and x11-utils (scripts/packages.d/help.txt).

desktop_pids=()

# Stops every process started here and by desktop_started, then removes
# folder $1.
stop_private_desktop() {
    local pid
    for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$1"
}

# Keeps process $1 to be stopped with the desktop.
desktop_started() {
    desktop_pids+=("$1")
}

# Starts a 1024x768 Xvfb and openbox, their logs in folder $1, and exports
# DISPLAY; outer session variables are dropped.
start_private_desktop() {
    local work=$1 fd
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    exec {fd}>"$work/display"
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    desktop_started $!
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    desktop_started $!
    # Until openbox lists what it supports, xdotool's windowactivate refuses
    # to ask it: its check window alone may be up before that list.
    for _ in $(seq 100); do xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW' && break; sleep 0.1; done
}

# Activates the palette window $1, opens its menu by Alt and key $2, then
# presses the keys that follow, one by one.
palette_menu() {
    local window=$1 menu=$2 key
    shift 2
    # Bounded: a window that is never activated must not hold the caller for ever.
    timeout 10 xdotool windowactivate --sync "$window" || true
    sleep 0.3
    xdotool key --clearmodifiers "alt+$menu"
    sleep 0.4
    for key in "$@"; do xdotool key "$key"; sleep 0.1; done
}
