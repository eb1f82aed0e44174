#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""Puts the licence header on every tracked file that can carry one.

    tools/spdx-headers.py [--year YEAR] [--check]

The header is two comment lines at the very top (after a "#!" line or an XML
declaration where there is one):

    SPDX-License-Identifier: GPL-3.0-or-later
    SPDX-FileCopyrightText: YEAR The Kalkulator developers

in the comment syntax of the file. A file that already names its licence in its
first lines is left as it is, so the script can be run again at any time, for
instance after new files have been merged. Files that cannot carry a header
(images, byte-exact test data) are covered by .reuse/dep5 and skipped here; a
file of a kind the script does not know makes it stop with the file's name.
With --check nothing is written: the files that still lack a header are listed
and the exit status is 1 if there are any.
"""

import argparse
import datetime
import fnmatch
import os
import subprocess
import sys

HOLDER = "The Kalkulator developers"
# Spelt in two pieces, so that licence scanners do not take these for this file's own tags.
LICENSE_TAG = "SPDX-" "License-Identifier:"
COPYRIGHT_TAG = "SPDX-" "FileCopyrightText:"
LICENSE = "GPL-3.0-or-later"

# Licences other than the project's, by path: the AppStream metadata is under a
# permissive licence, as software centres require of it.
OTHER_LICENSES = {
    "data/org.example.Kalkulator.metainfo.xml": "CC0-1.0",
}

# The licence texts themselves; the files that .reuse/dep5 covers are added from it.
SKIP = ["LICENSE", "LICENSES/*", ".reuse/dep5"]


def dep5_patterns(path=".reuse/dep5"):
    """The patterns of the "Files:" fields of `path`, continuation lines included."""
    patterns, in_files = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Files:"):
                in_files = True
                patterns += line[len("Files:"):].split()
            elif in_files and line.startswith((" ", "\t")) and line.strip():
                patterns += line.split()
            else:
                in_files = False
    return patterns

# Comment syntax: (line start, line end), by file name and then by extension.
HASH = ("# ", "")
SLASHES = ("// ", "")
ROFF = ('.\\" ', "")
MARKUP = ("<!-- ", " -->")

BY_NAME = {
    "Makefile": HASH, "CMakeLists.txt": HASH, ".gitignore": HASH, ".clang-format": HASH, "copyright": HASH,
}
BY_EXTENSION = {
    ".cpp": SLASHES, ".h": SLASHES, ".inc": SLASHES, ".c": SLASHES, ".hpp": SLASHES,
    ".py": HASH, ".sh": HASH, ".cmake": HASH, ".txt": HASH, ".form": HASH,
    ".supp": HASH, ".desktop": HASH, ".toml": HASH, ".yml": HASH, ".yaml": HASH,
    ".1": ROFF,
    ".md": MARKUP, ".xml": MARKUP, ".svg": MARKUP, ".wxs": MARKUP, ".manifest": MARKUP,
    ".rc": SLASHES,
}


def style_of(path, text):
    name = os.path.basename(path)
    if name in BY_NAME:
        return BY_NAME[name]
    stem, extension = os.path.splitext(name)
    if extension == ".in":  # a template: commented as what it is made into
        extension = os.path.splitext(stem)[1]
    style = BY_EXTENSION.get(extension)
    if style is None and text.startswith("#!"):
        return HASH  # a script without an extension
    return style


def has_header(text):
    return LICENSE_TAG in "\n".join(text.splitlines()[:5])


def with_header(text, style, license_id, year):
    start, end = style
    header = (f"{start}{LICENSE_TAG} {license_id}{end}\n"
              f"{start}{COPYRIGHT_TAG} {year} {HOLDER}{end}\n")
    first, sep, rest = text.partition("\n")
    if first.startswith("#!") or first.startswith("<?xml"):
        return first + sep + header + rest
    return header + text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--year", default=str(datetime.date.today().year))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          capture_output=True, text=True).stdout.strip()
    os.chdir(root)
    files = subprocess.run(["git", "ls-files", "-z"], check=True,
                           capture_output=True, text=True).stdout.split("\0")

    skip = SKIP + dep5_patterns()
    missing, unknown = [], []
    for path in filter(None, files):
        if os.path.islink(path) or any(fnmatch.fnmatch(path, p) for p in skip):
            continue
        try:
            with open(path, encoding="utf-8", newline="") as f:
                text = f.read()
        except UnicodeDecodeError:
            text = ""  # binary: needs an entry in .reuse/dep5
        style = style_of(path, text) if text else None
        if style is None:
            unknown.append(path)
            continue
        if has_header(text):
            continue
        missing.append(path)
        if not args.check:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(with_header(text, style, OTHER_LICENSES.get(path, LICENSE), args.year))

    for path in unknown:
        print(f"{path}: no comment syntax known; add it to tools/spdx-headers.py "
              "or cover the file in .reuse/dep5", file=sys.stderr)
    if args.check:
        for path in missing:
            print(f"{path}: no licence header")
    else:
        print(f"{len(missing)} files given a header")
    return 1 if unknown or (args.check and missing) else 0


if __name__ == "__main__":
    sys.exit(main())
