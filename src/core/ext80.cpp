#include "ext80.h"

#include <cstring>

namespace core {

// In memory the value is the 64-bit significand (little-endian) followed by the 16-bit
// sign and exponent; sizeof(long double) is 16 on x86-64, the last 6 bytes are padding.

Ext80Bits bitsOf(long double value)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    Ext80Bits bits{};
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.signExponent, bytes + 8, 2);
    return bits;
}

long double fromBits(Ext80Bits bits)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof bytes);
    return value;
}

std::string toHex(long double value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const Ext80Bits bits = bitsOf(value);
    std::string text(20, '0');
    for (int i = 0; i < 4; ++i)
        text[i] = kDigits[(bits.signExponent >> (12 - 4 * i)) & 0xF];
    for (int i = 0; i < 16; ++i)
        text[4 + i] = kDigits[(bits.significand >> (60 - 4 * i)) & 0xF];
    return text;
}

} // namespace core
