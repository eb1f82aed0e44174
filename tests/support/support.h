// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Helpers shared by the core tests.
#pragma once

#include "core/errors.h"
#include "core/ext80.h"
#include "core/fpu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace core {
// Mismatches print as 20 hex digits, sign and exponent first.
inline void PrintTo(const Ext80Bits &bits, std::ostream *os)
{
    *os << toHex(fromBits(bits));
}
} // namespace core

// Runs `action`, which must throw exactly E (not a subclass, not another kind) with
// `message`.
template <class E, class F>
void expectError(F &&action, std::string_view message)
{
    try {
        action();
        ADD_FAILURE() << "no error raised";
    } catch (const E &error) {
        EXPECT_EQ(error.className(), E("").className()) << "a subclass was raised";
        EXPECT_EQ(error.message(), message);
    } catch (const core::Exception &error) {
        ADD_FAILURE() << "wrong error kind " << error.className() << ": " << error.message();
    }
}

// The unit is in its start-up state: the running control word, no exception flag.
inline void expectStartupState()
{
    EXPECT_EQ(core::fpu::controlWord(), core::fpu::kMaskedControlWord);
    EXPECT_EQ(core::fpu::statusWord() & core::fpu::kExceptionFlags, 0);
}

// Puts the start-up state back when a test that changes the control word or the flags
// ends, however it ends.
class FpuStateGuard
{
public:
    FpuStateGuard() = default;
    ~FpuStateGuard() { core::fpu::restoreStartupState(); }
    FpuStateGuard(const FpuStateGuard &) = delete;
    FpuStateGuard &operator=(const FpuStateGuard &) = delete;
};

inline long double bitsValue(std::uint16_t signExponent, std::uint64_t significand)
{
    return core::fromBits({signExponent, significand});
}
