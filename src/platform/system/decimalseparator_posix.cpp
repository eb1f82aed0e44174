// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The user's decimal separator on POSIX systems: the C library's, for the locale that the
// environment names.
#include "decimalseparator.h"

#include <langinfo.h>
#include <locale.h>

namespace platform {

char localeDecimalSeparator()
{
    // A locale object of its own: the process's current C locale (which Qt sets from the
    // environment) is neither read nor changed. "" names the environment's locale.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return '.';
    const char *radix = nl_langinfo_l(RADIXCHAR, locale);
    // A separator of more than one byte (U+066B in ps_AF.UTF-8, for one) cannot be used.
    const char separator = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    freelocale(locale);
    return separator;
}

} // namespace platform
