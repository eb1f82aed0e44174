// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The user's decimal separator on Windows: the user's locale's, with the user's own
// choice in the regional settings. The notice that the settings changed
// (WM_SETTINGCHANGE) makes the application read it again (thisprocess_windows.cpp).
#include "decimalseparator.h"

#include <windows.h>

namespace platform {

char localeDecimalSeparator()
{
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // The length counts the terminating zero. Only a separator of one ASCII character can
    // be used, as on the other systems.
    if (length == 2 && separator[0] > 0 && separator[0] < 0x80)
        return char(separator[0]);
    return '.';
}

} // namespace platform
