// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The decimal separator that the keys hand to the two number conversions, and where it
// comes from: the user's locale, read at start-up and again when the system's settings
// change (TApplication notices that). The numeric core keeps none of this.
#pragma once

namespace platform {

// The separator the keys use now; read from the user's locale the first time it is needed.
char decimalSeparator();
void setDecimalSeparator(char separator);

// Reads the separator of the user's locale afresh, or a full stop when that is not one
// character. On POSIX systems the locale is the one the environment names (LC_ALL,
// LC_NUMERIC, LANG) and the separator the C library's LC_NUMERIC decimal point; the
// process's own C locale is neither read nor changed (separator_posix.cpp). On Windows it
// is the user's locale's LOCALE_SDECIMAL, an ASCII character (separator_windows.cpp).
char localeDecimalSeparator();

} // namespace platform
