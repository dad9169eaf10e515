/*
 * Writes JSON by appending tokens straight to the caller's string, with no tree and no check that
 * brackets match or that keys and values alternate. The one flag first_ decides whether a comma
 * goes before the next token: open and key set it, close clears it, and sep reads and clears it.
 */
#include "app/json.h"

#include <cmath>

#include "app/numbers.h"

namespace zyr::app {

Json &Json::open(char bracket) {
    sep();
    s_ += bracket;
    first_ = true;
    return *this;
}

// Close writes no separator and clears first_, so that a sibling after the closing bracket gets
// its comma.
Json &Json::close(char bracket) {
    s_ += bracket;
    first_ = false;
    return *this;
}

Json &Json::key(std::string_view k) {
    sep();
    string(k);
    s_ += ':';
    first_ = true;  // the value follows without a comma
    return *this;
}

Json &Json::str(std::string_view v) {
    sep();
    string(v);
    return *this;
}

Json &Json::boolean(bool b) {
    sep();
    s_ += b ? "true" : "false";
    return *this;
}

Json &Json::null() {
    sep();
    s_ += "null";
    return *this;
}

Json &Json::number(double x, int digits) {
    char buf[64];
    const std::string_view text = format_number(x, digits, buf);
    if (!std::isfinite(x)) return str(text);
    sep();
    s_ += text;
    return *this;
}

Json &Json::integer(long n) {
    char buf[64];
    sep();
    s_ += format_integer(n, buf);
    return *this;
}

void Json::sep() {
    if (!first_) s_ += ',';
    first_ = false;
}

// Quotes and backslashes escaped, control bytes as \u00XX; everything else,
// UTF-8 included, as it is.
void Json::string(std::string_view v) {
    static const char hex[] = "0123456789abcdef";
    s_ += '"';
    for (const char c : v) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            (s_ += '\\') += c;
        } else if (u < 0x20) {
            (s_ += "\\u00") += hex[u >> 4];
            s_ += hex[u & 15];
        } else {
            s_ += c;
        }
    }
    s_ += '"';
}

}  // namespace zyr::app
