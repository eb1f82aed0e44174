#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""The calculator on a real X server: its own Xvfb, no window manager.

    window_check.py window KALKULATOR SCREENSHOT.png
        Starts the program, finds its window, checks the caption "Kalkulator", the place
        519,36 and the size 260x297 (without a window manager there is no frame, so the
        outer size is the window's), saves a screenshot of it, closes it as a window
        manager's close box does (WM_DELETE_WINDOW) and expects exit code 0.

    window_check.py no-display KALKULATOR
        Without any display the program must end with exit code 1 and say why on
        standard error, not abort or dump core; likewise with a display that does not
        answer.

Exit code 77 (skipped) when Xvfb, xdotool, xwininfo or import is missing.
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import time

SKIP = 77
TIMEOUT = 20  # seconds for any one thing to happen


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_until(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def start_xvfb():
    """Starts Xvfb on a display number it picks itself; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number.isdigit():
        xvfb.kill()
        fail("Xvfb did not report a display number")
    return xvfb, ":" + number


def x_env(display):
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["DISPLAY"] = display
    return env


def run(command, env, **kwargs):
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=TIMEOUT, **kwargs)


def window_info(window, env):
    """The xwininfo fields of one window as a dict."""
    out = run(["xwininfo", "-id", window], env).stdout
    return dict(m.groups() for m in re.finditer(r"^\s*([^:\n]+):\s*(.*)$", out, re.M))


def send_delete_window(display, window):
    """What a window manager sends when the user clicks the close box."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class XClientMessageEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]

    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot open " + display)
    client_message = 33
    event = XEvent()
    event.xclient.type = client_message
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    xlib.XFlush(connection)
    xlib.XCloseDisplay(connection)


def check_window(program, screenshot):
    for tool in ("Xvfb", "xdotool", "xwininfo", "import", "identify"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return SKIP
    xvfb, display = start_xvfb()
    env = x_env(display)
    calculator = None
    try:
        calculator = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      text=True)
        found = run(["xdotool", "search", "--sync", "--name", "^Kalkulator$"], env).stdout.split()

        def mapped_window():
            viewable = [w for w in found if window_info(w, env).get("Map State") == "IsViewable"]
            return viewable[0] if viewable else None
        window = wait_until("the window to be mapped", mapped_window)

        caption = run(["xdotool", "getwindowname", window], env).stdout.rstrip("\n")
        if caption != "Kalkulator":
            fail(f"caption {caption!r}")
        info = window_info(window, env)
        place = (info["Absolute upper-left X"], info["Absolute upper-left Y"], info["Width"], info["Height"])
        print("window %s at %s,%s size %sx%s" % ((window,) + place))
        if place != ("519", "36", "260", "297"):
            fail("expected the window at 519,36 size 260x297")

        # The window is drawn once its picture has more than a few colours.
        def drawn():
            run(["import", "-display", display, "-window", "root", "-crop", "260x297+519+36", "+repage",
                 screenshot], env)
            colours = run(["identify", "-format", "%k", screenshot], env).stdout.strip()
            return colours.isdigit() and int(colours) > 8
        wait_until("the window to be drawn", drawn)
        print("screenshot: " + screenshot)

        send_delete_window(display, int(window))
        try:
            code = calculator.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("the program did not end after its window was closed")
        errors = calculator.stderr.read()
        if code != 0:
            fail(f"exit code {code} after the window was closed, expected 0\n{errors}")
        print("closed, exit code 0")
        return 0
    finally:
        if calculator and calculator.poll() is None:
            calculator.kill()
            calculator.wait()
        xvfb.terminate()
        xvfb.wait()


def check_no_display(program):
    cases = [
        ("no display at all", {}, "Cannot open the display"),
        # Nothing answers on display 65000 (no socket, TCP not tried for a local name).
        ("a display that does not answer", {"DISPLAY": ":65000"}, ""),
    ]
    for name, extra, mention in cases:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(extra)
        result = run([program], env)
        module = os.path.basename(program)
        print(f"{name}: exit code {result.returncode}, stderr:\n{result.stderr}")
        if result.returncode != 1:
            fail(f"{name}: exit code {result.returncode}, expected 1 (134 or 139 is a crash)")
        if not re.search(rf"^Exception EDisplayError in module {re.escape(module)} at [0-9A-F]+\.\n.*{mention}",
                         result.stderr, re.M):
            fail(f"{name}: standard error does not say why")
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "window":
        return check_window(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 3 and sys.argv[1] == "no-display":
        return check_no_display(sys.argv[2])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
