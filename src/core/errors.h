// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The error kinds with which a key action stops. Each carries the final text that the
// error box shows (the box appends the full stop, not the error).
#pragma once

#include <string>
#include <string_view>

namespace core {

class Exception
{
public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    virtual ~Exception() = default;

    const std::string &message() const { return m_message; }
    // The class name as users and the start-up failure box see it ("EConvertError").
    virtual std::string_view className() const { return "Exception"; }

private:
    std::string m_message;
};

#define KALKULATOR_ERROR_KIND(Name, Base)                             \
    class Name : public Base                                          \
    {                                                                 \
    public:                                                           \
        using Base::Base;                                             \
        std::string_view className() const override { return #Name; } \
    }

KALKULATOR_ERROR_KIND(EConvertError, Exception);
KALKULATOR_ERROR_KIND(EMathError, Exception);
KALKULATOR_ERROR_KIND(EInvalidOp, EMathError);
KALKULATOR_ERROR_KIND(EZeroDivide, EMathError);
KALKULATOR_ERROR_KIND(EOverflow, EMathError);
KALKULATOR_ERROR_KIND(EInvalidCast, Exception);

#undef KALKULATOR_ERROR_KIND

// The fixed messages.
inline constexpr std::string_view kInvalidOpMessage = "Invalid floating point operation";
inline constexpr std::string_view kZeroDivideMessage = "Floating point division by zero";
inline constexpr std::string_view kOverflowMessage = "Floating point overflow";
inline constexpr std::string_view kInvalidCastMessage = "Invalid class typecast";

} // namespace core
