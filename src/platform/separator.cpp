// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "separator.h"

#include <atomic>
#include <langinfo.h>
#include <locale.h>

namespace platform {
namespace {

// The process's separator; -1 until it is first needed or set.
std::atomic<int> g_separator{-1};

} // namespace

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

char decimalSeparator()
{
    int separator = g_separator.load(std::memory_order_relaxed);
    if (separator < 0) {
        separator = static_cast<unsigned char>(localeDecimalSeparator());
        g_separator.store(separator, std::memory_order_relaxed);
    }
    return static_cast<char>(separator);
}

void setDecimalSeparator(char separator)
{
    g_separator.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
}

} // namespace platform
