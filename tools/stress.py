#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""Runs chosen ctest tests many times in a row on a machine loaded as CI loads it, and
reports every failure with its output: a check that fails by chance shows up here.

    tools/stress.py [--build build] [--runs 20] [--jobs 2] [--busy 1] [--keep DIR] -- CTEST-ARGS...

    tools/stress.py -- -L 'xvfb|windows'             # every desktop, screen-reader and Wine check
    tools/stress.py --runs 50 -- -R '^xvfb\\.desktop\\.mutter$'

Each round runs `ctest -j JOBS CTEST-ARGS` in the build tree while BUSY processes of its
own keep one core each busy (CI runs `ctest -j2` beside a second busy process); the
rounds follow one another. A failed or skipped test is reported at once with the round
and its output, which is also kept in KEEP (default: a new directory under /tmp) as
NAME.roundN.log. At the end: per test, the runs and failures, and the machine's load
(the 1-minute load average, read every few seconds) while the rounds ran. Exit code 0
when every run of every test passed.
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ElementTree


def start_busy(count):
    """`count` processes that each keep one core busy, each in a group of its own."""
    spin = "while True:\n    pass\n"
    return [subprocess.Popen([sys.executable, "-c", spin], start_new_session=True) for _ in range(count)]


def stop_busy(processes):
    for process in processes:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


class LoadWatch:
    """Reads the 1-minute load average every `interval` seconds until stopped."""

    def __init__(self, interval=5.0):
        self.samples = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, args=(interval,), daemon=True)
        self._thread.start()

    def _run(self, interval):
        while True:
            self.sample()
            if self._stop.wait(interval):
                return

    def sample(self):
        with open("/proc/loadavg", encoding="ascii") as loadavg:
            self.samples.append(float(loadavg.read().split()[0]))

    def stop(self):
        self._stop.set()
        self._thread.join()

    def summary(self, samples=None):
        samples = self.samples if samples is None else samples
        if not samples:
            return "no samples"
        return "min %.1f, mean %.1f, max %.1f (%d samples)" % (min(samples), sum(samples) / len(samples),
                                                               max(samples), len(samples))


def results_of(junit_path):
    """(name, outcome, seconds, output) of each test in ctest's JUnit file; outcome is
    "passed", "failed" or "skipped"."""
    results = []
    for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
        if case.find("failure") is not None or case.get("status") == "fail":
            outcome = "failed"
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            outcome = "skipped"
        else:
            outcome = "passed"
        output = case.findtext("system-out") or ""
        results.append((case.get("name"), outcome, float(case.get("time") or 0), output))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build tree (default: build)")
    parser.add_argument("--runs", type=int, default=20, help="rounds, one after another (default: 20)")
    parser.add_argument("--jobs", type=int, default=2, help="ctest's -j (default: 2, as CI)")
    parser.add_argument("--busy", type=int, default=1, help="busy processes beside ctest (default: 1, as CI)")
    parser.add_argument("--keep", help="directory for the failures' output (default: a new one under /tmp)")
    parser.add_argument("ctest_args", nargs="+", help="which tests, as ctest takes them (-L, -R, -E ...)")
    args = parser.parse_args()

    keep = args.keep or tempfile.mkdtemp(prefix="kalkulator-stress-")
    os.makedirs(keep, exist_ok=True)
    counts = {}  # name: [runs, failed, skipped, longest seconds]
    busy = start_busy(args.busy)
    load = LoadWatch()
    print(f"{args.runs} rounds of ctest -j{args.jobs} {' '.join(args.ctest_args)} beside {args.busy} busy "
          f"process(es); failures' output in {keep}", flush=True)
    try:
        for round_number in range(1, args.runs + 1):
            junit = os.path.join(keep, f"round{round_number}.xml")
            first_sample = len(load.samples)
            started = time.monotonic()
            ctest = subprocess.run(["ctest", "--test-dir", args.build, "-j", str(args.jobs), "--no-tests=error",
                                    "--output-junit", os.path.abspath(junit), *args.ctest_args],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            load.sample()
            if not os.path.exists(junit):
                print(ctest.stdout)
                print(f"round {round_number}: ctest wrote no results (exit code {ctest.returncode})")
                return 2
            bad = []
            results = results_of(junit)
            for name, outcome, seconds, output in results:
                entry = counts.setdefault(name, [0, 0, 0, 0.0])
                entry[0] += 1
                entry[3] = max(entry[3], seconds)
                if outcome == "passed":
                    continue
                entry[1 if outcome == "failed" else 2] += 1
                path = os.path.join(keep, f"{name}.round{round_number}.log")
                with open(path, "w", encoding="utf-8") as log:
                    log.write(output)
                bad.append(name)
                print(f"\n=== round {round_number}: {name} {outcome} after {seconds:.1f} s "
                      f"(output in {path}):\n{output.rstrip()}\n===", flush=True)
            print(f"round {round_number}/{args.runs}: {len(bad)} of {len(results)} not passed, "
                  f"{time.monotonic() - started:.0f} s, load {load.summary(load.samples[first_sample:])}", flush=True)
    finally:
        load.stop()
        stop_busy(busy)

    print("\n%-52s %5s %7s %7s %8s" % ("test", "runs", "failed", "skipped", "longest"))
    for name in sorted(counts):
        runs, failed, skipped, longest = counts[name]
        print("%-52s %5d %7d %7d %7.1fs" % (name, runs, failed, skipped, longest))
    print(f"load (1-minute average) over all rounds: {load.summary()}")
    return 0 if all(failed == skipped == 0 for _, failed, skipped, _ in counts.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
