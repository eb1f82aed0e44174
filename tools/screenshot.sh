#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
# Takes docs/screenshot.png: the built calculator on its own Xvfb (no window manager, so
# the window has no frame), a number typed into it, the window cropped with ImageMagick.
# With --wm it takes docs/screenshot-openbox.png instead: the same under the openbox
# window manager, cropped to the window's outer rectangle, frame and caption included.
#
#   tools/screenshot.sh [--wm] [KALKULATOR [OUTPUT.png]]
#
# Defaults: build/src/app/kalkulator and docs/screenshot.png (or screenshot-openbox.png)
# in the repository. Needs Xvfb, xdotool and ImageMagick's import, and openbox and
# x11-utils' xprop for --wm (the Makefile's deps target installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
wm=
if [ "${1:-}" = "--wm" ]; then
    wm=openbox
    shift
fi
program=${1:-$root/build/src/app/kalkulator}
output=${2:-$root/docs/screenshot${wm:+-$wm}.png}

for tool in Xvfb xdotool import ${wm:+openbox xprop}; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot.sh: no program at $program (build it first)" >&2; exit 1; }

# Xvfb picks a free display number and writes it to the descriptor it is given.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
program_pid=
wm_pid=
wm_config=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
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
    # openbox with its default configuration; it manages the screen once it has set
    # _NET_SUPPORTING_WM_CHECK on the root window.
    wm_config=$(mktemp -d)
    XDG_CONFIG_HOME=$wm_config HOME=$wm_config openbox --sm-disable >/dev/null 2>&1 &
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
    # The frame's outer rectangle is the window's designed place and size.
    import -window root -crop 260x297+519+36 +repage "$output"
else
    import -window "$window" "$output"
fi
echo "screenshot.sh: wrote $output"
