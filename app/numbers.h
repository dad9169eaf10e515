// Numbers in and out of every front end: one parser for every number a
// person gives (the tool's positions, options and batch fields, the page's
// fields) and one formatter for every number shown.
#ifndef ZYR_AH_APP_NUMBERS_H
#define ZYR_AH_APP_NUMBERS_H

#include <stdexcept>
#include <string_view>

namespace zyr::app {

// The whole of s as a double: an optional sign, decimal digits with an
// optional point and exponent, or inf, infinity, nan in any case.  Nothing
// else: no blanks, no empty text, no hexadecimal; locale-independent.
// Returns null, or what is wrong: one of these two.
inline constexpr const char *kNotANumber = "is not a number";
inline constexpr const char *kBeyondDouble = "is out of the range of a double";
const char *parse_number(std::string_view s, double &x);

// The formatters below are the only way a front end writes a number, and each
// checks its conversion: a number that does not fit buf, or one that cannot
// be written as asked, is a NumberTextError (where exceptions are off, as in
// the WebAssembly build, the program stops), never a text that is only part
// of a number.
struct NumberTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// digits 0: the shortest text that reads back to the same double; otherwise
// that many significant digits.  NaN and infinities as nan, inf, -inf.
std::string_view format_number(double x, int digits, char (&buf)[64]);

// Fixed notation with that many decimals (page coordinates, chart labels):
// finite numbers only, as there is no fixed notation for NaN or infinity.
std::string_view format_fixed(double x, int decimals, char (&buf)[64]);

// A whole number (line numbers, counts).
std::string_view format_integer(long n, char (&buf)[64]);

}  // namespace zyr::app

#endif
