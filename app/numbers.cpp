#include "app/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zyr::app {

namespace {

#ifndef __cpp_lib_to_chars
// A C++ library without from_chars for double (libc++ before 17, as in the
// WebAssembly build): the grammar of from_chars checked here, the value from
// strtod (the "C" locale is the only one there).  As from_chars has it, a
// number whose longest well-formed beginning overflows, or has non-zero
// digits that round to zero, is out of range, whatever follows it.
bool lower_equal(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) return false;
    for (size_t i = 0; i < s.size(); i++)
        if ((s[i] | 0x20) != word[i]) return false;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char *from_text(std::string_view s, double &x) {
    const size_t sign = !s.empty() && s[0] == '-';
    std::string_view body = s.substr(sign);
    const auto value = [&](std::string_view text) { x = std::strtod(std::string(text).c_str(), nullptr); };
    if (lower_equal(body, "inf") || lower_equal(body, "infinity") || lower_equal(body, "nan")) {
        value(s);
        return nullptr;
    }
    if (body.size() > 4 && lower_equal(body.substr(0, 4), "nan(") && body.back() == ')') {
        for (char c : body.substr(4, body.size() - 5))
            if (!(is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_')) return kNotANumber;
        value(s.substr(0, sign + 3));
        return nullptr;
    }
    size_t i = 0, digits = 0;
    bool nonzero = false;
    for (bool point = false; i < body.size(); i++) {
        if (is_digit(body[i])) {
            digits++, nonzero = nonzero || body[i] != '0';
        } else if (body[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return kNotANumber;
    if (i < body.size() && (body[i] | 0x20) == 'e') {
        size_t j = i + 1 + (i + 1 < body.size() && (body[i + 1] == '+' || body[i + 1] == '-'));
        const size_t first = j;
        while (j < body.size() && is_digit(body[j])) j++;
        if (j > first) i = j;
    }
    value(s.substr(0, sign + i));
    if (std::isinf(x) || (x == 0 && nonzero)) return kBeyondDouble;
    return sign + i == s.size() ? nullptr : kNotANumber;
}
#endif

}  // namespace

const char *parse_number(std::string_view s, double &x) {
    // from_chars takes no '+'; one in front of a number (not of a sign) is fine.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
#ifdef __cpp_lib_to_chars
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (ec == std::errc::result_out_of_range) return kBeyondDouble;
    return ec == std::errc() && end == s.data() + s.size() ? nullptr : kNotANumber;
#else
    return from_text(s, x);
#endif
}

namespace {

[[noreturn]] void cannot_write(double x, const char *how) {
    char what[160];
    std::snprintf(what, sizeof what, "the number %.17g cannot be written %s", x, how);
#ifdef __cpp_exceptions
    throw NumberTextError(what);
#else
    std::fprintf(stderr, "zyr_ah: %s\n", what);
    std::abort();
#endif
}

// The text of a conversion into buf, or the error: on failure to_chars
// leaves buf's contents unspecified, so not a byte of them may be used.
std::string_view checked(std::to_chars_result r, char (&buf)[64], double x, const char *how) {
    if (r.ec != std::errc()) cannot_write(x, how);
    return {buf, static_cast<size_t>(r.ptr - buf)};
}

}  // namespace

std::string_view format_number(double x, int digits, char (&buf)[64]) {
    if (std::isnan(x)) return "nan";  // the x87 default NaN has its sign bit set: no "-nan"
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (digits < 0 || digits > 17) cannot_write(x, "with other than 1 to 17 significant digits");
    return checked(digits ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits)
                          : std::to_chars(buf, buf + sizeof buf, x),
                   buf, x, "in 64 characters");
}

std::string_view format_fixed(double x, int decimals, char (&buf)[64]) {
    if (!std::isfinite(x)) cannot_write(x, "in fixed notation");
    if (decimals < 0) cannot_write(x, "with a negative number of decimals");
    return checked(std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals), buf, x,
                   "in fixed notation in 64 characters");
}

std::string_view format_integer(long n, char (&buf)[64]) {
    return checked(std::to_chars(buf, buf + sizeof buf, n), buf, double(n), "in 64 characters");
}

}  // namespace zyr::app
