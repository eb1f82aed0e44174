#!/usr/bin/env python3
"""What a desktop gets from an install of Kalkulator, checked with the distribution's tools.

    install_check.py desktop-entry FILE.desktop
        desktop-file-validate reports nothing at all, not even a hint.

    install_check.py metainfo FILE.metainfo.xml
        appstreamcli validate --no-net passes with no error, warning or info; pedantic
        remarks are allowed.

    install_check.py install-tree BUILD_DIR EXPECTED_FILES SOURCE_DIR
        DESTDIR=<scratch> cmake --install BUILD_DIR --prefix /usr puts exactly the expected
        files under <scratch>/usr, the program executable, the icon being the program's
        own 32x32 image and the man page the source page compressed.

    install_check.py package BUILD_DIR EXPECTED_FILES OUT_DIR
        cpack builds the Debian package into OUT_DIR; dpkg-deb lists exactly the expected
        files under /usr (and their folders), owned by root, and its fields name the
        package, and the Qt and C++ libraries among the dependencies.

Exit code 77 (skipped) when a tool that the check needs is missing.
"""
import gzip
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

SKIP = 77
TIMEOUT = 300  # seconds; cpack with dpkg-shlibdeps takes a few


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def need(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("SKIP: missing " + ", ".join(missing))
        sys.exit(SKIP)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT, **kwargs)


def expected_files(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    return sorted(line for line in lines if line and not line.startswith("#"))


def compare(what, actual, expected):
    extra = sorted(set(actual) - set(expected))
    missing = sorted(set(expected) - set(actual))
    if extra or missing:
        fail(f"{what}: unexpected {extra}, missing {missing}")


def check_desktop_entry(desktop):
    need("desktop-file-validate")
    result = run(["desktop-file-validate", desktop])
    output = (result.stdout + result.stderr).strip()
    if result.returncode != 0 or output:
        fail(f"desktop-file-validate exit {result.returncode}:\n{output}")
    print("desktop entry valid")


def check_metainfo(metainfo):
    need("appstreamcli")
    result = run(["appstreamcli", "validate", "--no-net", "--no-color", metainfo])
    output = (result.stdout + result.stderr).strip()
    remarks = [line for line in output.splitlines() if line[:2] in ("E:", "W:", "I:")]
    if result.returncode != 0 or remarks:
        fail(f"appstreamcli validate exit {result.returncode}:\n{output}")
    print(output)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail(f"{path} is not a PNG image")
    return struct.unpack(">II", head[16:24])


def check_install_tree(build, expected_list, source):
    need("cmake")
    expected = expected_files(expected_list)
    with tempfile.TemporaryDirectory(prefix="kalkulator-install-") as root:
        env = dict(os.environ, DESTDIR=root)
        result = run(["cmake", "--install", build, "--prefix", "/usr"], env=env)
        if result.returncode != 0:
            fail("cmake --install failed:\n" + result.stdout + result.stderr)
        installed = []
        for folder, _, files in os.walk(root):
            installed += [os.path.relpath(os.path.join(folder, name), root) for name in files]
        outside = [path for path in installed if not path.startswith("usr/")]
        if outside:
            fail(f"installed outside the prefix: {outside}")
        compare("installed files", [path[len("usr/"):] for path in installed], expected)

        usr = os.path.join(root, "usr")
        mode = os.stat(os.path.join(usr, "bin/kalkulator")).st_mode
        if not mode & stat.S_IXOTH:
            fail(f"bin/kalkulator is not executable for everyone: {stat.filemode(mode)}")
        icon = os.path.join(usr, "share/icons/hicolor/32x32/apps/kalkulator.png")
        if png_size(icon) != (32, 32):
            fail(f"the 32x32 icon is {png_size(icon)}")
        with open(icon, "rb") as a, open(os.path.join(source, "res/mainicon.png"), "rb") as b:
            if a.read() != b.read():
                fail("the installed 32x32 icon is not the program's own")
        with gzip.open(os.path.join(usr, "share/man/man1/kalkulator.1.gz")) as a, \
                open(os.path.join(source, "data/kalkulator.1"), "rb") as b:
            if a.read() != b.read():
                fail("the installed man page is not data/kalkulator.1")
    print(f"{len(expected)} files installed, as expected")


def check_package(build, expected_list, out):
    need("cpack", "dpkg-deb", "dpkg-shlibdeps", "file")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    result = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    if result.returncode != 0:
        fail("cpack failed:\n" + result.stdout + result.stderr)
    debs = [name for name in os.listdir(out) if name.endswith(".deb")]
    if len(debs) != 1 or not debs[0].startswith("kalkulator_") or not debs[0].endswith("_amd64.deb"):
        fail(f"expected one kalkulator_<version>_amd64.deb, found {debs}")
    deb = os.path.join(out, debs[0])

    listing = run(["dpkg-deb", "-c", deb])
    if listing.returncode != 0:
        fail("dpkg-deb -c failed:\n" + listing.stderr)
    files, folders, owners = [], [], set()
    for line in listing.stdout.splitlines():
        # drwxr-xr-x root/root         0 2026-12-15 10:00 ./usr/bin/
        fields = line.split(None, 5)
        mode, owner, path = fields[0], fields[1], fields[5]
        owners.add(owner)
        path = path[2:] if path.startswith("./") else path
        if mode.startswith("d"):
            folders.append(path.rstrip("/"))
        elif mode.startswith("-"):
            files.append(path)
            if path == "usr/bin/kalkulator" and mode != "-rwxr-xr-x":
                fail(f"usr/bin/kalkulator has mode {mode}")
        else:
            fail(f"unexpected entry: {line}")
    expected = ["usr/" + path for path in expected_files(expected_list)]
    compare("packaged files", files, expected)
    # Every folder holds something that is packaged: none is left behind empty on removal.
    parents = set()
    for path in expected:
        parts = path.split("/")
        parents.update("/".join(parts[:i]) for i in range(1, len(parts)))
    compare("packaged folders", folders, parents)
    if owners != {"root/root"}:
        fail(f"owners {sorted(owners)}, expected root/root")

    def field(name):
        return run(["dpkg-deb", "-f", deb, name]).stdout.strip()

    if field("Package") != "kalkulator" or field("Architecture") != "amd64":
        fail(f"Package {field('Package')!r}, Architecture {field('Architecture')!r}")
    depends = {item.split("(")[0].strip() for item in field("Depends").split(",")}
    for library in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libstdc++6", "libc6", "qt6-qpa-plugins"):
        if library not in depends:
            fail(f"Depends lacks {library}: {field('Depends')}")
    for unwanted in ("libgtest", "libbenchmark", "qt6-base-dev"):
        if any(dep.startswith(unwanted) for dep in depends):
            fail(f"Depends names a build-only package: {field('Depends')}")

    # The packaged program is stripped: debug information belongs in the build tree.
    with tempfile.TemporaryDirectory(prefix="kalkulator-deb-") as root:
        run(["dpkg-deb", "-x", deb, root])
        kind = run(["file", "-b", os.path.join(root, "usr/bin/kalkulator")]).stdout
        if "ELF 64-bit" not in kind or ", stripped" not in kind:
            fail(f"usr/bin/kalkulator: {kind}")
    print(f"{debs[0]}: {len(files)} files; Depends: {field('Depends')}")


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    command, args = sys.argv[1], sys.argv[2:]
    checks = {
        "desktop-entry": (check_desktop_entry, 1),
        "metainfo": (check_metainfo, 1),
        "install-tree": (check_install_tree, 3),
        "package": (check_package, 3),
    }
    if command not in checks or len(args) != checks[command][1]:
        fail(__doc__)
    checks[command][0](*args)


if __name__ == "__main__":
    main()
