#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""What the source tree holds, as one digest: the content of every file of the tree, by
its path. A build writes it once it is built; a test compares it with the tree under test,
which tells a build of this tree from one of an older (or newer) tree, however the files'
times say (a fresh clone's are all alike).

    source_stamp.py SOURCE_DIR OUTPUT     writes the digest of SOURCE_DIR into OUTPUT
    source_stamp.py SOURCE_DIR            prints it

The files are those git tracks, as they are in the working tree (changes not yet committed
count); outside a git checkout, every file but the build trees, fuzzing's output and
Python's caches.
"""
import hashlib
import os
import subprocess
import sys

# Outside git: what .gitignore leaves out.
NOT_SOURCES = ("build", "fuzz/corpus-run", "__pycache__", ".git")


def tracked_files(root):
    """The files git tracks in the checkout at `root`, or None where it is none."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached"], capture_output=True,
                                timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return None
    if listed.returncode != 0:
        return None
    return sorted(path for path in listed.stdout.decode("utf-8", "surrogateescape").split("\0") if path)


def walked_files(root):
    found = []
    for directory, subdirectories, names in os.walk(root):
        relative = os.path.relpath(directory, root)
        subdirectories[:] = [d for d in subdirectories
                             if not (relative == "." and d.startswith("build"))
                             and os.path.normpath(os.path.join(relative, d)) not in NOT_SOURCES
                             and d not in ("__pycache__", ".git")]
        found += [os.path.normpath(os.path.join(relative, name)) for name in names]
    return sorted(found)


def digest(root):
    files = tracked_files(root)
    if files is None:
        files = walked_files(root)
    total = hashlib.sha256()
    for path in files:
        total.update(path.encode("utf-8", "surrogateescape") + b"\0")
        try:
            with open(os.path.join(root, path), "rb") as f:
                total.update(hashlib.sha256(f.read()).digest())
        except FileNotFoundError:
            total.update(b"(removed)")
    return "%s %d files" % (total.hexdigest(), len(files))


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    stamp = digest(sys.argv[1])
    if len(sys.argv) == 2:
        print(stamp)
        return 0
    with open(sys.argv[2], "w") as f:
        f.write(stamp + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
