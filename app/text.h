// User input as a message may show it: quoted, escaped, cut.
#ifndef ZYR_AH_APP_TEXT_H
#define ZYR_AH_APP_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace zyr::app {

// s in single quotes, safe to print on a terminal: backslash, the quote,
// control bytes, bytes that are not UTF-8, invisible or direction-changing
// characters and spaces other than the ASCII blank escaped (\n, \x1b,
// \u202e, \u00a0); more than 40 characters cut with an ellipsis and followed
// by the length in bytes.
std::string quote(std::string_view s);

// The same escapes without quotes, cut after max characters: for text that
// may contain user input, such as the argument parser's messages.
std::string escape(std::string_view s, size_t max);

// Length of the UTF-8 sequence at the start of s and its code point in cp,
// or 0 if the bytes are not one well-formed sequence (overlong forms and
// surrogates included).
size_t utf8_sequence(std::string_view s, char32_t &cp);

}  // namespace zyr::app

#endif
