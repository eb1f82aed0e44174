# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
# The zip for Windows users (`make windows-package`): see package-zip.sh.
add_custom_target(windows-package
    COMMAND ${PROJECT_SOURCE_DIR}/tools/windows/package-zip.sh $<TARGET_FILE:kalkulator> ${KALKULATOR_QT_WINDOWS}
            ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/kalkulator-${PROJECT_VERSION}-windows-x86_64.zip
    DEPENDS kalkulator
    VERBATIM)

# The installer (`make windows-installer`): see package-msi.py and kalkulator.wxs.
add_custom_target(windows-installer
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/windows/package-msi.py $<TARGET_FILE:kalkulator>
            ${KALKULATOR_QT_WINDOWS} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${KALKULATOR_PUBLISHER}
            ${KALKULATOR_HOMEPAGE} ${CMAKE_BINARY_DIR}/kalkulator-${PROJECT_VERSION}-windows-x86_64.msi
    DEPENDS kalkulator
    VERBATIM)
