#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""Runs a test program on an X server of its own: Xvfb, no window manager.

    under_xvfb.py PROGRAM [ARGUMENT...]

The program runs with Qt's xcb platform on a fresh Xvfb, which keeps a selection that the
middle mouse button pastes (the headless platform keeps none). Its exit code is returned;
77 (skipped) when Xvfb is not installed.
"""
import os
import shutil
import subprocess
import sys

SKIP = 77


def main():
    if shutil.which("Xvfb") is None:
        print("skipped: Xvfb is not installed (apt-get install xvfb)")
        return SKIP
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number.isdigit():
            print("FAIL: Xvfb did not report a display number")
            return 1
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(DISPLAY=":" + number, QT_QPA_PLATFORM="xcb", KALKULATOR_NEED_SELECTION="1")
        return subprocess.run(sys.argv[1:], env=env, timeout=600).returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
