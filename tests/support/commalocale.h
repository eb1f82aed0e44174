// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The real comma locale that the separator tests read. `make locale` (and so `make test`)
// generates it; a test that needs it skips, always with the same reason, where it is
// missing.
#pragma once

#include <gtest/gtest.h>

#include <locale.h>

namespace testsupport {

inline constexpr const char *kCommaLocale = "pl_PL.UTF-8";

inline bool commaLocaleInstalled()
{
    const locale_t locale = newlocale(LC_NUMERIC_MASK, kCommaLocale, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    freelocale(locale);
    return true;
}

} // namespace testsupport

// Skips the calling test when the comma locale is not installed.
#define SKIP_WITHOUT_COMMA_LOCALE()                                                           \
    do {                                                                                      \
        if (!testsupport::commaLocaleInstalled())                                             \
            GTEST_SKIP() << "the locale " << testsupport::kCommaLocale                        \
                         << " is not installed (make locale, or localedef -i pl_PL -f UTF-8 " \
                         << testsupport::kCommaLocale << ")";                                 \
    } while (false)
