/*
 * Turns arbitrary bytes, usually user input, into text a terminal shows as it is. utf8_sequence
 * decodes one UTF-8 sequence and rejects malformed, overlong and surrogate forms. escaped walks
 * the string with it: printable characters are copied unchanged, while backslash, the quote,
 * controls, undecodable bytes and invisible characters become backslash escapes. quote and escape
 * both call escaped: quote wraps the result in single quotes and cuts at 40 characters, escape
 * adds no quotes and cuts at the caller's limit.
 */
#include "app/text.h"

#include <cstdio>

namespace zyr::app {

// s must not be empty, since s[0] is read at once; escaped only calls it while bytes remain.
size_t utf8_sequence(std::string_view s, char32_t &cp) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t n;
    char32_t min;
    if (c < 0x80) return cp = c, 1;
    // The lead byte fixes the length and its payload bits. 0xC0 and 0xC1 could only start overlong
    // two-byte forms, and 0xF5 and up would pass U+10FFFF. Example: E2 80 AE gives n = 3 and cp =
    // 2, then 0x80, then 0x202E.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07, min = 0x10000;
    else return 0;
    // A sequence cut off by the end of s is rejected, so escaped shows its lead byte as \x.. and
    // goes on one byte later.
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; i++) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i) & 0x3F);
    }
    // min rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

namespace {

constexpr size_t kQuoteMax = 40;

// Characters a terminal does not show as themselves: C1 controls, zero-width
// and direction marks, line and paragraph separators, the byte-order mark;
// and the spaces other than the ASCII blank (no-break, en, em, thin,
// ideographic, ...), which look like it but are not blanks to the parser.
bool invisible(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0xA0 || cp == 0xAD || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) ||
           cp == 0x3000 || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// shown counts characters (a whole sequence, or one stray byte), not output bytes. The cut is
// checked only while input remains, so a string of exactly max characters is not cut. With 41
// ASCII characters and max 40, the output is 40 characters, an ellipsis, the quote, then " (41
// bytes)".
std::string escaped(std::string_view s, size_t max, char quote_char) {
    std::string out;
    size_t shown = 0, at = 0;
    char hex[32];
    while (at < s.size()) {
        if (shown == max) {
            out += "…";
            if (quote_char) out += quote_char;
            std::snprintf(hex, sizeof hex, " (%zu bytes)", s.size());
            return out += hex;
        }
        char32_t cp;
        size_t n = utf8_sequence(s.substr(at), cp);
        const char c = s[at];
        // Undecodable bytes are tested first. The later tests read c, the first byte, but they
        // only match single-byte characters, because every multi-byte lead byte is 0xC2 or above.
        if (n == 0) {
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex, n = 1;
        } else if (c == '\\' || (quote_char && c == quote_char)) {
            (out += '\\') += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(cp));
            out += hex;
        } else if (invisible(cp)) {
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(cp));
            out += hex;
        } else {
            // A printable character keeps all n of its original bytes.
            out.append(s.data() + at, n);
        }
        at += n;
        shown++;
    }
    if (quote_char) out += quote_char;
    return out;
}

}  // namespace

std::string quote(std::string_view s) { return "'" + escaped(s, kQuoteMax, '\''); }

std::string escape(std::string_view s, size_t max) { return escaped(s, max, 0); }

}  // namespace zyr::app
