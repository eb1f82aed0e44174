#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""The Windows program under Wine, on the desktop of the tests' fixture (wine_session.py):

    window_check.py window KALKULATOR.EXE WITHOUT_VARIABLE.EXE WINDOW_INFO.EXE SCREENSHOT.png
        Started with DISPLAY taken out of its Windows environment (as on Windows, where
        there is none), the window opens: caption "Kalkulator", outer rectangle as Windows
        reports it (GetWindowRect, the frame included) 260x297 at 519,36, with minimise and
        maximise buttons; SCREENSHOT.png gets it as drawn, with the window manager's frame,
        and shows more than a blank window would; closed through the window manager, the
        program ends with exit code 0.
    window_check.py session_end KALKULATOR.EXE WITHOUT_VARIABLE.EXE WINDOW_INFO.EXE SCREENSHOT.png
        When the session ends (wineboot --end-session, which asks every window whether
        Windows may end and then tells it that it does), the program agrees and ends with
        exit code 0, as a close ends it.
    window_check.py package PACKAGE-ZIP.SH KALKULATOR.EXE QT_PREFIX SOURCE_DIR WINDOW_INFO.EXE
        The zip for users (tools/windows/package-zip.sh, as `make windows-package` makes it),
        unpacked into a fresh folder: its kalkulator.exe starts from there with no other
        folder of DLLs on Wine's path, its window opens and answers, and closed through
        the window manager it ends with exit code 0. So the zip holds every DLL and plugin
        the program needs; it also carries Qt's translations.
    window_check.py separator KALKULATOR-REPLAY.EXE
        In a prefix whose user locale writes a comma (the Unix locale pl_PL.UTF-8, which
        Wine follows) the numbers are written with a comma; under the C locale with a full
        stop.

The environment (WINEPREFIX, KALKULATOR_WINE_DISPLAY_FILE, ...) is the one CMake gives
the Windows build's tests; tools/windows/wine-run starts the programs. A missing tool ends
the check through unavailable().
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from unavailable import unavailable  # noqa: E402
import xserver  # noqa: E402

WINE_RUN = os.path.join(ROOT, "tools", "windows", "wine-run")
TIMEOUT = 60  # Wine on a busy machine


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def desktop_env():
    display_file = os.environ.get("KALKULATOR_WINE_DISPLAY_FILE", "")
    if not os.path.exists(display_file):
        unavailable("the Wine desktop of the fixture is not there (%s)" % display_file)
    with open(display_file) as f:
        display = ":" + f.read().strip()
    return display, xserver.client_env(display, base=os.environ)


def find_window(title, env):
    """The mapped window with exactly this title."""
    def mapped():
        found = xserver.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                            env).stdout.split()
        return int(found[0]) if found else None
    window = xserver.poll(mapped, TIMEOUT)
    if window is None:
        fail("no window titled %r appeared" % title)
    return window


def frame_extents(window, env):
    """(left, right, top, bottom) of the window manager's frame, once it is known."""
    def known():
        out = xserver.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], env).stdout
        numbers = [int(n) for n in re.findall(r"\d+", out.partition("=")[2])]
        return numbers if len(numbers) == 4 else None
    extents = xserver.poll(known, TIMEOUT)
    if extents is None:
        fail("the window manager published no frame for the window")
    return extents


def outer_rect(window, env):
    left, right, top, bottom = frame_extents(window, env)
    x, y, w, h = xserver.geometry(window, env)
    return (x - left, y - top, w + left + right, h + top + bottom)


def wait_exit(program, what):
    try:
        return program.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        program.stop()
        fail("the program did not end after " + what)


def close_and_expect_zero(window, program, env):
    """Closes the window through the window manager; the program must end with exit code 0."""
    xserver.run(["wmctrl", "-i", "-c", str(window)], env)
    code = wait_exit(program, "its window was closed")
    if code != 0:
        fail("exit code %d after the close, expected 0\n%s" % (code, program.error_text()))


def windows_view(window_info, env):
    """What Windows (here Wine) says of the window titled Kalkulator: a dict of "outer" and
    "client" as (x, y, width, height) and "buttons" as (minimise, maximise); None while
    there is no such window."""
    result = subprocess.run([WINE_RUN, window_info, "Kalkulator"], env=env, capture_output=True, text=True,
                            timeout=TIMEOUT)
    if result.returncode != 0:
        return None
    return {name: tuple(int(n) for n in numbers.split())
            for name, numbers in (line.split(" ", 1) for line in result.stdout.splitlines())}


def check_window(exe, without, window_info, screenshot):
    display, env = desktop_env()
    program = xserver.Program(WINE_RUN, env, args=(without, "DISPLAY", exe))
    try:
        window = find_window("Kalkulator", env)
        # The designed outer rectangle, with the frame as Windows reports it.
        expected = (519, 36, 260, 297)
        view = xserver.poll(lambda: windows_view(window_info, env), TIMEOUT)
        if view is None:
            fail("window_info.exe found no window titled Kalkulator")
        if view["outer"] != expected:
            fail("outer rectangle %s as Windows reports it, expected %s" % (view["outer"], expected))
        if view["buttons"] != (1, 1):
            fail("minimise and maximise buttons %s, expected both (1, 1)" % (view["buttons"],))
        # Wine lets the window manager draw the frame, with its own extents, and keeps the
        # client area where Windows has it: the X window is the client area. So the frame
        # that openbox draws around it is not Windows' (whose outer rectangle is checked
        # above); only real Windows draws its own.
        placed = xserver.poll(lambda: xserver.geometry(window, env) == view["client"], 10)
        if not placed:
            fail("X window at %s, Windows' client area at %s" % (xserver.geometry(window, env), view["client"]))
        drawn = outer_rect(window, env)
        time.sleep(0.5)  # the first paint
        xserver.grab(display, env, drawn, screenshot)
        colours = xserver.run(["identify", "-format", "%k", screenshot], env).stdout.strip()
        if not colours.isdigit() or int(colours) < 16:
            fail("the screenshot %s has %s colours: no window drawn there" % (screenshot, colours))
        close_and_expect_zero(window, program, env)
    finally:
        program.stop()
    print("window at 519,36, 260x297 with the frame Windows reports (client area %s); drawn with openbox's frame at "
          "%s, %s colours in %s; closed with exit code 0" % (view["client"], drawn, colours, screenshot))
    return 0


def check_session_end(exe, without, window_info, _screenshot):
    _, env = desktop_env()
    program = xserver.Program(WINE_RUN, env, args=(without, "DISPLAY", exe))
    try:
        find_window("Kalkulator", env)
        # Started up and waiting for messages: Wine's wineboot gives a program that is slow
        # to answer up as hung (and asks the user what to do with it).
        if windows_view(window_info, env) is None:
            fail("the window titled Kalkulator did not answer")
        ended = subprocess.run([WINE_RUN, "wineboot.exe", "--end-session"], env=env, capture_output=True,
                               text=True, timeout=TIMEOUT)
        code = wait_exit(program, "the session ended")
        if code != 0:
            fail("exit code %d after the end of the session, expected 0 (wineboot: %d %s)\n%s"
                 % (code, ended.returncode, ended.stderr, program.error_text()))
    finally:
        program.stop()
    print("the session ended; the program agreed and ended with exit code 0")
    return 0


def check_package(script, exe, qt, source, window_info):
    _, env = desktop_env()
    with tempfile.TemporaryDirectory(prefix="kalkulator-zip-") as work:
        archive = os.path.join(work, "kalkulator.zip")
        made = subprocess.run([script, exe, qt, source, archive], capture_output=True, text=True, timeout=300)
        if made.returncode != 0:
            fail("package-zip.sh: exit code %d\n%s" % (made.returncode, made.stderr))
        unpacked = os.path.join(work, "unpacked")
        with zipfile.ZipFile(archive) as z:
            names = z.namelist()
            z.extractall(unpacked)
        for needed in ("kalkulator/kalkulator.exe", "kalkulator/platforms/qwindows.dll",
                       "kalkulator/styles/qwindowsvistastyle.dll", "kalkulator/licenses/kalkulator-LICENSE.txt",
                       "kalkulator/translations/qtbase_pl.qm"):
            if needed not in names:
                fail("the zip lacks %s" % needed)
        # Only what the folder holds: no DLL folders of the build on Wine's path.
        run_env = {k: v for k, v in env.items() if k not in ("KALKULATOR_WINE_DLL_DIRS", "WINEPATH")}
        program = xserver.Program(WINE_RUN, run_env, args=(os.path.join(unpacked, "kalkulator", "kalkulator.exe"),))
        try:
            window = find_window("Kalkulator", env)
            view = xserver.poll(lambda: windows_view(window_info, env), TIMEOUT)
            if view is None:
                fail("the window of the unpacked program did not answer\n%s" % program.error_text())
            close_and_expect_zero(window, program, env)
        finally:
            program.stop()
            shutil.rmtree(unpacked, ignore_errors=True)
    print("the zip (%d entries) unpacked into a fresh folder: kalkulator.exe ran from there, closed with exit code 0"
          % len(names))
    return 0


def check_separator(replay):
    _, env = desktop_env()
    script = "click 1\nclick ,\nclick 5\nclick sqr\n"
    for locale, separator in (("pl_PL.UTF-8", ","), ("C", ".")):
        run_env = dict(env, LC_ALL=locale, LANG=locale)
        result = subprocess.run([WINE_RUN, replay], env=run_env, input=script, capture_output=True, text=True,
                                timeout=TIMEOUT)
        if result.returncode != 0:
            fail("kalkulator-replay under %s: exit code %d\n%s" % (locale, result.returncode, result.stderr))
        lines = result.stdout.splitlines()
        if not lines:
            fail("kalkulator-replay under %s wrote nothing" % locale)
        # "1,5" is a number only where the comma is the separator.
        want = '"2%s25"' % separator if separator == "," else "is not a valid floating point value"
        if want not in lines[-1]:
            fail("under %s the last step gave %s, expected %s in it" % (locale, lines[-1], want))
        print("%s: %s" % (locale, lines[-1]))
    return 0


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    missing = xserver.missing("wine", "xdotool", "xprop", "xwininfo", "import", "identify", "wmctrl")
    if missing:
        unavailable(missing + " is missing (make deps-windows installs it)")
    case = sys.argv[1]
    if case == "separator":
        return check_separator(sys.argv[2])
    if case == "package":
        return check_package(*sys.argv[2:7])
    checks = {"window": check_window, "session_end": check_session_end}
    return checks[case](*sys.argv[2:6])


if __name__ == "__main__":
    sys.exit(main())
