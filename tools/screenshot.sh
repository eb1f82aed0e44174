#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
# Takes docs/screenshot.png: the built calculator on its own Xvfb (no window manager, so
# the window has no frame), a number typed into it, the window cropped with ImageMagick.
# With --wm it takes docs/screenshot-openbox.png instead: the same under the openbox
# window manager, cropped to the window's outer rectangle, frame and caption included;
# --wm=xfwm4, --wm=mutter or --wm=kwin take docs/screenshot-NAME.png under that window
# manager (Xfce's, GNOME's, KDE Plasma's), each with a session bus of its own.
#
#   tools/screenshot.sh [--wm[=NAME]] [KALKULATOR [OUTPUT.png]]
#
# Defaults: build/src/app/kalkulator and docs/screenshot.png (or screenshot-NAME.png)
# in the repository. Needs Xvfb, xdotool and ImageMagick's import, and the window manager
# and x11-utils' xprop and xwininfo for --wm (the Makefile's deps target installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
wm=
case "${1:-}" in
    --wm) wm=openbox; shift ;;
    --wm=openbox|--wm=xfwm4|--wm=mutter|--wm=kwin) wm=${1#--wm=}; shift ;;
    --wm=*) echo "screenshot.sh: no window manager ${1#--wm=} (openbox, xfwm4, mutter or kwin)" >&2; exit 1 ;;
esac
case "$wm" in
    openbox) wm_command=(openbox --sm-disable) ;;
    xfwm4) wm_command=(dbus-run-session -- xfwm4 --replace --compositor=off) ;;
    mutter) wm_command=(dbus-run-session -- mutter --x11 --replace --sm-disable) ;;
    kwin) wm_command=(dbus-run-session -- kwin_x11 --replace) ;;
esac
program=${1:-$root/build/src/app/kalkulator}
output=${2:-$root/docs/screenshot${wm:+-$wm}.png}

for tool in Xvfb xdotool import ${wm:+${wm_command[0]} xprop xwininfo}; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot.sh: no program at $program (build it first)" >&2; exit 1; }

# Xvfb picks a free display number and writes it to the descriptor it is given.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
program_pid=
wm_pid=
wm_config=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill -- "-$wm_pid" 2>/dev/null || true
    [ -n "$wm_config" ] && rm -rf "$wm_config" 
    kill "$xvfb" 2>/dev/null || true
    rm -f "$number_file"
}
trap cleanup EXIT

for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
done
[ -s "$number_file" ] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(tr -d '\n' <"$number_file")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

if [ -n "$wm" ]; then
    # The window manager with its default configuration, in a process group of its own;
    # it manages the screen once it has set _NET_SUPPORTING_WM_CHECK on the root window.
    wm_config=$(mktemp -d)
    XDG_CONFIG_HOME=$wm_config HOME=$wm_config setsid "${wm_command[@]}" >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

"$program" &
program_pid=$!

# The window appears once the program has built it; --sync waits for it (20 s at most).
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalkulator$' | head -n 1)
[ -n "$window" ] || { echo "screenshot.sh: the window did not appear" >&2; exit 1; }

# The key "1" has the focus at start: digits typed now are appended to the display.
xdotool windowfocus --sync "$window"
xdotool type --delay 50 '1234,5'
sleep 0.5 # let the last character be painted

mkdir -p "$(dirname "$output")"
if [ -n "$wm" ]; then
    # The frame's outer rectangle: the client's with the frame's extents around it.
    for _ in $(seq 100); do
        extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9].*' || true)
        [ -n "$extents" ] && break
        sleep 0.1
    done
    [ -n "$extents" ] || { echo "screenshot.sh: the window manager publishes no frame extents" >&2; exit 1; }
    sleep 1 # the client fits the frame
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9].*')
    IFS=', ' read -r left right top bottom <<<"$extents"
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$output"
else
    import -window "$window" "$output"
fi
echo "screenshot.sh: wrote $output"
