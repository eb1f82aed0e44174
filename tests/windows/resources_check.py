#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""The programs' version resources and application manifests, read back from the built
files as Windows reads them (GetFileVersionInfo, VerQueryValue, the RT_MANIFEST resource)
by resource_info.exe under Wine:

    resources_check.py RESOURCE_INFO.EXE VERSION PUBLISHER PROGRAM.exe...

Each program says: file and product version VERSION (and VERSION.0 in the fixed part),
an application, US English in UTF-16; product name Kalkulator, PUBLISHER as the company
and in the copyright with the licence, its own file name and a description. Its manifest
asks for no elevation (asInvoker), declares per-monitor DPI awareness (version 2, with
version 1 as the fallback, and the older dpiAware setting for Windows before 10, 1607)
and Windows 10 and 11 as the supported versions, and sets no active code page.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from unavailable import unavailable  # noqa: E402
import xserver  # noqa: E402

WINE_RUN = os.path.join(HERE, "..", "..", "tools", "windows", "wine-run")
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
NS = {"asm1": "urn:schemas-microsoft-com:asm.v1", "asm3": "urn:schemas-microsoft-com:asm.v3",
      "compat": "urn:schemas-microsoft-com:compatibility.v1",
      "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
      "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
      "ws2019": "http://schemas.microsoft.com/SMI/2019/WindowsSettings"}


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def read_back(resource_info, program):
    result = subprocess.run([WINE_RUN, resource_info, program], capture_output=True, timeout=120)
    if result.returncode != 0:
        fail("%s: resource_info.exe ended with %d: %s%s" % (os.path.basename(program), result.returncode,
                                                           result.stdout.decode(errors="replace"),
                                                           result.stderr.decode(errors="replace").strip()))
    text = result.stdout.decode("utf-8")
    head, _, manifest = text.partition("manifest\n")
    fields, strings = {}, {}
    for line in head.splitlines():
        name, _, value = line.partition(" ")
        if name == "string":
            key, _, value = value.partition("=")
            strings[key] = value
        else:
            fields[name] = value
    return fields, strings, manifest


def check_version(program, fields, strings, version, publisher):
    name = os.path.basename(program)
    expected_fields = {"fileversion": version + ".0", "productversion": version + ".0", "filetype": "1",
                       "translation": "0409 04b0"}
    for key, value in expected_fields.items():
        if fields.get(key) != value:
            fail("%s: %s is %r, expected %r" % (name, key, fields.get(key), value))
    expected_strings = {"ProductName": "Kalkulator", "CompanyName": publisher, "FileVersion": version,
                        "ProductVersion": version, "OriginalFilename": name,
                        "InternalName": name[:-len(".exe")]}
    for key, value in expected_strings.items():
        if strings.get(key) != value:
            fail("%s: %s is %r, expected %r" % (name, key, strings.get(key), value))
    if not strings.get("FileDescription"):
        fail("%s has no file description" % name)
    copyright_text = strings.get("LegalCopyright", "")
    if publisher not in copyright_text or "General Public License, version 3 or later" not in copyright_text:
        fail("%s: the copyright %r names neither %s nor the licence" % (name, copyright_text, publisher))


def check_manifest(program, manifest):
    name = os.path.basename(program)
    try:
        root = ET.fromstring(manifest.encode("utf-8"))
    except ET.ParseError as error:
        fail("%s: the manifest is no XML: %s" % (name, error))
    if root.tag != "{%s}assembly" % NS["asm1"]:
        fail("%s: the manifest's root is %s" % (name, root.tag))
    level = root.find("asm3:trustInfo/asm3:security/asm3:requestedPrivileges/asm3:requestedExecutionLevel", NS)
    if level is None or level.get("level") != "asInvoker" or level.get("uiAccess") != "false":
        fail("%s: execution level %s" % (name, None if level is None else level.attrib))
    supported = [e.get("Id").lower() for e in root.findall("compat:compatibility/compat:application/compat:supportedOS", NS)]
    if WINDOWS_10 not in supported:
        fail("%s: supported Windows versions %s lack Windows 10 and 11" % (name, supported))
    settings = root.find("asm3:application/asm3:windowsSettings", NS)
    if settings is None:
        fail("%s: the manifest has no windowsSettings" % name)
    awareness = settings.find("ws2016:dpiAwareness", NS)
    aware = settings.find("ws2005:dpiAware", NS)
    if awareness is None or [p.strip() for p in awareness.text.split(",")] != ["PerMonitorV2", "PerMonitor"]:
        fail("%s: dpiAwareness %r, expected PerMonitorV2, PerMonitor" % (name, None if awareness is None else awareness.text))
    if aware is None or aware.text.strip().lower() != "true/pm":
        fail("%s: dpiAware %r, expected true/pm" % (name, None if aware is None else aware.text))
    if settings.find("ws2019:activeCodePage", NS) is not None:
        fail("%s: the manifest sets an active code page; the program uses no code page of its own" % name)
    return supported, awareness.text


def main():
    if len(sys.argv) < 5:
        print(__doc__)
        return 2
    resource_info, version, publisher, programs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    missing = xserver.missing("wine")
    if missing:
        unavailable(missing + " is missing (make deps-windows installs it)")
    for program in programs:
        fields, strings, manifest = read_back(resource_info, program)
        check_version(program, fields, strings, version, publisher)
        supported, awareness = check_manifest(program, manifest)
        print("%s: file version %s; %s; manifest: asInvoker, DPI awareness %s, supported OS %s"
              % (os.path.basename(program), fields["fileversion"],
                 "; ".join("%s=%s" % kv for kv in sorted(strings.items())), awareness, ", ".join(supported)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
