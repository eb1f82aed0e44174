// The 80-bit extended value as bits: what tests print and the replay tool reports.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended type");

namespace core {

struct Ext80Bits
{
    std::uint16_t signExponent; // sign bit and the 15-bit biased exponent
    std::uint64_t significand;  // 64 bits with an explicit integer bit
    friend bool operator==(const Ext80Bits &, const Ext80Bits &) = default;
};

Ext80Bits bitsOf(long double value);
long double fromBits(Ext80Bits bits);
// 20 upper-case hex digits, sign and exponent first: toHex(1.0L) == "3FFF8000000000000000".
std::string toHex(long double value);

} // namespace core
