#include "batch.h"

#include <algorithm>
#include <memory>

#include "app/numbers.h"
#include "lines.h"
#include "messages.h"

namespace zyr::cli {

const char *read_field(std::string_view text, const Field &f, const units::Units &u, double &si) {
    double x;
    if (const char *why = app::parse_number(text, x)) return why;
    si = f.convert ? units::to_si(f.kind, x, u) : x;
    return nullptr;
}

bool read_argument(int position, std::string_view text, const Field &f, const units::Units &u, double &si) {
    const char *why = read_field(text, f, u, si);
    if (why) message("argument " + std::to_string(position) + ": " + f.sym + " " + why + ": " + quote(text));
    return !why;
}

std::string batch_form(const std::vector<Field> &form, bool takes_p) {
    std::string s;
    for (const auto &f : form) (s += s.empty() ? "" : ",") += f.sym;
    if (takes_p) s += "[,p]";
    return s;
}

int run_batch(std::string_view command, const std::vector<Field> &form, bool takes_p, const Settings &s,
              Output &out, Report &report, const Evaluate &evaluate) {
    const EvaluateMany each = [&](size_t n, const double *values, const double *p, const double *z, app::Result *r) {
        for (size_t i = 0; i < n; i++) evaluate(values + i * Fields::kMaxFields, p[i], z[i], r[i]);
    };
    return run_batch(command, form, takes_p, s, out, report, each);
}

int run_batch(std::string_view command, const std::vector<Field> &form, bool takes_p, const Settings &s,
              Output &out, Report &report, const EvaluateMany &evaluate) {
    const int n = static_cast<int>(form.size()), max = n + (takes_p ? 1 : 0);
    const Field pressure{"p", units::Kind::pressure};
    const std::string cmd(command);
    int status = kExitOk;
    // The lines read but not yet answered: a skipped line keeps its message,
    // so that every message still comes in line order.
    constexpr size_t kWaiting = 1024;
    struct Waiting {
        long no;
        std::string skipped;  // empty: the line is evaluated
    };
    std::vector<Waiting> waiting;
    std::vector<double> values(kWaiting * Fields::kMaxFields), p(kWaiting), z(kWaiting);
    // Left uninitialised: each is written whole before it is read.
    const std::unique_ptr<app::Result[]> r(new app::Result[kWaiting]);
    size_t evaluated = 0;
    const auto answer = [&] {
        if (evaluated) evaluate(evaluated, values.data(), p.data(), z.data(), r.get());
        size_t j = 0;
        for (const Waiting &w : waiting) {
            if (!w.skipped.empty()) {
                message(w.skipped);
                continue;
            }
            const app::Result &a = r[j++];
            print_findings(w.no, cmd, a, s.units);
            report.write(w.no, a);
            if (!a.shown) status = std::max(status, kExitState);
        }
        waiting.clear();
        evaluated = 0;
    };
    Fields f;
    LineReader lines(0, [&] {
        answer();
        out.flush();
    });
    report.header();
    std::string_view line;
    for (long no = 1;; no++) {
        const LineReader::Next got = lines.next(line);
        if (got == LineReader::Next::end) break;
        std::string skipped;
        if (got == LineReader::Next::too_long) {
            skipped = "line " + std::to_string(no) + ": longer than " + LineReader::kMaxLineText + "; line skipped";
        } else {
            const size_t first = line.find_first_not_of(" \t\v\f");
            if (first != line.npos && line[first] == '#') continue;
            split(line, max, f);
            if (f.n == 0 && !f.extra_at) continue;
            const auto skip = [&](int field, const std::string &what) {
                skipped = "line " + std::to_string(no) + ", field " + std::to_string(field) + ": " + what +
                          "; line skipped";
            };
            if (f.extra_at)
                skip(f.extra_at,
                     "extra value " + quote(f.extra) + " (" + cmd + " takes " + batch_form(form, takes_p) + ")");
            double *v = &values[evaluated * Fields::kMaxFields];
            double &pi = p[evaluated];
            pi = s.p;
            z[evaluated] = s.altitude_of_p();
            for (int i = 0; skipped.empty() && i < max; i++) {
                const Field &field = i < n ? form[i] : pressure;
                if (i >= f.n || f.f[i].empty()) {
                    if (i >= n) break;  // pressure left out: the default
                    skip(i + 1, "missing value for " + field.sym + " (" + cmd + " takes " +
                                    batch_form(form, takes_p) + ")");
                } else if (const char *why = read_field(f.f[i], field, s.units, i < n ? v[i] : pi)) {
                    skip(i + 1, field.sym + " " + why + ": " + quote(f.f[i]));
                } else if (i >= n) {
                    z[evaluated] = app::kNaN;  // the line's own pressure
                }
            }
        }
        if (!skipped.empty()) status = std::max(status, kExitUsage);
        else evaluated++;
        waiting.push_back({no, std::move(skipped)});
        if (evaluated == kWaiting || waiting.size() == 4 * kWaiting) answer();
    }
    answer();
    return status;
}

}  // namespace zyr::cli
