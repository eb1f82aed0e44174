# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
# `cpack` (and the `package` target) builds the Debian package from the install rules.
# Its dependencies come from the shared libraries the program links (dpkg-shlibdeps),
# plus the Qt platform plugins, which the program loads at run time and which
# libqt6gui6 only recommends: without them no window opens.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalkulator)
set(CPACK_PACKAGE_VENDOR "${KALKULATOR_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${KALKULATOR_PUBLISHER} <kalkulator@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KALKULATOR_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop calculator with 80-bit arithmetic")
# The long description, one line per line of the control file (a semicolon would split it).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Kalkulator is a calculator in one small window: a display field, a memory"
    "indicator and 28 keys for the digits, the four operations, equals, sign"
    "change, square, square root, sine and cosine in degrees, natural and decimal"
    "logarithm, and one memory."
    "."
    "All arithmetic runs in 80-bit extended precision on the x87 unit, and results"
    "are shown with 15 significant digits and the decimal separator of the locale."
    "There is no operator precedence: each operation key takes the display as it"
    "is. Every key works with the mouse and the keyboard and has a name for screen"
    "readers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The window prefers Liberation Sans where its designed font is missing; under a Wayland
# session Qt opens the window natively with its Wayland platform plugin; Qt's own texts
# (the display field's edit menu) come in the user's language from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland, qt6-translations-l10n")

# `package_source`: the tracked sources, not build trees or fuzzing leftovers.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/fuzz/corpus-run/")

include(CPack)
