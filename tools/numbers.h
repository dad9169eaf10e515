// Numbers in and out of zyr-ah: one parser for every number the tool reads
// (positions, options, batch fields) and one formatter for every number it
// writes.
#ifndef ZYR_AH_TOOL_NUMBERS_H
#define ZYR_AH_TOOL_NUMBERS_H

#include <string_view>

namespace zyr_tool {

// The whole of s as a double: an optional sign, decimal digits with an
// optional point and exponent, or inf, infinity, nan in any case.  Nothing
// else: no blanks, no empty text, no hexadecimal; locale-independent.
// Returns null, or what is wrong ("is not a number", "is out of the range of
// a double").
const char *parse_number(std::string_view s, double &x);

// digits 0: the shortest text that reads back to the same double; otherwise
// that many significant digits.  NaN and infinities as nan, inf, -inf.
std::string_view format_number(double x, int digits, char (&buf)[64]);

}  // namespace zyr_tool

#endif
