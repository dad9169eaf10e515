#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#ifndef _WIN32
#  include <poll.h>
#endif

#include "app/numbers.h"
#include "jobs.h"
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

namespace {

// Whether a read of fd would return at once: input is waiting, or its end.
bool input_waiting(int fd) {
#ifdef _WIN32
    (void)fd;
    return false;
#else
    pollfd p{fd, POLLIN, 0};
    int n;
    while ((n = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return n > 0;
#endif
}

// Answers blocks of a command's lines; one a thread (its working space).
class Answerer {
public:
    Answerer(std::string_view command, const std::vector<Field> &form, bool takes_p, const Settings &s,
             const Report &report, const EvaluateMany &evaluate)
        : cmd_(command), form_(form), takes_p_(takes_p), s_(s), report_(report), evaluate_(evaluate),
          usage_(" (" + cmd_ + " takes " + batch_form(form, takes_p) + ")"),
          values_(Block::kLines * Fields::kMaxFields), p_(Block::kLines), z_(Block::kLines),
          // Left uninitialised: each is written whole before it is read.
          r_(new app::Result[kStates]) {}

    void operator()(Block &b) {
        // First every line's numbers, or why it is skipped; then the
        // answers in line order, the states kStates at a time.
        const size_t lines = b.size();
        slot_.resize(lines);
        skips_.clear();
        skip_end_.clear();
        size_t evaluated = 0;
        for (size_t k = 0; k < lines; k++) {
            const long no = b.first + static_cast<long>(k);
            if (b.lines[k].too_long) {
                skip(no, ": longer than " + std::string(LineReader::kMaxLineText));
                slot_[k] = kSkipped;
            } else if ((slot_[k] = read(no, b.line(k), evaluated)) >= 0) {
                evaluated++;
            }
        }
        size_t skipped = 0, from = 0, to = 0;  // the states in r_
        for (size_t k = 0; k < lines; k++) {
            const long no = b.first + static_cast<long>(k);
            if (slot_[k] == kSkipped) {
                const size_t begin = skipped ? skip_end_[skipped - 1] : 0;
                b.err.append(skips_, begin, skip_end_[skipped++] - begin);
                b.status = std::max(b.status, kExitUsage);
            } else if (slot_[k] >= 0) {
                const size_t j = static_cast<size_t>(slot_[k]);
                if (j == to) {
                    from = j, to = std::min(evaluated, j + kStates);
                    evaluate_(to - from, &values_[from * Fields::kMaxFields], &p_[from], &z_[from], r_.get());
                }
                const app::Result &a = r_[j - from];
                add_findings(b.err, no, cmd_, a, s_.units);
                report_.add(b.out, no, a);
                if (!a.shown) b.status = std::max(b.status, kExitState);
            }
            b.mark();
        }
    }

private:
    static constexpr long kSkipped = -1, kNothing = -2;
    // States evaluated together: enough for the library's batch path, and
    // their results (1 KiB each, with room for every finding) stay small.
    static constexpr size_t kStates = 128;

    void skip(long no, const std::string &why) {
        add_message(skips_, "line " + std::to_string(no) + why + "; line skipped");
        skip_end_.push_back(skips_.size());
    }

    // Line no's numbers into state at: at, or kSkipped (its message kept),
    // or kNothing (blank, a comment).
    long read(long no, std::string_view line, size_t at) {
        const size_t first = line.find_first_not_of(" \t\v\f");
        if (first != line.npos && line[first] == '#') return kNothing;
        const int n = static_cast<int>(form_.size()), max = n + (takes_p_ ? 1 : 0);
        split(line, max, f_);
        if (f_.n == 0 && !f_.extra_at) return kNothing;
        const auto skip_field = [&](int field, const std::string &what) {
            skip(no, ", field " + std::to_string(field) + ": " + what);
            return kSkipped;
        };
        if (f_.extra_at) return skip_field(f_.extra_at, "extra value " + quote(f_.extra) + usage_);
        double *v = &values_[at * Fields::kMaxFields];
        double &pi = p_[at];
        pi = s_.p;
        z_[at] = s_.altitude_of_p();
        for (int i = 0; i < max; i++) {
            const Field &field = i < n ? form_[i] : kPressure;
            if (i >= f_.n || f_.f[i].empty()) {
                if (i >= n) break;  // pressure left out: the default
                return skip_field(i + 1, "missing value for " + field.sym + usage_);
            }
            if (const char *why = read_field(f_.f[i], field, s_.units, i < n ? v[i] : pi))
                return skip_field(i + 1, field.sym + " " + why + ": " + quote(f_.f[i]));
            if (i >= n) z_[at] = app::kNaN;  // the line's own pressure
        }
        return static_cast<long>(at);
    }

    inline static const Field kPressure{"p", units::Kind::pressure};
    const std::string cmd_;
    const std::vector<Field> &form_;
    const bool takes_p_;
    const Settings &s_;
    Report report_;
    const EvaluateMany &evaluate_;
    const std::string usage_;
    Fields f_;
    std::vector<double> values_, p_, z_;
    std::unique_ptr<app::Result[]> r_;
    std::vector<long> slot_;  // per line: its state's index, kSkipped or kNothing
    std::string skips_;        // the skipped lines' messages, in order
    std::vector<size_t> skip_end_;
};

}  // namespace

int run_batch(std::string_view command, const std::vector<Field> &form, bool takes_p, const Settings &s,
              Output &out, Report &report, const EvaluateMany &evaluate) {
    Jobs jobs(s.jobs > 0 ? s.jobs : processors(), [&]() -> Answer {
        return [a = std::make_shared<Answerer>(command, form, takes_p, s, report, evaluate)](Block &b) { (*a)(b); };
    }, out);
    // Before a read that would wait, everything read so far is answered and
    // goes out: a co-process gets each answer at once.
    LineReader lines(0, [&] {
        if (input_waiting(0)) return;
        jobs.finish();
        out.flush();
    });
    report.header();
    std::string_view line;
    for (long no = 1;; no++) {
        const LineReader::Next got = lines.next(line);
        if (got == LineReader::Next::end) break;
        const bool too_long = got == LineReader::Next::too_long;
        jobs.add(no, too_long ? std::string_view() : line, too_long);
        // Said at once: the rest of such a line may take long to read, or never end.
        if (too_long) jobs.finish();
    }
    jobs.finish();
    return jobs.status();
}

}  // namespace zyr::cli
