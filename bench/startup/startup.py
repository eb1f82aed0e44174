#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""Start-up time and memory of Kalkulator against the floor, a one-button Qt Widgets window.

    startup.py FLOOR KALKULATOR [--runs N] [--warmup N] [--settle SECONDS] [--before PROGRAM]

Starts one Xvfb of its own (no window manager), then runs the two programs in turn, floor
first (A B A B ...), each run with a fresh HOME and XDG runtime directory. For each run it
measures the wall time from just before the exec to the MapNotify of the program's first
top-level window (watched on the root window through Xlib), and, once the window has been
shown for SETTLE seconds, the peak resident memory of the process (VmHWM from
/proc/PID/status). Prints every run, then the medians and the ratios Kalkulator / floor.
With --before, an earlier build of Kalkulator takes its turn in every round too, so that a
change can be judged under the same conditions.

Exit code 77 (skipped) when Xvfb or libX11 is missing.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SKIP = 77
MAP_TIMEOUT = 20.0  # seconds for a window to appear

# Xlib constants and the one event layout needed (XMapEvent within the XEvent union).
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


class MapWatch:
    """A connection to the X server that hears every top-level window being mapped."""

    def __init__(self, display):
        path = ctypes.util.find_library("X11") or "libX11.so.6"
        self.xlib = ctypes.CDLL(path)
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.xlib.XPending.argtypes = [ctypes.c_void_p]
        self.xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.xlib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        root = self.xlib.XDefaultRootWindow(self.dpy)
        self.xlib.XSelectInput(self.dpy, root, SUBSTRUCTURE_NOTIFY_MASK)
        self.xlib.XFlush(self.dpy)
        self.fd = self.xlib.XConnectionNumber(self.dpy)

    def drain(self):
        event = XEvent()
        while self.xlib.XPending(self.dpy):
            self.xlib.XNextEvent(self.dpy, ctypes.byref(event))

    def wait_for_map(self, deadline):
        """The time.perf_counter() at which a managed top-level window was mapped, or None."""
        event = XEvent()
        while True:
            while self.xlib.XPending(self.dpy):
                self.xlib.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                    return time.perf_counter()
            remaining = deadline - time.perf_counter()
            if remaining <= 0:
                return None
            select.select([self.fd], [], [], remaining)

    def close(self):
        self.xlib.XCloseDisplay(self.dpy)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number.isdigit():
        xvfb.kill()
        sys.exit("Xvfb did not report a display number")
    return xvfb, ":" + number


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def run_once(program, display, watch, settle):
    """(milliseconds to the first mapped window, VmHWM in kB after `settle` seconds)."""
    home = tempfile.mkdtemp(prefix="kalk-startup-home-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("XDG_", "QT_")) and key not in ("WAYLAND_DISPLAY", "DISPLAY", "HOME")}
    env.update(DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime)
    try:
        watch.drain()
        start = time.perf_counter()
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        mapped = watch.wait_for_map(start + MAP_TIMEOUT)
        if mapped is None:
            process.kill()
            process.wait()
            sys.exit("%s: no window within %d s" % (program, MAP_TIMEOUT))
        time.sleep(settle)
        peak = peak_kb(process.pid)
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=MAP_TIMEOUT)
        return (mapped - start) * 1000.0, peak
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("floor")
    parser.add_argument("kalkulator")
    parser.add_argument("--runs", type=int, default=11, help="measured runs of each program (at least 7)")
    parser.add_argument("--warmup", type=int, default=2, help="unmeasured runs of each program first")
    parser.add_argument("--settle", type=float, default=0.5, help="seconds shown before VmHWM is read")
    parser.add_argument("--before", help="an earlier build of Kalkulator to measure alongside")
    args = parser.parse_args()
    if args.runs < 7:
        parser.error("--runs must be at least 7")
    if not shutil.which("Xvfb"):
        print("SKIP: Xvfb is missing")
        return SKIP

    xvfb, display = start_xvfb()
    try:
        try:
            watch = MapWatch(display)
        except (OSError, RuntimeError) as error:
            print("SKIP: %s" % error)
            return SKIP
        programs = [("floor", args.floor), ("kalkulator", args.kalkulator)]
        if args.before:
            programs.append(("before", args.before))
        results = {name: [] for name, _ in programs}
        for round_number in range(args.warmup + args.runs):
            measured = round_number >= args.warmup
            for name, program in programs:
                ms, kb = run_once(program, display, watch, args.settle)
                if measured:
                    results[name].append((ms, kb))
                print("%-7s %-10s %8.1f ms %8.1f MB" % ("run" if measured else "warm-up", name, ms, kb / 1024.0),
                      flush=True)
        watch.close()
    finally:
        xvfb.terminate()
        xvfb.wait()

    medians = {}
    for name, _ in programs:
        times = [ms for ms, _ in results[name]]
        peaks = [kb for _, kb in results[name]]
        medians[name] = (statistics.median(times), statistics.median(peaks) / 1024.0)
        print("%-10s median %7.1f ms (min %.1f, max %.1f)   VmHWM median %6.1f MB (min %.1f, max %.1f)"
              % (name, medians[name][0], min(times), max(times), medians[name][1], min(peaks) / 1024.0,
                 max(peaks) / 1024.0))
    for name, _ in programs[1:]:
        time_ratio = medians[name][0] / medians["floor"][0]
        memory_ratio = medians[name][1] / medians["floor"][1]
        print("ratio %s/floor: time %.2f, memory %.2f (goal: at most 1.10 each)" % (name, time_ratio, memory_ratio))
    with open("/proc/loadavg") as loadavg:
        print("load average at the end: %s" % " ".join(loadavg.read().split()[:3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
