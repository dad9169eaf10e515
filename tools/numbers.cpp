#include "numbers.h"

#include <charconv>
#include <cmath>

namespace zyr_tool {

const char *parse_number(std::string_view s, double &x) {
    // from_chars takes no '+'; one in front of a number (not of a sign) is fine.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (ec == std::errc::result_out_of_range) return "is out of the range of a double";
    return ec == std::errc() && end == s.data() + s.size() ? nullptr : "is not a number";
}

std::string_view format_number(double x, int digits, char (&buf)[64]) {
    if (std::isnan(x)) return "nan";  // the x87 default NaN has its sign bit set: no "-nan"
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    auto r = digits ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits)
                    : std::to_chars(buf, buf + sizeof buf, x);
    return {buf, static_cast<size_t>(r.ptr - buf)};
}

}  // namespace zyr_tool
