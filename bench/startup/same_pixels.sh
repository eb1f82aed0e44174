#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
# Checks that a change to start-up left the window as it was: takes the window of two
# builds of Kalkulator, each on an Xvfb of its own, as it opens and again after a number
# has been typed and a key pressed, and compares the pictures pixel for pixel.
#
#   bench/startup/same_pixels.sh BEFORE AFTER [DIRECTORY]
#
# Prints the count of differing pixels of each pair (ImageMagick's compare -metric AE) and
# exits 1 when any differs. The pictures stay in DIRECTORY (default: a temporary one).
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 BEFORE AFTER [DIRECTORY]" >&2; exit 2; }
before=$1
after=$2
out=${3:-$(mktemp -d)}
mkdir -p "$out"
for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || { echo "same_pixels.sh: $tool is missing" >&2; exit 77; }
done

shoot() { # PROGRAM NAME
    local number_file xvfb program_pid window
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
    local home
    home=$(mktemp -d)
    (
        export DISPLAY=:$(tr -d '\n' <"$number_file") HOME=$home XDG_RUNTIME_DIR=$home
        unset WAYLAND_DISPLAY QT_QPA_PLATFORM
        "$1" &
        program_pid=$!
        window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalkulator$' | head -n 1)
        sleep 1
        import -window "$window" "$out/$2-start.png"
        xdotool windowfocus --sync "$window"
        xdotool type --delay 50 '1234,5'
        xdotool key --delay 50 Tab Tab
        sleep 1
        import -window "$window" "$out/$2-typed.png"
        kill "$program_pid"
        wait "$program_pid" 2>/dev/null || true
    )
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$number_file" "$home"
}

shoot "$before" before
shoot "$after" after
status=0
for state in start typed; do
    differing=$(compare -metric AE "$out/before-$state.png" "$out/after-$state.png" /dev/null 2>&1 || true)
    echo "$state: $differing differing pixels ($out/before-$state.png, $out/after-$state.png)"
    [ "$differing" = 0 ] || status=1
done
exit $status
