// zyr-ah: completes a moist-air state from any two of its properties, or
// evaluates one property function, for one state given on the command line
// or for a stream of lines on standard input.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#  include <io.h>
#  define isatty _isatty
#else
#  include <unistd.h>
#endif

#include "chart.h"
#include "zyr_ah.h"

namespace {

using Calc = int32_t(ZYR_AH_CALL *)(double, double, double, double *, double *, double *,
                                    double *, double *, double *, double *);
using Func = double (*)(double a, double b, double p);

struct Command {
    const char *name;
    const char *in[2];  // symbols of the inputs; in[1] is null for one-input functions
    Calc calc;          // a state calculator, or
    Func func;          // a function with one result
    bool uses_p;
    const char *fail_reason;  // what status 0 means, for the two calculators that can fail
};

const Command kCommands[] = {
    {"tshr", {"ts", "hr"}, zyr_tshr, nullptr, true, nullptr},
    {"tstr", {"ts", "tr"}, zyr_tstr, nullptr, true, nullptr},
    {"tsth", {"ts", "th"}, zyr_tsth, nullptr, true, nullptr},
    {"tsom", {"ts", "om"}, zyr_tsom, nullptr, true, nullptr},
    {"tsh", {"ts", "h"}, zyr_tsh, nullptr, true, "ts and h give a negative humidity ratio"},
    {"tsv", {"ts", "v"}, zyr_tsv, nullptr, true, "ts, v and p give no positive humidity ratio"},
    {"hrom", {"hr", "om"}, zyr_hrom, nullptr, true, nullptr},
    {"hrh", {"hr", "h"}, zyr_hrh, nullptr, true, nullptr},
    {"hrtr", {"hr", "tr"}, zyr_hrtr, nullptr, true, nullptr},
    {"hrth", {"hr", "th"}, zyr_hrth, nullptr, true, nullptr},
    {"omh", {"om", "h"}, zyr_omh, nullptr, true, nullptr},
    {"omth", {"om", "th"}, zyr_omth, nullptr, true, nullptr},
    {"htr", {"h", "tr"}, zyr_htr, nullptr, true, nullptr},
    {"hth", {"h", "th"}, zyr_hth, nullptr, true, nullptr},
    {"trth", {"tr", "th"}, zyr_trth, nullptr, true, nullptr},
    {"psat", {"t", nullptr}, nullptr, [](double t, double, double) { return zyr_psat(t); }, false, nullptr},
    {"tsat", {"pv", nullptr}, nullptr, [](double pv, double, double) { return zyr_tsat(pv); }, false, nullptr},
    {"humspe", {"pv", nullptr}, nullptr, [](double pv, double, double p) { return zyr_humspe(pv, p); }, true, nullptr},
    {"enthalp", {"ts", "om"}, nullptr, [](double ts, double om, double) { return zyr_enthalp(ts, om); }, false, nullptr},
};

struct Prop {
    const char *sym, *name, *unit;
};
const Prop kProps[7] = {
    {"ts", "dry-bulb temperature", "°C"}, {"th", "wet-bulb temperature", "°C"},
    {"tr", "dew-point temperature", "°C"}, {"hr", "relative humidity", "fraction"},
    {"om", "humidity ratio", "kg/kg"},     {"v", "specific volume", "m³/kg"},
    {"h", "specific enthalpy", "kJ/kg"},
};

enum class Format { text, csv, json };

int n_inputs(const Command &c) { return c.in[1] ? 2 : 1; }

const Command *find_command(std::string_view name) {
    for (const auto &c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Locale-independent, and reads nan and inf as the library prints them.
// Returns what is wrong, or null.
const char *parse_number(std::string_view s, double &x) {
    if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (ec == std::errc::result_out_of_range) return "is out of the range of a double";
    return ec == std::errc() && end == s.data() + s.size() ? nullptr : "is not a number";
}

// digits 0: the shortest text that reads back to the same double.
std::string_view format_number(double x, int digits, char (&buf)[64]) {
    if (std::isnan(x)) return "nan";  // the x87 default NaN has its sign bit set: no "-nan"
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    auto r = digits ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits)
                    : std::to_chars(buf, buf + sizeof buf, x);
    return {buf, static_cast<size_t>(r.ptr - buf)};
}

struct Result {
    bool ok = true;
    double x[7];  // the seven properties, or x[0] for a function
};

Result evaluate(const Command &c, const double in[2], double p) {
    Result r;
    if (c.func) {
        r.x[0] = c.func(in[0], in[1], p);
    } else {
        double *o = r.x;
        r.ok = c.calc(in[0], in[1], p, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]) != ZYR_AH_FAIL;
    }
    return r;
}

class Writer {
public:
    Writer(const Command &c, Format f, int digits, bool batch)
        : c_(c), f_(f), digits_(digits), batch_(batch) {}

    void header() {
        if (f_ != Format::csv) return;
        if (batch_) out_ += "line,";
        if (c_.func) {
            out_ += c_.name;
        } else {
            for (const auto &pr : kProps) (out_ += pr.sym) += ',';
            out_ += "status";
        }
        out_ += '\n';
    }

    void write(long line, const Result &r) {
        switch (f_) {
        case Format::text: text(r); break;
        case Format::csv: csv(line, r); break;
        case Format::json: json(line, r); break;
        }
        if (out_.size() >= 1 << 16) flush();
    }

    void flush() {
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        std::fflush(stdout);
        out_.clear();
    }

private:
    std::string_view num(double x) { return format_number(x, digits_, buf_); }
    std::string_view integer(long n) {
        return {buf_, static_cast<size_t>(std::to_chars(buf_, buf_ + sizeof buf_, n).ptr - buf_)};
    }

    void csv(long line, const Result &r) {
        if (batch_) (out_ += integer(line)) += ',';
        if (c_.func) {
            out_ += num(r.x[0]);
        } else {
            for (double x : r.x) {
                if (r.ok) out_ += num(x);
                out_ += ',';
            }
            out_ += r.ok ? "ok" : "fail";
        }
        out_ += '\n';
    }

    void json(long line, const Result &r) {
        auto field = [this](const char *key, std::string_view v, bool quote) {
            if (out_.back() != '{') out_ += ',';
            ((out_ += '"') += key) += "\":";
            quote = quote || !std::isdigit(static_cast<unsigned char>(v.back()));  // nan, inf
            if (quote) out_ += '"';
            out_ += v;
            if (quote) out_ += '"';
        };
        out_ += '{';
        if (batch_) field("line", integer(line), false);
        if (c_.func) {
            field(c_.name, num(r.x[0]), false);
        } else {
            field("status", r.ok ? "ok" : "fail", true);
            if (r.ok)
                for (int i = 0; i < 7; i++) field(kProps[i].sym, num(r.x[i]), false);
            else
                field("error", c_.fail_reason, true);
        }
        out_ += "}\n";
    }

    // One property a line, numbers aligned on their decimal point.
    void text(const Result &r) {
        if (c_.func) {
            (out_ += num(r.x[0])) += '\n';
            return;
        }
        std::string s[7];
        size_t lead[7], wl = 0, wt = 0;
        for (int i = 0; i < 7; i++) {
            s[i] = num(r.x[i]);
            lead[i] = std::min(s[i].find_first_of(".e"), s[i].size());
            wl = std::max(wl, lead[i]);
            wt = std::max(wt, s[i].size() - lead[i]);
        }
        char line[160];
        for (int i = 0; i < 7; i++) {
            std::snprintf(line, sizeof line, "%-2s  %-22s  %*s%s%*s  %s\n", kProps[i].sym,
                          kProps[i].name, int(wl - lead[i]), "", s[i].c_str(),
                          int(wt - (s[i].size() - lead[i])), "", kProps[i].unit);
            out_ += line;
        }
    }

    const Command &c_;
    Format f_;
    int digits_;
    bool batch_;
    std::string out_;
    char buf_[64];
};

std::string input_list(const Command &c, const char *sep) {
    std::string s = c.in[0];
    if (c.in[1]) (s += sep) += c.in[1];
    return s;
}

void fail_message(const Command &c, const std::string &where) {
    std::fprintf(stderr, "zyr-ah: %s%s: no state (status 0): %s\n", where.c_str(), c.name,
                 c.fail_reason);
}

// Splits on commas when there are any, otherwise on runs of blanks.
void split(std::string_view s, std::vector<std::string_view> &f) {
    auto trim = [](std::string_view t) {
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
        return t;
    };
    f.clear();
    if (s.find(',') != s.npos) {
        for (size_t at = 0;;) {
            size_t comma = s.find(',', at);
            f.push_back(trim(s.substr(at, comma - at)));
            if (comma == s.npos) break;
            at = comma + 1;
        }
        return;
    }
    for (size_t at = 0; at < s.size();) {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) at++;
        size_t end = at;
        while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) end++;
        if (end > at) f.push_back(s.substr(at, end - at));
        at = end;
    }
}

constexpr int kExitFailedState = 1, kExitUsage = 2;

// Lines "A,B[,P]" or "A B [P]"; blank lines and lines starting with # are ignored.
int run_batch(const Command &c, double p_default, Writer &w) {
    const int n = n_inputs(c), max_fields = n + (c.uses_p ? 1 : 0);
    const std::string form = input_list(c, ",") + (c.uses_p ? "[,p]" : "");
    bool skipped = false, failed = false;
    const bool interactive = isatty(0);  // someone typing: answer each line at once
    std::string line;
    std::vector<std::string_view> f;
    w.header();
    for (long no = 1; std::getline(std::cin, line); no++) {
        split(line, f);
        if (f.empty() || (f.size() == 1 && f[0].empty()) || f[0].substr(0, 1) == "#") continue;
        if (int(f.size()) > max_fields) {
            std::string_view x = f[max_fields];
            std::fprintf(stderr, "zyr-ah: line %ld, field %d: extra value '%.*s' (%s takes %s); line skipped\n",
                         no, max_fields + 1, int(x.size()), x.data(), c.name, form.c_str());
            skipped = true;
            continue;
        }
        double v[3] = {0, 0, p_default};
        bool ok = true;
        for (int i = 0; ok && i < max_fields; i++) {
            const char *sym = i < n ? c.in[i] : "p";
            double &x = v[i < n ? i : 2];
            if (i >= int(f.size()) || f[i].empty()) {
                if (i >= n) break;  // pressure left out: the default
                std::fprintf(stderr, "zyr-ah: line %ld, field %d: missing value for %s (%s takes %s); line skipped\n",
                             no, i + 1, sym, c.name, form.c_str());
                ok = false;
            } else if (const char *why = parse_number(f[i], x)) {
                std::fprintf(stderr, "zyr-ah: line %ld, field %d: %s %s: '%.*s'; line skipped\n",
                             no, i + 1, sym, why, int(f[i].size()), f[i].data());
                ok = false;
            }
        }
        if (!ok) {
            skipped = true;
            continue;
        }
        Result r = evaluate(c, v, v[2]);
        if (!r.ok) {
            failed = true;
            fail_message(c, "line " + std::to_string(no) + ": ");
        }
        w.write(no, r);
        if (interactive) w.flush();
    }
    w.flush();
    return skipped ? kExitUsage : failed ? kExitFailedState : 0;
}

std::string footer() {
    std::string s =
        "\nCommands (inputs in order; p is the total pressure, -p, default 101325 Pa):\n"
        "  state from a pair:";
    int col = 0;
    for (const auto &c : kCommands) {
        if (c.func) continue;
        if (col++ % 5 == 0) s += "\n   ";
        char item[32];
        std::snprintf(item, sizeof item, " %-5s %-7s", c.name, input_list(c, " ").c_str());
        s += item;
    }
    s += "\n  one value:\n"
         "    psat T        saturation vapour pressure (Pa) at T (°C)\n"
         "    tsat PV       saturation temperature (°C) at vapour pressure PV (Pa)\n"
         "    humspe PV     humidity ratio (kg/kg) from PV and p (Pa)\n"
         "    enthalp TS OM specific enthalpy (kJ/kg) from TS (°C) and humidity ratio OM\n"
         "  the psychrometric chart as SVG:\n"
         "    chart [options] > chart.svg   (zyr-ah chart --help)\n"
         "\nUnits: temperatures °C, hr a fraction (1 = saturation), om kg/kg dry air,\n"
         "v m³/kg dry air, h kJ/kg dry air, pressures Pa.\n"
         "\nOutput: a table for one state (6 significant digits), or with --csv a header\n"
         "and one row, with --json one object (status and the symbols as keys).\n"
         "CSV and JSON print the shortest digits that read back to the same double.\n"
         "--digits N sets N significant digits everywhere (17 shows every bit).\n"
         "NaN and infinities print as nan, inf, -inf (JSON: as strings).\n"
         "\nBatch: with '-' or no values, reads lines 'A,B[,P]' or 'A B [P]' from standard\n"
         "input (blank lines and lines starting with # are ignored) and writes one CSV\n"
         "row (default) or JSON line per state as it goes, each with its line number.\n"
         "A bad line is reported on stderr and skipped; the rest goes on.\n"
         "\nExit status: 0 all done; 1 a state could not be completed (tsv, tsh return\n"
         "status 0: reported on stderr, no numbers); 2 bad arguments or, in batch\n"
         "mode, a skipped line.\n"
         "Values that start with '-' and a non-digit (-inf, -.5) need '--' before them.\n"
         "\nExamples:\n"
         "  zyr-ah tshr 20 0.5                 20 °C, 50 % at sea level\n"
         "  zyr-ah hrh 0.5 50 -p 90000 --json  50 %, 50 kJ/kg at 90 kPa\n"
         "  zyr-ah psat 25 --digits 17\n"
         "  printf '20,0.5\\n25,0.4,90000\\n' | zyr-ah tshr --csv\n"
         "  zyr-ah tsth - --json < pairs.txt > states.jsonl\n";
    return s;
}

}  // namespace

int main(int argc, char **argv) {
    std::ios::sync_with_stdio(false);
    if (argc > 1 && std::string_view(argv[1]) == "chart")
        return zyr_chart::chart_command(argc - 1, argv + 1, [](std::string_view pair) {
            const Command *c = find_command(pair);
            return c && c->calc ? zyr_chart::Pair{{c->in[0], c->in[1]}, c->calc} : zyr_chart::Pair{};
        });
    CLI::App app{"zyr-ah: moist-air (psychrometric) state from two properties"};
    app.name("zyr-ah");
    std::string name;
    std::vector<std::string> values;
    double p = 101325;
    int digits = -1;
    bool csv = false, json = false;
    app.add_option("command", name, "a pair (tshr, hrh, ...), psat, tsat, humspe, enthalp, or chart")->required();
    app.add_option("values", values, "the inputs, or '-' (or nothing) to read lines from stdin");
    auto *p_opt = app.add_option("-p,--pressure", p, "total pressure in Pa (default 101325)");
    app.add_option("--digits", digits, "significant digits, 1 to 17")->check(CLI::Range(1, 17));
    auto *csv_opt = app.add_flag("--csv", csv, "CSV with a header");
    app.add_flag("--json", json, "one JSON object per state")->excludes(csv_opt);
    app.set_version_flag("--version", "zyr-ah " ZYR_AH_VERSION);
    app.footer(footer());
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        std::fprintf(stderr, "zyr-ah: %s (try zyr-ah --help)\n", e.what());
        return kExitUsage;
    }

    const Command *c = find_command(name);
    if (!c) {
        std::fprintf(stderr, "zyr-ah: unknown command '%s'; one of:", name.c_str());
        for (const auto &k : kCommands) std::fprintf(stderr, " %s", k.name);
        std::fprintf(stderr, "\n");
        return kExitUsage;
    }
    if (!c->uses_p && p_opt->count()) {
        std::fprintf(stderr, "zyr-ah: %s does not use a pressure; drop -p\n", c->name);
        return kExitUsage;
    }

    const bool batch = values.empty() || (values.size() == 1 && values[0] == "-");
    const Format fmt = json ? Format::json : csv || batch ? Format::csv : Format::text;
    if (digits < 0) digits = fmt == Format::text ? 6 : 0;
    Writer w(*c, fmt, digits, batch);
    if (batch) return run_batch(*c, p, w);

    const int n = n_inputs(*c);
    double in[2] = {0, 0};
    for (int i = 0; i < int(values.size()); i++) {
        if (i >= n) {
            std::fprintf(stderr, "zyr-ah: argument %d: extra value '%s' (%s takes %s)\n", i + 1,
                         values[i].c_str(), c->name, input_list(*c, " ").c_str());
            return kExitUsage;
        }
        if (const char *why = parse_number(values[i], in[i])) {
            std::fprintf(stderr, "zyr-ah: argument %d: %s %s: '%s'\n", i + 1, c->in[i], why,
                         values[i].c_str());
            return kExitUsage;
        }
    }
    if (int(values.size()) < n) {
        std::fprintf(stderr, "zyr-ah: argument %d: missing value for %s (%s takes %s)\n",
                     int(values.size()) + 1, c->in[values.size()], c->name, input_list(*c, " ").c_str());
        return kExitUsage;
    }
    Result r = evaluate(*c, in, p);
    if (!r.ok) fail_message(*c, "");
    if (r.ok || fmt != Format::text) {  // a failed state is a row or object without numbers
        w.header();
        w.write(0, r);
        w.flush();
    }
    return r.ok ? 0 : kExitFailedState;
}
