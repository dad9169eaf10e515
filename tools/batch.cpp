#include "batch.h"

#include <algorithm>

#include "lines.h"
#include "messages.h"
#include "numbers.h"

namespace zyr_tool {

const char *read_field(std::string_view text, const Field &f, const zyr_units::Units &u, double &si) {
    double x;
    if (const char *why = parse_number(text, x)) return why;
    si = f.convert ? zyr_units::to_si(f.kind, x, u) : x;
    return nullptr;
}

bool read_argument(int position, std::string_view text, const Field &f, const zyr_units::Units &u, double &si) {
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
    const int n = static_cast<int>(form.size()), max = n + (takes_p ? 1 : 0);
    const Field pressure{"p", zyr_units::Kind::pressure};
    const std::string cmd(command);
    const auto skip = [&](long no, int field, const std::string &what) {
        message("line " + std::to_string(no) + ", field " + std::to_string(field) + ": " + what + "; line skipped");
    };
    int status = kExitOk;
    double values[Fields::kMaxFields];
    Fields f;
    Outcome o;
    LineReader lines(0, [&out] { out.flush(); });
    report.header();
    std::string_view line;
    for (long no = 1; lines.next(line); no++) {
        const size_t first = line.find_first_not_of(" \t\v\f");
        if (first != line.npos && line[first] == '#') continue;
        split(line, max, f);
        if (f.n == 0 && !f.extra_at) continue;
        bool ok = true;
        if (f.extra_at) {
            skip(no, f.extra_at, "extra value " + quote(f.extra) + " (" + cmd + " takes " + batch_form(form, takes_p) + ")");
            ok = false;
        }
        double p = s.p;
        for (int i = 0; ok && i < max; i++) {
            const Field &field = i < n ? form[i] : pressure;
            if (i >= f.n || f.f[i].empty()) {
                if (i >= n) break;  // pressure left out: the default
                skip(no, i + 1, "missing value for " + field.sym + " (" + cmd + " takes " + batch_form(form, takes_p) + ")");
                ok = false;
            } else if (const char *why = read_field(f.f[i], field, s.units, i < n ? values[i] : p)) {
                skip(no, i + 1, field.sym + " " + why + ": " + quote(f.f[i]));
                ok = false;
            }
        }
        if (!ok) {
            status = std::max(status, kExitUsage);
            continue;
        }
        evaluate(values, p, o);
        print_messages(no, cmd, o);
        report.write(no, o);
        if (o.status != Status::ok) status = std::max(status, kExitState);
    }
    return status;
}

}  // namespace zyr_tool
