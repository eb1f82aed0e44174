// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "decimalseparator.h"

#include <atomic>

namespace platform {
namespace {

// The process's separator; -1 until it is first needed or set.
std::atomic<int> g_separator{-1};

} // namespace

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
