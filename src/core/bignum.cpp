// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "bignum.h"

#include <algorithm>
#include <cassert>

namespace core::detail {

// Unsigned integer arithmetic on 32-bit words, done in place and carried from word to word through
// 64-bit intermediates. Zero is the empty vector and the top word is never zero: operations that
// can clear high words end in trim, and bitLength and compare depend on that form. Powers of ten
// are built from multiplySmall steps and a final shiftLeft.
BigUint::BigUint(std::uint64_t value)
{
    while (value != 0) {
        m_words.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

void BigUint::trim()
{
    while (!m_words.empty() && m_words.back() == 0)
        m_words.pop_back();
}

int BigUint::bitLength() const
{
    if (m_words.empty())
        return 0;
    // The count of leading zeros is undefined for a zero word, so this needs a trimmed number.
    // Words {0, 1} give 64 - 31 = 33 bits.
    return static_cast<int>(m_words.size()) * 32 - __builtin_clz(m_words.back());
}

UInt128 BigUint::bitsFrom(int shift) const
{
    UInt128 result = 0;
    for (int bit = 0; bit < 128; bit += 32) {
        // With shift 40 the first piece starts in word 1 at offset 8. Two adjacent words are
        // joined so that 32 bits remain after the offset; words past the top read as zero.
        const int from = shift + bit; // take 32 bits starting at `from`
        const int word = from / 32;
        const int offset = from % 32;
        std::uint64_t chunk = 0;
        if (word < static_cast<int>(m_words.size()))
            chunk = m_words[word];
        if (word + 1 < static_cast<int>(m_words.size()))
            chunk |= static_cast<std::uint64_t>(m_words[word + 1]) << 32;
        result |= static_cast<UInt128>(static_cast<std::uint32_t>(chunk >> offset)) << bit;
    }
    return result;
}

bool BigUint::anyBitBelow(int count) const
{
    const int whole = std::min<int>(count / 32, static_cast<int>(m_words.size()));
    for (int i = 0; i < whole; ++i)
        if (m_words[i] != 0)
            return true;
    // The word that `count` cuts through is masked: for 37, word 0 is tested whole, then the low
    // five bits of word 1.
    if (whole < static_cast<int>(m_words.size()) && count % 32 != 0)
        return (m_words[whole] & ((1u << (count % 32)) - 1)) != 0;
    return false;
}

void BigUint::multiplySmall(std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (auto &word : m_words) {
        // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is below 2^64.
        const std::uint64_t product = static_cast<std::uint64_t>(word) * factor + carry;
        word = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0)
        m_words.push_back(static_cast<std::uint32_t>(carry));
    // A factor of 0 leaves only zero words, which must go to make the number zero again.
    trim();
}

void BigUint::addSmall(std::uint32_t term)
{
    std::uint64_t carry = term;
    for (std::size_t i = 0; carry != 0; ++i) {
        if (i == m_words.size())
            m_words.push_back(0);
        const std::uint64_t sum = static_cast<std::uint64_t>(m_words[i]) + carry;
        m_words[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
}

void BigUint::multiplyPow5(int exponent)
{
    constexpr std::uint32_t kPow5_13 = 1220703125; // the largest power of 5 below 2^32
    // An exponent of 30 takes two passes and leaves 4, so `rest` becomes 625; at most 5^12 is
    // left, which fits 32 bits.
    for (; exponent >= 13; exponent -= 13)
        multiplySmall(kPow5_13);
    std::uint32_t rest = 1;
    while (exponent-- > 0)
        rest *= 5;
    multiplySmall(rest);
}

void BigUint::multiplyPow10(int exponent)
{
    multiplyPow5(exponent);
    shiftLeft(exponent);
}

void BigUint::shiftLeft(int bits)
{
    // Inserting low words into an empty vector would break the form of zero.
    if (m_words.empty() || bits == 0)
        return;
    const int words = bits / 32;
    const int offset = bits % 32;
    // A zero offset would shift a 32-bit word by 32, which is undefined.
    if (offset != 0) {
        std::uint32_t carry = 0;
        for (auto &word : m_words) {
            const std::uint32_t next = word >> (32 - offset);
            word = (word << offset) | carry;
            carry = next;
        }
        if (carry != 0)
            m_words.push_back(carry);
    }
    m_words.insert(m_words.begin(), words, 0);
}

void BigUint::shiftRight(int bits)
{
    const std::size_t words = bits / 32;
    const int offset = bits % 32;
    if (words >= m_words.size()) {
        m_words.clear();
        return;
    }
    m_words.erase(m_words.begin(), m_words.begin() + words);
    if (offset != 0) {
        for (std::size_t i = 0; i < m_words.size(); ++i) {
            const std::uint32_t high = i + 1 < m_words.size() ? m_words[i + 1] : 0;
            m_words[i] = (m_words[i] >> offset) | (high << (32 - offset));
        }
    }
    trim();
}

void BigUint::subtract(const BigUint &other)
{
    assert(compare(*this, other) >= 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        std::int64_t difference =
            static_cast<std::int64_t>(m_words[i]) - borrow - (i < other.m_words.size() ? other.m_words[i] : 0);
        // A negative difference gets 2^32 added and borrows from the next word: 0 - 1 stores
        // 0xFFFFFFFF with borrow 1. A borrow out of the top word would be lost, hence the
        // precondition.
        borrow = difference < 0;
        m_words[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    trim();
}

int compare(const BigUint &a, const BigUint &b)
{
    // Without leading zero words, the longer number is the larger.
    if (a.m_words.size() != b.m_words.size())
        return a.m_words.size() < b.m_words.size() ? -1 : 1;
    for (std::size_t i = a.m_words.size(); i-- > 0;)
        if (a.m_words[i] != b.m_words[i])
            return a.m_words[i] < b.m_words[i] ? -1 : 1;
    return 0;
}

} // namespace core::detail
