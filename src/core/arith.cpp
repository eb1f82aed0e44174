#include "arith.h"

#include "errors.h"
#include "ext80.h"
#include "fpu.h"

#include <cstdint>
#include <string>

// Every operation is one asm statement: clear the exception flags, compute, store the
// status word, clear the flags again. Keeping the instruction and its flag test in one
// statement means the compiler can neither fold the operation away nor move it across the
// test. Exceptions stay masked (restoreStartupState), so a fault leaves only its flag; the
// operation then throws instead of delivering its masked result (an infinity or a NaN).
//
// The x87 constraints: "t" is st(0) and "u" st(1). An input tied to the output ("0") is
// replaced by the result; the operand in st(1) is not popped and the compiler removes it.

namespace core {
namespace {

constexpr std::uint16_t kFaults = fpu::kInvalidFlag | fpu::kZeroDivideFlag | fpu::kOverflowFlag;

[[noreturn]] void raise(std::uint16_t status)
{
    fpu::restoreStartupState();
    if (status & fpu::kInvalidFlag)
        throw EInvalidOp(std::string(kInvalidOpMessage));
    if (status & fpu::kZeroDivideFlag)
        throw EZeroDivide(std::string(kZeroDivideMessage));
    throw EOverflow(std::string(kOverflowMessage));
}

long double checked(long double result, std::uint16_t status)
{
    if (status & kFaults)
        raise(status);
    return result;
}

} // namespace

long double degreeFactor()
{
    static const long double factor = fromBits({0x3FF9, 0x8EFA351294E9C8AEULL});
    return factor;
}

long double negate(long double x)
{
    long double result;
    asm volatile("fchs" : "=t"(result) : "0"(x));
    return result;
}

long double square(long double x)
{
    long double result;
    std::uint16_t status;
    asm volatile("fnclex\n\t"
                 "fmul %%st(0), %%st\n\t"
                 "fnstsw %%ax\n\t"
                 "fnclex"
                 : "=t"(result), "=a"(status)
                 : "0"(x));
    return checked(result, status);
}

long double squareRoot(long double x)
{
    long double result;
    std::uint16_t status;
    asm volatile("fnclex\n\t"
                 "fsqrt\n\t"
                 "fnstsw %%ax\n\t"
                 "fnclex"
                 : "=t"(result), "=a"(status)
                 : "0"(x));
    return checked(result, status);
}

// r = degrees · factor, then fcos or fsin of r. For |r| ≥ 2^63 the instruction leaves its
// operand alone and sets C2; the key then shows 0.
#define KALKULATOR_TRIG_DEGREES(instruction)                                                \
    long double result;                                                                     \
    std::uint16_t status;                                                                   \
    asm volatile("fnclex\n\t"                                                               \
                 "fmul %%st(1), %%st\n\t" instruction "\n\t"                                \
                 "fnstsw %%ax\n\t"                                                          \
                 "fnclex"                                                                   \
                 : "=t"(result), "=a"(status)                                               \
                 : "0"(degrees), "u"(degreeFactor()));                                       \
    result = checked(result, status);                                                       \
    return (status & fpu::kConditionC2) ? 0.0L : result;

long double cosDegrees(long double degrees)
{
    KALKULATOR_TRIG_DEGREES("fcos")
}

long double sinDegrees(long double degrees)
{
    KALKULATOR_TRIG_DEGREES("fsin")
}

#undef KALKULATOR_TRIG_DEGREES

// y = c · log2 x by fyl2x, which takes x in st(0) and c in st(1) and pops once: the
// constant is pushed, swapped under x, and the stack ends as deep as it began.
long double naturalLog(long double x)
{
    long double result;
    std::uint16_t status;
    asm volatile("fnclex\n\t"
                 "fldln2\n\t"
                 "fxch %%st(1)\n\t"
                 "fyl2x\n\t"
                 "fnstsw %%ax\n\t"
                 "fnclex"
                 : "=t"(result), "=a"(status)
                 : "0"(x));
    return checked(result, status);
}

long double decimalLog(long double x)
{
    long double result;
    std::uint16_t status;
    asm volatile("fnclex\n\t"
                 "fldlg2\n\t"
                 "fxch %%st(1)\n\t"
                 "fyl2x\n\t"
                 "fnstsw %%ax\n\t"
                 "fnclex"
                 : "=t"(result), "=a"(status)
                 : "0"(x));
    return checked(result, status);
}

// The binary operations compute st(0) = st(0) op st(1) with a in st(0) and b in st(1).
// The register forms with st(0) as destination are the ones the assembler does not
// reverse (unlike fsubp / fdivp), so "fsub %st(1), %st" is a − b.
#define KALKULATOR_BINARY(instruction)                                                      \
    long double result;                                                                     \
    std::uint16_t status;                                                                   \
    asm volatile("fnclex\n\t" instruction " %%st(1), %%st\n\t"                              \
                 "fnstsw %%ax\n\t"                                                          \
                 "fnclex"                                                                   \
                 : "=t"(result), "=a"(status)                                               \
                 : "0"(a), "u"(b));                                                         \
    return checked(result, status);

long double add(long double a, long double b)
{
    KALKULATOR_BINARY("fadd")
}

long double subtract(long double a, long double b)
{
    KALKULATOR_BINARY("fsub")
}

long double multiply(long double a, long double b)
{
    KALKULATOR_BINARY("fmul")
}

long double divide(long double a, long double b)
{
    KALKULATOR_BINARY("fdiv")
}

#undef KALKULATOR_BINARY

// The same instructions, with the flags handed back instead of tested.
#define KALKULATOR_FLAGGED(instruction)                                                     \
    Flagged result;                                                                         \
    std::uint16_t status;                                                                   \
    asm volatile("fnclex\n\t" instruction " %%st(1), %%st\n\t"                              \
                 "fnstsw %%ax\n\t"                                                          \
                 "fnclex"                                                                   \
                 : "=t"(result.value), "=a"(status)                                         \
                 : "0"(a), "u"(b));                                                         \
    result.flags = status & fpu::kExceptionFlags;                                           \
    return result;

Flagged multiplyFlagged(long double a, long double b)
{
    KALKULATOR_FLAGGED("fmul")
}

Flagged divideFlagged(long double a, long double b)
{
    KALKULATOR_FLAGGED("fdiv")
}

#undef KALKULATOR_FLAGGED

} // namespace core
