// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "support.h"

#include "core/arith.h"
#include "core/errors.h"
#include "core/fpu.h"
#include "core/numbertext.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using core::fpu::kMaskedControlWord;

enum class Fault { None, InvalidOp, ZeroDivide, Overflow };

using Unary = long double (*)(long double);
using Binary = long double (*)(long double, long double);

// Inputs and results as the keys see them: display texts under the comma.
struct UnaryCase
{
    const char *name;
    Unary operation;
    const char *input;
    const char *result; // display text, or the error's kind below
    Fault fault = Fault::None;
};

const UnaryCase kUnaryCases[] = {
    {"negateFive", core::negate, "5", "-5"},
    {"negateNegative", core::negate, "-5", "5"},
    {"negateZero", core::negate, "0", "0"},
    {"negateNegativeZero", core::negate, "-0", "0"},
    {"negateShowsCanonicalText", core::negate, "0,50", "-0,5"},
    {"negateLong", core::negate, "12345678901234567", "-1,23456789012346E16"},
    {"square", core::square, "12", "144"},
    {"squareNegative", core::square, "-3", "9"},
    {"squareEightNines", core::square, "99999999", "9,9999998E15"},
    {"squareLargestThatFits", core::square, "1E2466", "1E4932"},
    {"squareOverflows", core::square, "1,1E2466", nullptr, Fault::Overflow},
    {"squareUnderflowsSilently", core::square, "1E-2470", "0"},
    {"squareRoot", core::squareRoot, "16", "4"},
    {"squareRootFraction", core::squareRoot, "2,25", "1,5"},
    {"squareRootTwo", core::squareRoot, "2", "1,4142135623731"},
    {"squareRootNegative", core::squareRoot, "-4", nullptr, Fault::InvalidOp},
    {"squareRootNegativeZero", core::squareRoot, "-0", "0"},
    {"cosZero", core::cosDegrees, "0", "1"},
    {"cosSixty", core::cosDegrees, "60", "0,5"},
    {"cosMinusSixty", core::cosDegrees, "-60", "0,5"},
    {"cosFortyFive", core::cosDegrees, "45", "0,707106781186548"},
    {"cosHalfTurn", core::cosDegrees, "180", "-1"},
    {"cosBeyondRange", core::cosDegrees, "5,3E20", "0"},
    {"cosBeyondRangeNegative", core::cosDegrees, "-5,3E20", "0"},
    {"sinThirty", core::sinDegrees, "30", "0,5"},
    {"sinRightAngle", core::sinDegrees, "90", "1"},
    {"sinBeyondRange", core::sinDegrees, "5,3E20", "0"},
    {"lnOne", core::naturalLog, "1", "0"},
    {"lnTwo", core::naturalLog, "2", "0,693147180559945"},
    {"lnHalf", core::naturalLog, "0,5", "-0,693147180559945"},
    {"lnTen", core::naturalLog, "10", "2,30258509299405"},
    {"lnZero", core::naturalLog, "0", nullptr, Fault::ZeroDivide},
    {"lnNegativeZero", core::naturalLog, "-0", nullptr, Fault::ZeroDivide},
    {"lnNegative", core::naturalLog, "-1", nullptr, Fault::InvalidOp},
    {"logThousand", core::decimalLog, "1000", "3"},
    {"logThousandth", core::decimalLog, "0,001", "-3"},
    {"logTwo", core::decimalLog, "2", "0,301029995663981"},
    {"log123", core::decimalLog, "123", "2,0899051114394"},
    {"logZero", core::decimalLog, "0", nullptr, Fault::ZeroDivide},
    {"logNegative", core::decimalLog, "-5", nullptr, Fault::InvalidOp},
};

struct BinaryCase
{
    const char *name;
    Binary operation;
    const char *a;
    const char *b;
    const char *result;
    Fault fault = Fault::None;
};

const BinaryCase kBinaryCases[] = {
    {"add", core::add, "12", "3", "15"},
    {"addTenths", core::add, "0,1", "0,2", "0,3"},
    {"subtract", core::subtract, "10", "3", "7"},      // a − b, not b − a
    {"divideQuarter", core::divide, "10", "4", "2,5"}, // a / b, not b / a
    {"subtractToZero", core::subtract, "5", "5", "0"},
    {"multiply", core::multiply, "2", "3", "6"},
    {"divideThird", core::divide, "1", "3", "0,333333333333333"},
    {"divideTwoThirds", core::divide, "2", "3", "0,666666666666667"},
    {"divideRoundedThird", core::divide, "1", "0,333333333333333", "3"},
    {"multiplyRoundedThird", core::multiply, "0,333333333333333", "3", "0,999999999999999"},
    {"multiplyOverflows", core::multiply, "1E3000", "1E3000", nullptr, Fault::Overflow},
    {"addOverflows", core::add, "1,1E4932", "1,1E4932", nullptr, Fault::Overflow},
    {"subtractOverflows", core::subtract, "-1,1E4932", "1,1E4932", nullptr, Fault::Overflow},
    {"divideOverflows", core::divide, "1E4000", "1E-4000", nullptr, Fault::Overflow},
    {"divideUnderflowsSilently", core::divide, "1E-4000", "1E4000", "0"},
    {"divideByZero", core::divide, "1", "0", nullptr, Fault::ZeroDivide},
    {"divideZeroByZero", core::divide, "0", "0", nullptr, Fault::InvalidOp},
};

long double fromText(const char *text)
{
    return core::textToNumber(text, ',');
}

// A fault throws its kind with its message, delivers nothing, and leaves no flag set, so
// that the next operation computes normally.
template <class Operation>
void expectFault(Fault fault, Operation &&operation)
{
    long double delivered = 42.0L;
    auto run = [&] { delivered = operation(); };
    switch (fault) {
    case Fault::InvalidOp: expectError<core::EInvalidOp>(run, "Invalid floating point operation"); break;
    case Fault::ZeroDivide: expectError<core::EZeroDivide>(run, "Floating point division by zero"); break;
    case Fault::Overflow: expectError<core::EOverflow>(run, "Floating point overflow"); break;
    case Fault::None: FAIL();
    }
    EXPECT_EQ(delivered, 42.0L);
    expectStartupState();
    EXPECT_EQ(core::add(1.0L, 2.0L), 3.0L);
    expectStartupState();
}

TEST(Operations, UnaryResultsAndFaults)
{
    for (const auto &c : kUnaryCases) {
        SCOPED_TRACE(c.name);
        const long double x = fromText(c.input);
        if (c.fault == Fault::None) {
            EXPECT_EQ(core::numberToText(c.operation(x), ','), c.result);
            expectStartupState();
        } else {
            expectFault(c.fault, [&] { return c.operation(x); });
        }
    }
}

TEST(Operations, BinaryResultsAndFaults)
{
    for (const auto &c : kBinaryCases) {
        SCOPED_TRACE(c.name);
        const long double a = fromText(c.a);
        const long double b = fromText(c.b);
        if (c.fault == Fault::None) {
            EXPECT_EQ(core::numberToText(c.operation(a, b), ','), c.result);
            expectStartupState();
        } else {
            expectFault(c.fault, [&] { return c.operation(a, b); });
        }
    }
}

TEST(Operations, ComputeWithTheFullSignificand)
{
    // 1 + 2^-63 needs all 64 bits; with a 53-bit significand it would be 1.
    const long double tiny = std::ldexp(1.0L, -63);
    EXPECT_EQ(core::bitsOf(core::add(1.0L, tiny)), (core::Ext80Bits{0x3FFF, 0x8000000000000001}));
    EXPECT_EQ(core::bitsOf(core::squareRoot(2.0L)), (core::Ext80Bits{0x3FFF, 0xB504F333F9DE6484}));
}

// The unit's settings are the caller's: a fault changes neither them nor its flags.
TEST(Operations, FaultLeavesTheCallersSettingsAndNoFlag)
{
    FpuStateGuard guard;
    core::fpu::setControlWord(0x027F); // 53-bit significand, everything masked
    const std::uint16_t settings = core::fpu::controlWord();
    EXPECT_THROW(core::naturalLog(0.0L), core::EZeroDivide);
    EXPECT_EQ(core::fpu::controlWord(), settings);
    EXPECT_EQ(core::fpu::statusWord() & core::fpu::kExceptionFlags, 0);
}

// The steps of textToNumber's scaling hand their flags back instead of throwing; each
// flag is the instruction's own, and none is left set in the unit.
TEST(Operations, FlaggedStepsHandTheirFlagsBack)
{
    using namespace core::fpu;
    const long double inf = std::numeric_limits<long double>::infinity();
    struct FlaggedCase
    {
        const char *name;
        core::Flagged (*operation)(long double, long double);
        long double a;
        long double b;
        std::uint16_t flags;
        long double value; // NaN: the result is a NaN
    };
    const FlaggedCase cases[] = {
        {"exactProduct", core::multiplyFlagged, 2.0L, 3.0L, 0, 6.0L},
        {"roundedProduct", core::multiplyFlagged, 1.0L / 3, 3.0L, kPrecisionFlag, 1.0L},
        {"overflowingProduct", core::multiplyFlagged, 1E3000L, 1E3000L, kOverflowFlag | kPrecisionFlag, inf},
        {"underflowingProduct", core::multiplyFlagged, 1E-3000L, 1E-3000L, kUnderflowFlag | kPrecisionFlag, 0.0L},
        {"invalidProduct", core::multiplyFlagged, 0.0L, inf, kInvalidFlag, NAN},
        {"exactQuotient", core::divideFlagged, 10.0L, 4.0L, 0, 2.5L},
        {"roundedQuotient", core::divideFlagged, 1.0L, 3.0L, kPrecisionFlag, 1.0L / 3},
        {"quotientByZero", core::divideFlagged, 1.0L, 0.0L, kZeroDivideFlag, inf},
        {"zeroByZero", core::divideFlagged, 0.0L, 0.0L, kInvalidFlag, NAN},
        {"overflowingQuotient", core::divideFlagged, 1E4000L, 1E-4000L, kOverflowFlag | kPrecisionFlag, inf},
    };
    MaskedScope masked;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const core::Flagged result = c.operation(c.a, c.b);
        EXPECT_EQ(result.flags, c.flags);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(result.value)) << core::toHex(result.value);
        else
            EXPECT_EQ(core::bitsOf(result.value), core::bitsOf(c.value));
        EXPECT_EQ(statusWord() & kExceptionFlags, 0);
    }
}

// A caller that runs with faults unmasked (the control word 0x1332 of a trapping unit)
// gets a masked unit inside the scope, where an overflow only sets its flag, and its own
// control word and flags back afterwards, with no fault left pending to trap on.
TEST(MaskedScope, EnteredWithAnUnmaskedCaller)
{
    using namespace core::fpu;
    FpuStateGuard guard;
    constexpr std::uint16_t kTrapping = 0x1332;
    for (const std::uint16_t callerFlags :
         {std::uint16_t(0), kPrecisionFlag, std::uint16_t(kPrecisionFlag | kUnderflowFlag)}) {
        SCOPED_TRACE(callerFlags);
        clearExceptionFlags();
        setControlWord(kTrapping);
        setExceptionFlags(callerFlags); // only masked ones: an unmasked flag would trap
        {
            MaskedScope masked;
            EXPECT_EQ(controlWord(), kMaskedControlWord);
            EXPECT_EQ(statusWord() & kExceptionFlags, 0);
            const core::Flagged step = core::multiplyFlagged(1E3000L, 1E3000L);
            EXPECT_EQ(step.flags & kOverflowFlag, kOverflowFlag);
            EXPECT_EQ(core::textToNumber("2,5", ','), 2.5L);
            EXPECT_THROW(core::textToNumber("1E4999", ','), core::EConvertError); // overflows inside
        }
        EXPECT_EQ(controlWord(), kTrapping);
        EXPECT_EQ(statusWord() & kExceptionFlags, callerFlags);
        EXPECT_EQ(statusWord() & 0x8080, 0) << "a fault is pending";
        restoreStartupState();
    }
}

TEST(Operations, DegreeFactorIsNearestToPiOver180)
{
    EXPECT_EQ(core::bitsOf(core::degreeFactor()), (core::Ext80Bits{0x3FF9, 0x8EFA351294E9C8AE}));
}

// 90 degrees is not exactly π/2 radians in extended precision: r = 90·factor is
// 3FFF C90FDAA22168C235, just past π/2, and cos r = -(r - π/2) to far more bits than a
// result holds. The processor decides which π it subtracts, and so the result is one of
// two values, worked out exactly from r:
// - Intel's x87 reduces with its 66-bit π, C90FDAA22168C234C / 2^66, and gives -2^-65,
//   shown as -2,71050543121376E-20;
// - a unit (or an emulation of one) that reduces with π to more bits gives the true
//   cosine rounded, BFBD ECE675D1FC8F8CBB, shown as -2,50827880633417E-20.
// Nothing between the two is a cosine of anything the key could compute.
TEST(Operations, CosineOfRightAngleIsOneOfItsTwoReferences)
{
    const core::Ext80Bits byUnitPi{0xBFBE, 0x8000000000000000};
    const core::Ext80Bits byTruePi{0xBFBD, 0xECE675D1FC8F8CBB};
    const long double y = core::cosDegrees(90.0L);
    const core::Ext80Bits got = core::bitsOf(y);
    EXPECT_TRUE(got == byUnitPi || got == byTruePi) << core::toHex(y) << " is neither reference";
    const std::string text = core::numberToText(y, ',');
    EXPECT_TRUE(text == "-2,71050543121376E-20" || text == "-2,50827880633417E-20") << text;
    expectStartupState();
}

// fcos and fsin take operands below 2^63 only; r = x·factor at 2^63 or beyond gives 0.
TEST(Operations, TrigonometryStopsAtTwoToTheSixtyThreeRadians)
{
    const long double limit = std::ldexp(1.0L, 63);
    long double x = limit / core::degreeFactor();
    for (int i = 0; i < 3; ++i)
        x = std::nextafter(x, 0.0L);
    int below = 0;
    int beyond = 0;
    for (int i = 0; i < 7; ++i, x = std::nextafter(x, std::numeric_limits<long double>::infinity())) {
        const long double r = core::multiply(x, core::degreeFactor());
        for (auto trig : {core::cosDegrees, core::sinDegrees}) {
            const long double y = trig(x);
            if (r >= limit) {
                EXPECT_EQ(core::bitsOf(y), (core::Ext80Bits{0, 0})) << core::toHex(x);
            } else {
                EXPECT_NE(y, 0.0L) << core::toHex(x);
                EXPECT_LE(std::fabs(y), 1.0L);
            }
        }
        (r >= limit ? beyond : below)++;
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(beyond, 0);
}

// EInvalidCast is raised by the digit keys' scan only; the window's entry tests raise it
// there, with a keypad that holds a label.
TEST(ErrorKinds, HaveTheirBasesNamesAndMessages)
{
    struct KindCase
    {
        const char *name;
        std::function<void()> raise;
        bool mathError;
        const char *message;
    };
    const KindCase cases[] = {
        {"EConvertError", [] { core::textToNumber("x", ','); }, false, "'x' is not a valid floating point value"},
        {"EInvalidOp", [] { core::squareRoot(-1.0L); }, true, "Invalid floating point operation"},
        {"EZeroDivide", [] { core::decimalLog(0.0L); }, true, "Floating point division by zero"},
        {"EOverflow", [] { core::square(1E4000L); }, true, "Floating point overflow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            ADD_FAILURE() << "nothing raised";
        } catch (const core::Exception &error) {
            EXPECT_EQ(error.className(), c.name);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(dynamic_cast<const core::EMathError *>(&error) != nullptr, c.mathError);
        }
    }
    // Raised kinds are caught through their bases.
    EXPECT_THROW(core::squareRoot(-1.0L), core::EMathError);
    EXPECT_THROW(core::square(1E4000L), core::Exception);
}

} // namespace
