# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The Kalkulator developers
# cmake -DUNITY=tools/windows/qt-unity.cmake -DWORK=DIR -P qt_unity_macros.cmake
#
# A Qt source shares a unit only when it leaves no macro behind for the sources after it:
# each case is a source, and whether it must build alone.
cmake_minimum_required(VERSION 3.16)
include(${UNITY})
file(REMOVE_RECURSE "${WORK}")

function(expect_alone expected name text)
    file(WRITE "${WORK}/${name}.cpp" "${text}")
    kalkulator_leaks_macros("${WORK}/${name}.cpp" leaks)
    if(NOT leaks STREQUAL expected)
        message(SEND_ERROR "${name}.cpp: alone ${leaks}, expected ${expected}:\n${text}")
    endif()
endfunction()

expect_alone(FALSE no_macros [=[
#include <QtCore/qglobal.h>
static int one() { return 1; }
]=])
expect_alone(FALSE defined_and_undefined [=[
#  define TWICE(x) ((x) + (x)) // [a bracket; a semicolon
static int four = TWICE(2);
#  undef TWICE
]=])
expect_alone(TRUE left_defined [=[
#define FAST_SCAN_LINE(data, bpl, y) (data + (y) * bpl)
]=])
expect_alone(TRUE undefined_elsewhere [=[
#undef qWarning
]=])
# Another's macro taken out and put back as this source's own (qxpmhandler's QRGB).
expect_alone(TRUE redefined [=[
#undef QRGB
#define QRGB(r, g, b) (r * 65536 + g * 256 + b)
]=])
# A macro continued on the next line, then one left defined (qpnghandler's png_jmpbuf).
expect_alone(TRUE after_a_continued_macro [=[
#   define png_jmpbuf(png_ptr) \
        (*png_set_longjmp_fn((png_ptr), longjmp, sizeof(jmp_buf)))
#define FAST_SCAN_LINE(data, bpl, y) (data + (y) * bpl)
#   undef png_jmpbuf
]=])
