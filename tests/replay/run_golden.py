#!/usr/bin/env python3
"""Runs kalkulator-replay on one script and compares its transcript with the golden file.

    run_golden.py TOOL SCRIPT EXPECTED [--exit-code N] [--stderr TEXT]

The transcript must equal EXPECTED byte for byte; on a mismatch the unified diff is
printed. The tool runs headless under the C locale, so a script starts with the full stop
as decimal separator and says `separator ,` where it wants the comma. A malformed script
is checked by its exit code and a text that its standard error must contain.
"""
import argparse
import difflib
import os
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("script")
    parser.add_argument("expected")
    parser.add_argument("--exit-code", type=int, default=0)
    parser.add_argument("--stderr", default=None)
    args = parser.parse_args()

    env = dict(os.environ, LC_ALL="C")
    run = subprocess.run([args.tool, args.script], env=env, capture_output=True, timeout=120)
    actual = run.stdout.decode("utf-8", "replace")
    errors = run.stderr.decode("utf-8", "replace")
    with open(args.expected, encoding="utf-8", newline="") as f:
        expected = f.read()

    ok = True
    if run.returncode != args.exit_code:
        print(f"exit code {run.returncode}, expected {args.exit_code}")
        ok = False
    if args.stderr is not None and args.stderr not in errors:
        print(f"standard error does not mention {args.stderr!r}")
        ok = False
    if actual != expected:
        print(f"transcript differs from {os.path.basename(args.expected)}:")
        sys.stdout.writelines(difflib.unified_diff(
            expected.splitlines(keepends=True), actual.splitlines(keepends=True),
            fromfile="expected", tofile="actual"))
        ok = False
    if not ok:
        print("standard error:\n" + errors)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
