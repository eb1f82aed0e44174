#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""Checks that a generated file still is what its generator writes.

    check_generated.py GENERATOR OUTPUT

Runs GENERATOR with this Python and compares its standard output with OUTPUT byte for
byte; on a difference it prints the first lines that differ and how to regenerate.
"""
import difflib
import subprocess
import sys


def main():
    generator, output = sys.argv[1], sys.argv[2]
    fresh = subprocess.run([sys.executable, generator], capture_output=True, check=True, timeout=300).stdout
    with open(output, "rb") as f:
        stored = f.read()
    if fresh == stored:
        return 0
    print(f"{output} is not what {generator} writes now; regenerate it:")
    print(f"  python3 {generator} > {output}")
    diff = difflib.unified_diff(stored.decode().splitlines(), fresh.decode().splitlines(),
                                fromfile="stored", tofile="generated", lineterm="", n=1)
    for i, line in enumerate(diff):
        if i == 40:
            print("...")
            break
        print(line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
