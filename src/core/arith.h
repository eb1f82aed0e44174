// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The operations behind the keys, each computed on the x87 unit in extended precision.
// A faulting operation throws its error kind and delivers no result; it leaves the unit's
// settings as they were and no exception flag set.
#pragma once

#include <cstdint>

namespace core {

long double negate(long double x);           // sign bit inverted; never faults
long double square(long double x);           // EOverflow
long double squareRoot(long double x);       // fsqrt; EInvalidOp below zero
long double cosDegrees(long double degrees); // fcos of x·(π/180); 0 from |r| ≥ 2^63
long double sinDegrees(long double degrees); // angle reduced exactly in degrees, then
                                             // fsin; 0 from |r| ≥ 2^63 as for cos
long double naturalLog(long double x);       // fyl2x with ln 2; EZeroDivide, EInvalidOp
long double decimalLog(long double x);       // fyl2x with log10 2; EZeroDivide, EInvalidOp

long double add(long double a, long double b);      // EOverflow (EInvalidOp never arises
long double subtract(long double a, long double b); // for finite operands)
long double multiply(long double a, long double b);
long double divide(long double a, long double b); // EZeroDivide for b == 0
                                                  // (EInvalidOp for 0 / 0)

// A product or quotient rounded to nearest, with the exception flags (fpu::kExceptionFlags
// bits) the instruction raised, for a computation that decides itself what a fault means:
// nothing is thrown, the unit's flags are left clear, and a fault's masked result (an
// infinity or a NaN) is delivered. Only under fpu::MaskedScope, as textToNumber runs.
struct Flagged
{
    long double value;
    std::uint16_t flags;
};
Flagged multiplyFlagged(long double a, long double b);
Flagged divideFlagged(long double a, long double b);

// The degree factor: π/180 rounded to the nearest extended value, a little below π/180
// (biased exponent 0x3FF9, significand 0x8EFA351294E9C8AE, about 0.017453292519943295769).
long double degreeFactor();

} // namespace core
