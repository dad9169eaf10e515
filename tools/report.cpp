#include "report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "messages.h"
#include "numbers.h"

namespace zyr_tool {

using zyr_units::Kind;

namespace {
const char *status_name(Status s) {
    return s == Status::ok ? "ok" : s == Status::fail ? "fail" : "out-of-range";
}
}  // namespace

void print_messages(long line, std::string_view command, const Outcome &o) {
    if (o.error.empty() && o.range.empty() && o.domain.empty()) return;
    std::string head = line ? "line " + std::to_string(line) + ": " : "";
    (head += command) += ": ";
    if (!o.error.empty()) message(head + o.error);
    for (const auto &w : o.domain) message(head + "warning: " + w);
    for (const auto &r : o.range) message(head + "out of range: " + r);
}

std::string value_text(Kind kind, double si, const zyr_units::Units &u) {
    char buf[64];
    std::string s(format_number(zyr_units::from_si(kind, si, u), 8, buf));
    if (kind != Kind::fraction) (s += ' ') += zyr_units::unit_name(kind, u);
    return s;
}

std::string describe(const char *sym, Kind kind, double si, const zyr_units::Units &u) {
    return std::string(sym) + " = " + value_text(kind, si, u);
}

Report::Report(Output &out, const Settings &s, std::vector<Column> columns, bool state, bool batch)
    : out_(out), s_(s), cols_(std::move(columns)), state_(state), batch_(batch) {}

std::string_view Report::num(double x) { return format_number(x, s_.digits, buf_); }

void Report::header() {
    if (s_.format != Format::csv) return;
    line_.clear();
    if (batch_) line_ += "line,";
    for (size_t i = 0; i < cols_.size(); i++) {
        if (i) line_ += ',';
        line_ += cols_[i].sym;
    }
    if (state_) line_ += ",status";
    line_ += '\n';
    out_.put(line_);
}

void Report::write(long line, const Outcome &o) {
    line_.clear();
    switch (s_.format) {
    case Format::text: table(o); break;
    case Format::csv: csv(line, o); break;
    case Format::json: json(line, o); break;
    }
    out_.put(line_);
    out_.end_answer();
}

void Report::csv(long line, const Outcome &o) {
    if (batch_) {
        (line_ += format_integer(line, buf_)) += ',';
    }
    for (size_t i = 0; i < cols_.size(); i++) {
        if (i) line_ += ',';
        if (o.status != Status::fail) line_ += num(zyr_units::from_si(cols_[i].kind, o.x[i], s_.units));
    }
    if (state_) (line_ += ',') += status_name(o.status);
    line_ += '\n';
}

void Report::json(long line, const Outcome &o) {
    const auto key = [this](const char *k) {
        if (line_.size() > 1) line_ += ',';
        ((line_ += '"') += k) += "\":";
    };
    const auto string = [this](std::string_view v) {
        line_ += '"';
        for (char c : v) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                (line_ += '\\') += c;
            } else if (u < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", u);
                line_ += esc;
            } else {
                line_ += c;
            }
        }
        line_ += '"';
    };
    line_ += '{';
    if (batch_) {
        key("line");
        line_ += format_integer(line, buf_);
    }
    if (state_) key("status"), string(status_name(o.status));
    if (o.status != Status::fail) {
        for (size_t i = 0; i < cols_.size(); i++) {
            key(cols_[i].sym);
            std::string_view v = num(zyr_units::from_si(cols_[i].kind, o.x[i], s_.units));
            if (std::isdigit(static_cast<unsigned char>(v.back()))) line_ += v;
            else string(v);  // nan, inf: JSON has no such numbers
        }
    }
    if (!o.error.empty()) key("error"), string(o.error);
    if (!o.range.empty() || !o.domain.empty()) {
        std::string w;
        for (const auto &r : o.range) (w += w.empty() ? "" : "; ") += "out of range: " + r;
        for (const auto &d : o.domain) (w += w.empty() ? "" : "; ") += d;
        key("warning"), string(w);
    }
    line_ += "}\n";
}

// One property a line, numbers aligned on their decimal point; a failed state
// shows nothing (its message is on standard error).
void Report::table(const Outcome &o) {
    if (o.status == Status::fail) return;
    if (!state_) {
        (line_ += num(zyr_units::from_si(cols_[0].kind, o.x[0], s_.units))) += '\n';
        return;
    }
    const size_t n = cols_.size();
    std::vector<std::string> s(n);
    std::vector<size_t> lead(n);
    size_t wl = 0, wt = 0, ws = 2;
    for (size_t i = 0; i < n; i++) {
        s[i] = num(zyr_units::from_si(cols_[i].kind, o.x[i], s_.units));
        lead[i] = std::min(s[i].find_first_of(".e"), s[i].size());
        wl = std::max(wl, lead[i]);
        wt = std::max(wt, s[i].size() - lead[i]);
        ws = std::max(ws, std::char_traits<char>::length(cols_[i].sym));
    }
    char row[200];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(row, sizeof row, "%-*s  %-22s  %*s%s%*s  %s\n", int(ws), cols_[i].sym,
                      cols_[i].name, int(wl - lead[i]), "", s[i].c_str(),
                      int(wt - (s[i].size() - lead[i])), "", zyr_units::unit_name(cols_[i].kind, s_.units));
        line_ += row;
    }
}

}  // namespace zyr_tool
