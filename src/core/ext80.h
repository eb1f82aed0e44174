// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The 80-bit extended value as bits: what tests print and the replay tool reports.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 80-bit extended type");

namespace core {

struct Ext80Bits
{
    std::uint16_t signExponent; // sign bit and the 15-bit biased exponent
    std::uint64_t significand;  // 64 bits with an explicit integer bit
    friend bool operator==(const Ext80Bits &, const Ext80Bits &) = default;
};

// In memory the value is the 64-bit significand (little-endian) followed by the 16-bit
// sign and exponent; sizeof(long double) is 16 on x86-64, the last 6 bytes are padding.
// Inline: the conversions take their power-of-ten factors apart and put results together
// with these on every call.
inline Ext80Bits bitsOf(long double value)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    Ext80Bits bits{};
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.signExponent, bytes + 8, 2);
    return bits;
}

inline long double fromBits(Ext80Bits bits)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof bytes);
    return value;
}
// 20 upper-case hex digits, sign and exponent first: toHex(1.0L) == "3FFF8000000000000000".
std::string toHex(long double value);

} // namespace core
