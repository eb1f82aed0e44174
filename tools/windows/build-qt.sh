#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
# Builds Qt for Windows (64-bit, mingw-w64) from Debian's own source of the qtbase that is
# installed on this machine, once, into a cache outside the tree, and prints the prefix
# it is installed in:
#
#   tools/windows/build-qt.sh            # builds if needed, prints the prefix
#   tools/windows/build-qt.sh --prefix   # only prints the prefix (built or not)
#
# The cache is $KALKULATOR_CACHE (default ~/.cache/kalkulator), one directory per key;
# the key covers the configure flags below, the toolchain file, the patches and the
# units file, the version of the host Qt tools (moc, rcc and uic are the host's and must
# match the sources) and the versions of the cross compiler and the mingw headers. A
# complete build leaves a stamp file; anything without it is built again from scratch.
# The source comes from `apt-get source qt6-base=<installed version>`; where apt has no
# source entry yet, one is added for the Debian archive the machine already uses (this
# needs root).
#
# A clean build is 421 steps (1,050 untrimmed, 755 before the units). On two cores of
# the development machine (2027-01-03), with transparent huge pages on for every process
# (`echo always > /sys/kernel/mm/transparent_hugepage/enabled`, which CI does for its
# builds; this script leaves the machine's settings alone), ninja took 3¾ to 4 minutes
# and 7½ to 7¾ of processor time; before the units 4¾ and 9½. JOBS sets the parallelism.
#
# The patches in qt-patches/ are applied in order to Debian's source. They leave out what
# only the Linux framebuffer platforms and the PDF writer use, and build HarfBuzz as its
# own amalgamation does, twelve sources to a compile; each says what it saves.
# qt-unity.cmake builds Qt's own libraries and plugins eight sources to a compile, each
# source that could change the ones after it alone.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw-w64.cmake
unity=$here/qt-unity.cmake
cache=${KALKULATOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kalkulator}
jobs=${JOBS:-2}

# Only the modules the program and its tests use (Core, Gui, Widgets, Test), the bundled
# third-party libraries instead of the (missing) Windows builds of the system ones, and
# three flags 6.4 needs here: the Debian tarball leaves out the wintab header (tablet
# events), with Direct2D off the windows plugin does not link with DirectWrite 3, and
# without INPUT_opengl=no dynamic OpenGL stays on.
flags=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF
    -DINPUT_opengl=no
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
    # Optimised for size, not speed: Core and Gui otherwise build at -O3, the rest at -O2.
    # Eight of Core's largest sources took 42 s of processor time at -Os, 50 at -O2 and 59
    # at -O3. The libraries come out smaller, and the window draws the same pixels.
    -DFEATURE_optimize_size=ON
    # Trimmed to what the program, kalkulator-replay and the tests use. Some stay that 6.4
    # needs whatever the configuration: main windows, tool bars, tool buttons and menu bars
    # (QtWidgets' compatibility source includes their headers), button groups (without them
    # qabstractbutton.cpp loses an include), and item views, tables, tab bars and widgets,
    # spin and combo boxes, radio buttons, text edits, stacked widgets and input dialogs,
    # which the Windows style plugin uses without asking the configuration.
    -DFEATURE_jpeg=OFF -DFEATURE_imageformat_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
    -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF -DFEATURE_movie=OFF -DFEATURE_picture=OFF
    -DFEATURE_pdf=OFF
    -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_texthtmlparser=OFF -DFEATURE_cssparser=OFF -DFEATURE_style_stylesheet=OFF
    -DFEATURE_textbrowser=OFF -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_columnview=OFF -DFEATURE_listwidget=OFF -DFEATURE_tablewidget=OFF -DFEATURE_treewidget=OFF
    -DFEATURE_datawidgetmapper=OFF -DFEATURE_completer=OFF -DFEATURE_fscompleter=OFF
    -DFEATURE_concatenateproxymodel=OFF -DFEATURE_transposeproxymodel=OFF -DFEATURE_identityproxymodel=OFF
    -DFEATURE_concatenatetablesproxymodel=OFF -DFEATURE_sortfilterproxymodel=OFF -DFEATURE_stringlistmodel=OFF
    -DFEATURE_filesystemmodel=OFF -DFEATURE_itemmodeltester=OFF
    -DFEATURE_calendarwidget=OFF -DFEATURE_colordialog=OFF -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF -DFEATURE_dockwidget=OFF -DFEATURE_errormessage=OFF
    -DFEATURE_filedialog=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_fontdialog=OFF -DFEATURE_formlayout=OFF
    -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF -DFEATURE_keysequenceedit=OFF
    -DFEATURE_lcdnumber=OFF -DFEATURE_mdiarea=OFF
    -DFEATURE_progressbar=OFF -DFEATURE_progressdialog=OFF -DFEATURE_rubberband=OFF
    -DFEATURE_sizegrip=OFF -DFEATURE_splashscreen=OFF -DFEATURE_splitter=OFF
    -DFEATURE_statusbar=OFF
    -DFEATURE_toolbox=OFF -DFEATURE_wizard=OFF
    -DFEATURE_scroller=OFF -DFEATURE_tooltip=OFF
    -DFEATURE_whatsthis=OFF -DFEATURE_statustip=OFF -DFEATURE_undocommand=OFF
    -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF
    -DFEATURE_style_fusion=OFF
    -DFEATURE_mimetype=OFF -DFEATURE_mimetype_database=OFF -DFEATURE_xmlstream=OFF -DFEATURE_xmlstreamreader=OFF
    -DFEATURE_xmlstreamwriter=OFF -DFEATURE_timezone=OFF -DFEATURE_hijricalendar=OFF
    -DFEATURE_islamiccivilcalendar=OFF -DFEATURE_jalalicalendar=OFF -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF -DFEATURE_commandlineparser=OFF -DFEATURE_filesystemwatcher=OFF
    -DFEATURE_future=OFF
    -DFEATURE_sessionmanager=OFF -DFEATURE_desktopservices=OFF -DFEATURE_systemtrayicon=OFF
    # FreeType and HarfBuzz stay: the offscreen platform, which kalkulator-replay runs on,
    # draws with FreeType; and Qt's own texts (the field's context menu) come in Arabic
    # and Persian too, whose letters join only when shaped.
)

host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) ||
    { echo "build-qt.sh: qt6-base-dev-tools is not installed" >&2; exit 1; }
cross_version() {
    printf '%s ' "$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null)" \
        "$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev 2>/dev/null)"
}
patches=("$here"/qt-patches/*.patch)
key=$( { printf '%s\n' "${flags[@]}"; cat "$toolchain" "$unity" "${patches[@]}"; echo "qt $host_qt"; echo "cross $(cross_version)"; } |
    sha256sum | cut -c1-16)
upstream=${host_qt%%+*}                     # 6.4.2+dfsg-10 -> 6.4.2
prefix=$cache/qt-$upstream-windows-$key
stamp=$prefix/.kalkulator-complete

if [ "${1:-}" = "--prefix" ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

# One build per key at a time: a second caller waits for the first and takes its result.
mkdir -p "$cache"
exec 9>"$cache/.lock-$key"
flock 9
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja dpkg-source apt-get patch; do
    command -v "$tool" >/dev/null ||
        { echo "build-qt.sh: $tool is missing (make deps-windows installs it)" >&2; exit 1; }
done

work=$cache/work-$key
src=
if [ -d "$work" ]; then # (find fails on a missing directory, and the pipeline with it)
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
fi
log() { echo "build-qt.sh: $*" >&2; }
if [ -n "$src" ] && [ -f "$work/.configured" ]; then
    # An earlier build was cut short (the machine went down, say): ninja goes on from
    # where it stopped.
    log "going on with the build in $work/build"
    rm -rf "$prefix"
    start=$(date +%s)
else
    rm -rf "$work" "$prefix"
    mkdir -p "$work"

    # Debian's source of the installed version. apt needs a deb-src entry for it.
    if ! apt-get source --print-uris -qq "qt6-base=$host_qt" >/dev/null 2>&1; then
        if [ "$(id -u)" != 0 ]; then
            log "apt has no source entry for qt6-base $host_qt; run this as root once to add one"
            exit 1
        fi
        list=/etc/apt/sources.list.d/debian.sources
        if [ -f "$list" ] && ! grep -qs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources; then
            log "adding deb-src entries beside $list"
            sed 's/^Types:.*/Types: deb-src/' "$list" >/etc/apt/sources.list.d/kalkulator-deb-src.sources
        elif [ -f /etc/apt/sources.list ] && ! grep -qs '^deb-src' /etc/apt/sources.list; then
            log "adding deb-src lines beside /etc/apt/sources.list"
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/kalkulator-deb-src.list
        fi
        apt-get -o DPkg::Lock::Timeout=900 update -qq
    fi
    log "fetching Debian's source of qt6-base $host_qt"
    (cd "$work" && apt-get source -qq "qt6-base=$host_qt" >source.log 2>&1) ||
        { cat "$work/source.log" >&2; exit 1; }
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
    [ -n "$src" ] || { log "apt-get source left no qt6-base directory in $work"; exit 1; }
    for p in "${patches[@]}"; do
        patch -d "$src" -p1 -s --no-backup-if-mismatch <"$p" || { log "$p does not apply"; exit 1; }
    done

    log "configuring in $work/build (log: $work/build.log)"
    start=$(date +%s)
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_PROJECT_INCLUDE="$unity" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${flags[@]}" >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log" >&2; exit 1; }
    touch "$work/.configured"
fi
log "building with $jobs jobs"
cmake --build "$work/build" --parallel "$jobs" >>"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >>"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; exit 1; }
# The licence texts travel with the libraries (the package takes them from here).
mkdir -p "$prefix/licenses"
cp "$src"/LICENSES/* "$prefix/licenses/"
cp "$src/debian/copyright" "$prefix/licenses/debian-copyright"
echo "$(($(date +%s) - start))" >"$prefix/.kalkulator-build-seconds"
touch "$stamp"
rm -rf "$work"
log "Qt for Windows is in $prefix ($(cat "$prefix/.kalkulator-build-seconds") s)"
echo "$prefix"
