// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "support.h"

#include "core/ext80.h"

#include <limits>

namespace {

struct BitsCase
{
    const char *name;
    long double value;
    core::Ext80Bits bits;
    const char *hex;
};

const BitsCase kBitsCases[] = {
    {"one", 1.0L, {0x3FFF, 0x8000000000000000}, "3FFF8000000000000000"},
    {"negativeZero", -0.0L, {0x8000, 0}, "80000000000000000000"},
    {"tenth", 0.1L, {0x3FFB, 0xCCCCCCCCCCCCCCCD}, "3FFBCCCCCCCCCCCCCCCD"},
    {"largest", std::numeric_limits<long double>::max(), {0x7FFE, 0xFFFFFFFFFFFFFFFF}, "7FFEFFFFFFFFFFFFFFFF"},
    {"smallestDenormal", std::numeric_limits<long double>::denorm_min(), {0x0000, 1}, "00000000000000000001"},
};

TEST(Ext80, BitsAndHexOfKnownValues)
{
    for (const auto &c : kBitsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::bitsOf(c.value), c.bits);
        EXPECT_EQ(core::toHex(c.value), c.hex);
        const long double back = core::fromBits(c.bits);
        EXPECT_EQ(core::bitsOf(back), c.bits);
        EXPECT_EQ(back, c.value);
    }
}

} // namespace
