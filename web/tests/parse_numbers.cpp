// The number parser and formatter on many texts, one line each: the
// text, what is wrong with it or the double's bits and 17 digits; then the
// standard atmosphere's pressure on a grid of altitudes.  Built natively and
// for WebAssembly, whose C++ library reads doubles and takes powers another
// way; the two outputs must be the same.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/numbers.h"
#include "app/units.h"

namespace {

void show(const std::string &text) {
    double x;
    char buf[64];
    if (const char *why = zyr::app::parse_number(text, x)) {
        std::printf("[%s] %s\n", text.c_str(), why);
        return;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const std::string_view shown = zyr::app::format_number(x, 17, buf);
    std::printf("[%s] %016llx %.*s\n", text.c_str(), static_cast<unsigned long long>(bits), int(shown.size()),
                shown.data());
}

}  // namespace

int main() {
    // Every text of up to three characters from the characters that matter.
    const std::string chars = "0159.eE+-naifINF()x_ ";
    std::string t;
    for (char a : chars) {
        show(std::string(1, a));
        for (char b : chars) {
            show(std::string{a, b});
            for (char c : chars) show(std::string{a, b, c});
        }
    }
    // Longer texts: the words, the limits of the double, and random mixtures.
    for (const char *s : {"inf", "infinity", "-Infinity", "+inf", "nan", "NaN(1_a)", "nan()", "nan(-)", "nan(",
                          "infin", "1e400", "-1e400", "1e-400", "4e-320", "2.4703282292062328e-324",
                          "2.4703282292062327e-324", "1.7976931348623157e308", "1.7976931348623159e308",
                          "0e-999", "123456789012345678901234567890", "0.1", "-.5e-3", "1e0005", "0x1p3", "1,5"})
        show(s);
    std::uint64_t seed = 12345;
    const std::string digits = "0123456789.e-";
    for (int i = 0; i < 100000; i++) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::string s;
        for (int n = 4 + int(seed >> 60), k = 0; k < n; k++) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            s += digits[(seed >> 33) % digits.size()];
        }
        show(s);
    }
    // Numbers of up to 25 digits across the double's exponent range, where
    // both libraries must round alike.
    for (int i = 0; i < 100000; i++) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::string s = seed >> 63 ? "-" : "";
        const int n = 1 + int((seed >> 40) % 25), point = int((seed >> 20) % (n + 1));
        for (int k = 0; k < n; k++) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            if (k == point) s += '.';
            s += char('0' + (seed >> 33) % 10);
        }
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        show(s + "e" + std::to_string(int((seed >> 33) % 660) - 340));
    }
    // Every 0.1 m of the relation's range, where the C libraries' pow
    // functions disagree in the last bit.
    for (int i = 0; i <= 160000; i++) {
        const double z = zyr::units::kAltitudeMin + 0.1 * i, p = zyr::units::standard_pressure(z);
        std::uint64_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        std::printf("z %.1f %016llx\n", z, static_cast<unsigned long long>(bits));
    }
}
