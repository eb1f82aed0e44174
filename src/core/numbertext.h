// The two conversions between display text and numbers, and the decimal separator they share.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Converts display text to an 80-bit number; `separator` is the only accepted decimal mark.
// Never returns an infinity or a NaN and leaves the caller's x87 control word and status
// as they were. Throws EConvertError when the text is not a number; its message quotes the
// whole text, or is "Format result longer than 4096 characters" from 4059 characters on.
//   textToNumber("12,5", ',') == 12.5L      textToNumber(",", ',')   == 0.0L
//   textToNumber(" +12 ", ',') == 12.0L     textToNumber("1E", ',')  == 1.0L
//   textToNumber("", ',')      throws       textToNumber("1.5", ',') throws
long double textToNumber(std::string_view text, char separator);

// General format with 15 significant digits, at most 23 characters; never fails.
//   numberToText(1.0L / 3, ',') == "0,333333333333333"
//   numberToText(1e15L, ',')    == "1E15"         numberToText(-0.0L, ',') == "0"
std::string numberToText(long double value, char separator);

// The process's decimal separator, used by both conversions when the keys call them.
// It is read from the user's locale at start-up (the C library's LC_NUMERIC decimal point
// of the locale named by the environment; a full stop when that is not one character)
// without changing the process's own C locale.
char decimalSeparator();
void setDecimalSeparator(char separator);
// Reads the separator of the environment's locale afresh (LC_ALL, LC_NUMERIC, LANG).
char localeDecimalSeparator();

} // namespace core
