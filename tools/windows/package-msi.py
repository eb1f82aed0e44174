#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""The Windows installer, an MSI built with wixl (Debian's msitools) from kalkulator.wxs:

    package-msi.py KALKULATOR.EXE QT_PREFIX SOURCE_DIR VERSION PUBLISHER HELP_LINK OUTPUT.msi

It stages the folder that the zip holds (stage.sh), lists every file in it besides the
program in a WiX fragment (one component each, 64-bit, its GUID derived by wixl from the
file's place, so the same file keeps its component from version to version), and gives
the product a code of its own for VERSION, derived from the upgrade code and the version:
the same version always has the same product code, a new one a new code. The icon of
the shortcut and of the "Apps and features" entry is the program's (res/mainicon.png).
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
WXS = os.path.join(HERE, "kalkulator.wxs")


def upgrade_code():
    with open(WXS, encoding="utf-8") as f:
        return re.search(r'UpgradeCode="([0-9A-Fa-f-]{36})"', f.read()).group(1)


def product_code(version):
    return str(uuid.uuid5(uuid.UUID(upgrade_code()), "Kalkulator " + version)).upper()


def identifier(kind, path):
    """A WiX identifier for a file's or folder's place: readable, unique, at most 72 characters."""
    readable = re.sub(r"[^A-Za-z0-9_.]", "_", path)
    digest = hashlib.sha1(path.encode()).hexdigest()[:8]
    return "%s_%s_%s" % (kind, readable[-(72 - len(kind) - 10):], digest)


def fragment(stage):
    """Files.wxs: every file of the staged folder but kalkulator.exe, under INSTALLDIR."""
    def folder(relative, indent):
        lines, components = [], []
        here = os.path.join(stage, relative)
        for name in sorted(os.listdir(here)):
            path = os.path.join(relative, name) if relative else name
            if os.path.isdir(os.path.join(stage, path)):
                inner, inner_components = folder(path, indent + 2)
                lines.append('%s<Directory Id="%s" Name="%s">' % (" " * indent, identifier("dir", path), name))
                lines += inner
                lines.append("%s</Directory>" % (" " * indent))
                components += inner_components
            elif path != "kalkulator.exe":
                component = identifier("cmp", path)
                components.append(component)
                lines.append('%s<Component Id="%s" Guid="*" Win64="yes">' % (" " * indent, component))
                lines.append('%s  <File Id="%s" Source="$(var.Stage)/%s" KeyPath="yes"/>'
                             % (" " * indent, identifier("fil", path), path))
                lines.append("%s</Component>" % (" " * indent))
        return lines, components

    lines, components = folder("", 6)
    return "\n".join(
        ['<?xml version="1.0" encoding="utf-8"?>',
         '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
         "  <Fragment>",
         '    <DirectoryRef Id="INSTALLDIR">'] + lines +
        ["    </DirectoryRef>",
         '    <ComponentGroup Id="Files">'] +
        ['      <ComponentRef Id="%s"/>' % c for c in components] +
        ["    </ComponentGroup>",
         "  </Fragment>",
         "</Wix>", ""])


def main():
    if len(sys.argv) != 8:
        print(__doc__)
        return 2
    exe, qt, source, version, publisher, help_link, output = sys.argv[1:]
    if not shutil.which("wixl"):
        print("package-msi.py: wixl is missing (make deps-windows installs it)", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory(prefix="kalkulator-msi-") as work:
        stage = os.path.join(work, "stage")
        subprocess.run([os.path.join(HERE, "stage.sh"), exe, qt, source, stage], check=True)
        icon = os.path.join(work, "kalkulator.ico")
        subprocess.run([sys.executable, os.path.join(HERE, "icon.py"), os.path.join(source, "res", "mainicon.png"), icon],
                       check=True)
        files = os.path.join(work, "files.wxs")
        with open(files, "w", encoding="utf-8") as f:
            f.write(fragment(stage))
        # wixl finds its files only by paths relative to where it runs.
        defines = {"Version": version, "ProductCode": product_code(version), "Publisher": publisher,
                   "HelpLink": help_link, "Icon": os.path.basename(icon), "Stage": os.path.basename(stage)}
        output = os.path.abspath(output)
        command = ["wixl", "--arch", "x64", "--output", output]
        for name, value in defines.items():
            command += ["--define", "%s=%s" % (name, value)]
        if os.path.exists(output):
            os.remove(output)
        subprocess.run(command + [WXS, files], check=True, cwd=work)
        count = sum(len(names) for _, _, names in os.walk(stage))
    print("%s: Kalkulator %s, %d files, %.1f MB" % (output, version, count, os.path.getsize(output) / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
