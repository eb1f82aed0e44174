// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// A small unsigned big integer for the rare exact decisions of the number conversions:
// the rounding of texts too long for the step-by-step conversion, and the 18-digit ties
// of numberToText. Only the operations those need; nothing here is fast.
#pragma once

#include <cstdint>
#include <vector>

namespace core::detail {

using UInt128 = unsigned __int128;

class BigUint
{
public:
    BigUint() = default;
    explicit BigUint(std::uint64_t value);

    bool isZero() const { return m_words.empty(); }
    int bitLength() const;
    // Bits [shift, shift + 128) of the number.
    UInt128 bitsFrom(int shift) const;
    // Whether any of the bits below `count` is set.
    bool anyBitBelow(int count) const;

    void multiplySmall(std::uint32_t factor);
    void addSmall(std::uint32_t term);
    void multiplyPow5(int exponent);
    void multiplyPow10(int exponent);
    void shiftLeft(int bits);
    void shiftRight(int bits);
    // *this -= other; requires *this >= other.
    void subtract(const BigUint &other);

    friend int compare(const BigUint &a, const BigUint &b); // -1, 0 or 1

private:
    void trim();

    std::vector<std::uint32_t> m_words; // least significant first, no leading zero words
};

} // namespace core::detail
