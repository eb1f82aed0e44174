#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""The Windows installer under Wine, as an administrator deploys it:

    installer_check.py PACKAGE-MSI.PY KALKULATOR.EXE QT_PREFIX SOURCE_DIR VERSION PUBLISHER HELP_LINK
                       SHORTCUT_INFO.EXE WINDOW_INFO.EXE

It builds the MSI of VERSION and one of the next version with package-msi.py, as
`make windows-installer` does, copies the prefix of the tests' fixture into a fresh one
(in which nothing of the program was ever installed), and there:

- `msiexec /i` (quiet) installs every file that the MSI lists, at its place and size,
  under Program Files\\Kalkulator; one shortcut Kalkulator.lnk in a Start menu's Programs
  folder, leading to the installed kalkulator.exe, in its folder, with the icon that the
  installer keeps; one entry in "Apps and features" (the uninstall key, under this
  version's product code) with name, version, publisher, help link, and the product's
  icon for it;
- the program started as the shortcut starts it, from the installed folder alone (no
  other folder of DLLs on Wine's path), opens its window, answers, and closed through
  the window manager ends with exit code 0;
- the next version installed over it leaves one entry, the next version's; its install
  repeated is no error and still leaves one; the earlier version refuses to go over it
  and leaves it as it is;
- `msiexec /x` (quiet) removes it without a trace: no file, folder, shortcut or registry
  key or value that names the program or its product or upgrade codes is left that was
  not in the prefix before the first install.

It prints the MSI's size and the install, upgrade and uninstall times. The environment is
the one CMake gives the Windows build's tests (WINEPREFIX names the fixture's prefix).
The window opens on an Xvfb of the check's own, with openbox, so that the check need not
wait for the other Windows tests' desktop.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
from unavailable import unavailable  # noqa: E402
import desktops  # noqa: E402
import window_check  # noqa: E402
import xserver  # noqa: E402
from window_check import fail  # noqa: E402

TIMEOUT = 300  # msiexec on a busy machine
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS_KEY = r"HKLM\Software\Classes\Installer\Products"


def next_version(version):
    parts = [int(p) for p in version.split(".")]
    parts[-1] += 1
    return ".".join(str(p) for p in parts)


def squashed(code):
    """A GUID as Windows Installer writes it into the registry's key names."""
    hex_digits = uuid.UUID(code).hex.upper()
    swap = "".join(hex_digits[i + 1] + hex_digits[i] for i in range(16, 32, 2))
    return hex_digits[7::-1] + hex_digits[11:7:-1] + hex_digits[15:11:-1] + swap


def msi_table(msi, table):
    """The rows of an MSI's table as dicts, read with msitools' msiinfo."""
    out = subprocess.run(["msiinfo", "export", msi, table], capture_output=True, text=True, check=True).stdout
    lines = out.splitlines()
    names = lines[0].split("\t")
    return [dict(zip(names, line.split("\t"))) for line in lines[3:]]


def long_name(name):
    return name.split("|")[-1]


def msi_files(msi):
    """{path under Program Files: size} of every file that the MSI installs, and its product code."""
    directories = {row["Directory"]: row for row in msi_table(msi, "Directory")}
    components = {row["Component"]: row["Directory_"] for row in msi_table(msi, "Component")}

    def path_of(directory):
        if directory == "ProgramFiles64Folder":
            return ""
        row = directories[directory]
        parent = path_of(row["Directory_Parent"])
        name = long_name(row["DefaultDir"].split(":")[0])
        return parent if name == "." else os.path.join(parent, name)

    files = {os.path.join(path_of(components[row["Component_"]]), long_name(row["FileName"])): int(row["FileSize"])
             for row in msi_table(msi, "File")}
    properties = {row["Property"]: row["Value"] for row in msi_table(msi, "Property")}
    return files, properties["ProductCode"], properties["UpgradeCode"]


class Desktop:
    """An Xvfb of the check's own with openbox managing it."""

    def __init__(self):
        self.xvfb, self.display = xserver.start_xvfb("1024x768")
        try:
            self.openbox = desktops.WindowManager("openbox", xserver.client_env(self.display))
        except desktops.Failure as failure:
            xserver.end(self.xvfb)
            fail(str(failure))

    def end(self):
        self.openbox.end()
        xserver.end(self.xvfb)


class Prefix:
    """A fresh Wine prefix: a copy of the fixture's, with its own wineserver."""

    def __init__(self, work, display):
        self.path = os.path.join(work, "prefix")
        subprocess.run(["cp", "-a", os.environ["WINEPREFIX"], self.path], check=True)
        # Nothing of the fixture's DLL folders or display: what runs, runs from where it is
        # installed, on the check's own display. No menu entries on the host's desktop for
        # the shortcut (winemenubuilder).
        self.env = xserver.client_env(display, drop=("KALKULATOR_WINE_DLL_DIRS", "KALKULATOR_WINE_DISPLAY_FILE",
                                                     "WINEPATH"))
        self.env.update(WINEPREFIX=self.path, WINEDEBUG="-all", WINEDLLOVERRIDES="winemenubuilder.exe=d")
        # The tests' own helpers find their DLLs where the build has them.
        self.helper_env = dict(self.env, KALKULATOR_WINE_DLL_DIRS=os.environ.get("KALKULATOR_WINE_DLL_DIRS", ""))
        self.drive = os.path.join(self.path, "drive_c")

    def unix(self, windows_path):
        """C:\\... as a path in this prefix."""
        if not re.match(r"^[Cc]:\\", windows_path):
            fail("%s is not on drive C:" % windows_path)
        return os.path.join(self.drive, *[p for p in windows_path[3:].split("\\") if p])

    def run(self, *command, timeout=TIMEOUT):
        return subprocess.run(["wine", *command], env=self.env, capture_output=True, text=True, timeout=timeout)

    def helper(self, *command):
        return subprocess.run([window_check.WINE_RUN, *command], env=self.helper_env, capture_output=True, text=True,
                              timeout=TIMEOUT)

    def msiexec(self, action, msi):
        started = time.monotonic()
        result = self.run("msiexec", action, msi, "/qn")
        # msiexec's code, which Wine cuts to its low byte (1603 becomes 67)
        return result.returncode, time.monotonic() - started

    def query(self, key):
        """{subkey: {value name: data}} of every key under `key`, as `reg query /s` lists them."""
        result = self.run("reg", "query", key, "/s")
        keys, current = {}, None
        for line in result.stdout.splitlines():
            if line.startswith("HKEY_"):
                current = keys.setdefault(line.split("\\", 1)[1], {})
            elif current is not None and line.startswith("    "):
                parts = re.split(r"\s{4}", line.strip(), maxsplit=2)
                current[parts[0]] = parts[2] if len(parts) == 3 else ""
        return keys

    def end(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)


def entries(prefix):
    """The uninstall entries named Kalkulator: {product code: values}."""
    found = {}
    for key, values in prefix.query(UNINSTALL_KEY).items():
        if values.get("DisplayName") == "Kalkulator":
            found[key.rsplit("\\", 1)[1].upper()] = values
    return found


def check_installed(prefix, msi, version, publisher, help_link):
    files, product, _ = msi_files(msi)
    base = os.path.join(prefix.drive, "Program Files", "Kalkulator")
    for path, size in files.items():
        installed = os.path.join(prefix.drive, "Program Files", path)
        if not os.path.isfile(installed):
            fail("%s is not installed (version %s)" % (path, version))
        if os.path.getsize(installed) != size:
            fail("%s has %d bytes installed, %d in the MSI" % (path, os.path.getsize(installed), size))
    for needed in ("kalkulator.exe", "platforms/qwindows.dll", "translations/qtbase_pl.qm",
                   "licenses/kalkulator-LICENSE.txt"):
        if not os.path.isfile(os.path.join(base, needed)):
            fail("the installed folder lacks %s" % needed)

    found = entries(prefix)
    if list(found) != [product]:
        fail("uninstall entries for Kalkulator: %s, expected the one of %s (%s)" % (sorted(found), version, product))
    entry = found[product]
    expected = {"DisplayVersion": version, "Publisher": publisher, "HelpLink": help_link}
    wrong = {k: entry.get(k) for k, v in expected.items() if entry.get(k) != v}
    if wrong:
        fail("the uninstall entry has %s, expected %s" % (wrong, expected))
    if "/X" + product not in entry.get("UninstallString", "").upper():
        fail("the uninstall entry's command is %r" % entry.get("UninstallString"))
    # "Apps and features" shows an installer's product with the icon it registered.
    registered = prefix.query(PRODUCTS_KEY + "\\" + squashed(product))
    icon = next(iter(registered.values()), {}).get("ProductIcon", "")
    if not icon or not os.path.isfile(prefix.unix(icon)):
        fail("the product's icon %r is not there" % icon)

    shortcuts = glob.glob(os.path.join(prefix.drive, "**", "Kalkulator.lnk"), recursive=True)
    if len(shortcuts) != 1 or not shortcuts[0].endswith(os.path.join("Start Menu", "Programs", "Kalkulator.lnk")):
        fail("shortcuts: %s, expected one in a Start menu's Programs folder" % shortcuts)
    return shortcuts[0], entry, icon


def shortcut(prefix, path, shortcut_info):
    result = prefix.helper(shortcut_info, "Z:" + path.replace("/", "\\"))
    if result.returncode != 0:
        fail("shortcut_info.exe: %s" % result.stderr)
    info = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
    if info.get("target", "").lower() != r"c:\program files\kalkulator\kalkulator.exe":
        fail("the shortcut leads to %r" % info.get("target"))
    if info.get("directory", "").rstrip("\\").lower() != r"c:\program files\kalkulator":
        fail("the shortcut starts in %r" % info.get("directory"))
    icon = info.get("icon", "").rsplit(" ", 1)[0]
    if not icon.lower().endswith(".ico") or not os.path.isfile(prefix.unix(icon)):
        fail("the shortcut's icon %r is not there" % icon)
    return info


def start_from(prefix, info, window_info):
    """Starts the shortcut's target in its folder; the window opens, answers and closes with 0."""
    program = subprocess.Popen(["wine", info["target"]], cwd=prefix.unix(info["directory"]), env=prefix.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        window = window_check.find_window("Kalkulator", prefix.env)
        view = xserver.poll(lambda: window_check.windows_view(window_info, prefix.helper_env), window_check.TIMEOUT)
        if view is None:
            fail("the installed program's window did not answer")
        xserver.run(["wmctrl", "-i", "-c", str(window)], prefix.env)
        try:
            code = program.wait(timeout=window_check.TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("the installed program did not end after its window was closed")
        if code != 0:
            fail("the installed program ended with %d\n%s" % (code, program.stderr.read()))
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def traces(prefix, names):
    """Files, folders and registry lines of the prefix that name any of `names`."""
    subprocess.run(["wineserver", "-w"], env=prefix.env, timeout=TIMEOUT)  # the registry written out
    pattern = re.compile("|".join(re.escape(n) for n in names), re.IGNORECASE)
    found = [os.path.relpath(os.path.join(root, name), prefix.path)
             for root, dirs, files in os.walk(prefix.drive) for name in dirs + files if pattern.search(name)]
    for hive in glob.glob(os.path.join(prefix.path, "*.reg")):
        with open(hive, encoding="utf-8", errors="replace") as f:
            found += ["%s: %s" % (os.path.basename(hive), line.strip()) for line in f if pattern.search(line)]
    return found


def main():
    if len(sys.argv) != 10:
        print(__doc__)
        return 2
    package_msi, exe, qt, source, version, publisher, help_link, shortcut_info, window_info = sys.argv[1:]
    missing = xserver.missing("wine", "wineserver", "wixl", "msiinfo", "Xvfb", "openbox", "xprop", "xdotool", "wmctrl")
    if missing:
        unavailable(missing + " is missing (make deps-windows installs it)")
    if not os.path.exists(os.path.join(os.environ.get("WINEPREFIX", ""), "system.reg")):
        unavailable("the Wine prefix of the fixture is not there (%s)" % os.environ.get("WINEPREFIX"))
    with tempfile.TemporaryDirectory(prefix="installer-check-") as work:
        later = next_version(version)
        msis = {}
        for each in (version, later):
            msis[each] = os.path.join(work, "kalkulator-%s-windows-x86_64.msi" % each)
            made = subprocess.run([package_msi, exe, qt, source, each, publisher, help_link, msis[each]],
                                  capture_output=True, text=True, timeout=TIMEOUT)
            if made.returncode != 0:
                fail("package-msi.py %s: exit code %d\n%s" % (each, made.returncode, made.stderr))
        _, first_code, upgrade_code = msi_files(msis[version])
        _, later_code, _ = msi_files(msis[later])
        if first_code == later_code:
            fail("versions %s and %s have the same product code %s" % (version, later, first_code))

        desktop = Desktop()
        prefix = Prefix(work, desktop.display)
        names = ["kalkulator"] + [n for code in (first_code, later_code, upgrade_code)
                                  for n in (code.strip("{}"), squashed(code))]
        try:
            before = set(traces(prefix, names))
            code, install_time = prefix.msiexec("/i", msis[version])
            if code != 0:
                fail("msiexec /i of %s ended with %d" % (version, code))
            link, entry, _ = check_installed(prefix, msis[version], version, publisher, help_link)
            info = shortcut(prefix, link, shortcut_info)
            start_from(prefix, info, window_info)
            print("installed %s in %.1f s: %s; entry %s; started from %s"
                  % (version, install_time, os.path.relpath(link, prefix.drive), first_code, info["target"]))

            code, upgrade_time = prefix.msiexec("/i", msis[later])
            if code != 0:
                fail("msiexec /i of %s over %s ended with %d" % (later, version, code))
            check_installed(prefix, msis[later], later, publisher, help_link)
            print("upgraded to %s in %.1f s: one entry, %s" % (later, upgrade_time, later_code))
            code, _ = prefix.msiexec("/i", msis[later])
            if code != 0:
                fail("a repeated msiexec /i of %s ended with %d" % (later, code))
            check_installed(prefix, msis[later], later, publisher, help_link)
            code, _ = prefix.msiexec("/i", msis[version])
            if code == 0:
                fail("%s installed over the later %s" % (version, later))
            check_installed(prefix, msis[later], later, publisher, help_link)
            print("the repeated install of %s: no error; %s over it: refused (code %d), %s kept"
                  % (later, version, code, later))

            code, uninstall_time = prefix.msiexec("/x", msis[later])
            if code != 0:
                fail("msiexec /x of %s ended with %d" % (later, code))
            left = [t for t in traces(prefix, names) if t not in before]
            if left:
                fail("left after the uninstall:\n  " + "\n  ".join(left[:40]))
            print("uninstalled in %.1f s: no file, shortcut or registry entry left" % uninstall_time)
        finally:
            prefix.end()
            desktop.end()
        print("MSI %.1f MB (%s)" % (os.path.getsize(msis[version]) / 1e6, os.path.basename(msis[version])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
