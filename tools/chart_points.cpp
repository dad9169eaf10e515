// The states and processes of `zyr-ah chart --points FILE`: CSV rows
//
//   pair,a,b[,label[,process]]
//
// with a and b in the chart's units.  process (line or arrow) links the
// state of the row before to this one.  Blank lines and lines starting with
// # are skipped; a first row whose first field is "pair" is a header.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart.h"

namespace zyr_chart {
namespace {

using zyr_units::Kind;

constexpr int kExitFailedState = 1, kExitUsage = 2;

Kind kind_of(std::string_view sym) {
    if (sym == "hr") return Kind::fraction;
    if (sym == "om") return Kind::humidity_ratio;
    if (sym == "v") return Kind::volume;
    if (sym == "h") return Kind::enthalpy;
    return Kind::temperature;  // ts, th, tr
}

// Splits a row on commas.  A field in double quotes may hold commas, with ""
// for a quote inside it; unquoted fields lose their surrounding blanks.
// False: a quote left open.
bool split_row(std::string_view s, std::vector<std::string> &f) {
    f.clear();
    size_t i = 0;
    for (;;) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
        std::string field;
        if (i < s.size() && s[i] == '"') {
            for (i++;; i++) {
                if (i >= s.size()) return false;
                if (s[i] == '"') {
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        field += '"';
                        i++;
                    } else {
                        break;
                    }
                } else {
                    field += s[i];
                }
            }
            i++;
            while (i < s.size() && s[i] != ',') i++;  // blanks after the closing quote
        } else {
            const size_t end = std::min(s.find(',', i), s.size());
            field = s.substr(i, end - i);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
            i = end;
        }
        f.push_back(std::move(field));
        if (i >= s.size()) return true;
        i++;  // the comma
    }
}

// A label as text an XML document may hold: control characters and bytes
// that are not UTF-8 become U+FFFD.
std::string clean_label(std::string_view s) {
    static const unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // shortest form of each length
    std::string r;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n && i + n <= s.size();
        unsigned cp = n == 1 ? c : n == 2 ? c & 31u : n == 3 ? c & 15u : c & 7u;
        for (size_t k = 1; ok && k < n; k++) {
            const unsigned char d = s[i + k];
            ok = (d >> 6) == 2;
            cp = cp << 6 | (d & 63u);
        }
        ok = ok && cp >= kLeast[n] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff) &&
             (cp >= 0x20 || cp == '\t') && !(cp >= 0x7f && cp < 0xa0);
        if (ok) {
            r.append(s.substr(i, n));
            i += n;
        } else {
            r += "\ufffd";
            i++;
        }
    }
    return r;
}

// The whole file; false with errno set when it cannot be read.
bool slurp(const std::string &path, std::string &text) {
    FILE *f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[1 << 14];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool ok = !std::ferror(f);
    const int err = errno;
    if (f != stdin) std::fclose(f);
    errno = err;
    return ok;
}

}  // namespace

std::string shown(std::string_view s) {
    std::string r;
    for (unsigned char c : s.substr(0, 40)) {
        if (c < 0x20 || c == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            r += esc;
        } else {
            r += char(c);
        }
    }
    return s.size() > 40 ? r + "..." : r;
}

const char *read_number(std::string_view s, double &x) {
    if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (ec == std::errc::result_out_of_range) return "is out of the range of a double";
    return ec == std::errc() && end == s.data() + s.size() ? nullptr : "is not a number";
}

int read_points(const std::string &path, const Options &o, FindPair find, std::vector<State> &states) {
    const std::string name = path == "-" ? "standard input" : path;
    std::string text;
    if (!slurp(path, text)) {
        std::fprintf(stderr, "zyr-ah: chart: cannot read the points file %s: %s\n", shown(name).c_str(),
                     std::strerror(errno));
        return kExitUsage;
    }
    if (text.compare(0, 3, "\xef\xbb\xbf") == 0) text.erase(0, 3);  // a spreadsheet's UTF-8 mark

    bool bad = false, failed = false, first_row = true;
    std::vector<std::string> f;
    long no = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string_view row(text.data() + at, end - at);
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        no++;
        auto complain = [&](const std::string &what) {
            std::fprintf(stderr, "zyr-ah: %s:%ld: %s\n", shown(name).c_str(), no, what.c_str());
            bad = true;
        };
        const size_t lead = row.find_first_not_of(" \t");
        if (lead == row.npos || row[lead] == '#') continue;
        if (!split_row(row, f)) {
            complain("a quoted field has no closing quote");
            continue;
        }
        if (first_row) {
            first_row = false;
            if (f[0] == "pair") continue;
        }
        if (f.size() < 3 || f.size() > 5) {
            complain("expected pair,a,b[,label[,process]], found " + std::to_string(f.size()) + " fields");
            continue;
        }
        const Pair pair = find(f[0]);
        if (!pair.calc) {
            complain("'" + shown(f[0]) + "' is not a pair of properties (tshr, tsth, hrh, ...)");
            continue;
        }
        double in[2];
        int i = 0;
        for (; i < 2; i++) {
            if (const char *why = read_number(f[i + 1], in[i])) {
                complain("field " + std::to_string(i + 2) + ": " + pair.in[i] + " " + why + ": '" +
                         shown(f[i + 1]) + "'");
                break;
            }
            in[i] = zyr_units::to_si(kind_of(pair.in[i]), in[i], o.units);
        }
        if (i < 2) continue;
        State s;
        s.line = no;
        s.label = f.size() > 3 ? clean_label(f[3]) : "";
        const std::string process = f.size() > 4 ? f[4] : "";
        if (process.empty() || process == "-") {
            s.link = Link::none;
        } else if (process == "line" || process == "arrow") {
            s.link = process == "line" ? Link::line : Link::arrow;
            if (states.empty()) {
                complain("the process '" + process + "' has no state before it to start from");
                continue;
            }
        } else {
            complain("field 5: process '" + shown(process) + "' is not line, arrow or empty");
            continue;
        }
        double *x = s.x;
        if (pair.calc(in[0], in[1], o.p, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], &x[6]) == ZYR_AH_FAIL) {
            std::fprintf(stderr, "zyr-ah: %s:%ld: %s: no state (status 0)\n", shown(name).c_str(), no,
                         f[0].c_str());
            failed = true;
            continue;
        }
        states.push_back(std::move(s));
    }
    return bad ? kExitUsage : failed ? kExitFailedState : 0;
}

}  // namespace zyr_chart
