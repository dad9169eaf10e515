/*
 * Turns an app::Result into one answer's text in the format Settings chose, and turns its
 * verdict's findings into lines for standard error. Report reuses its scratch buffers (line_,
 * buf_, row_) to build each line, hands the line to Output::put, and write then ends the answer so
 * that a terminal shows it at once. num formats into buf_, so each view it returns holds only
 * until the next call. Values arrive in SI and are converted to the chosen units only when
 * printed.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/json.h"
#include "app/numbers.h"
#include "app/wording.h"
#include "messages.h"

namespace zyr::cli {

Column column_of(int quantity) {
    const app::Quantity &q = *app::quantity(quantity);
    return {q.sym, q.name, q.kind};
}

std::vector<Column> state_columns(bool more) {
    std::vector<Column> c;
    // These are the first seven of kStateColumns, or the first ZYR_APP_VALUES of them with more.
    for (int i = 0; i < (more ? ZYR_APP_VALUES : 7); i++) c.push_back(column_of(app::kStateColumns[i]));
    return c;
}

void add_findings(std::string &to, long line, std::string_view command, const app::Result &r,
                  const units::Units &u) {
    const app::Verdict &v = r.verdict;
    if (v.count == 0) return;
    std::string head = line ? "line " + std::to_string(line) + ": " : "";
    (head += command) += ": ";
    for (int i = 0; i < v.count; i++)
        add_message(to, head + app::kind_name(app::kind_of(v.finding[i].code)) + ": " + app::word(v, i, u));
    // The verdict stores count findings of total; the rest are summed up, so a total of 5 with
    // count 3 gives "2 more findings".
    if (v.total > v.count) add_message(to, head + std::to_string(v.total - v.count) + " more findings");
}

void print_findings(long line, std::string_view command, const app::Result &r, const units::Units &u) {
    std::string text;
    add_findings(text, line, command, r, u);
    write_messages(text);
}

Report::Report(Output &out, const Settings &s, std::vector<Column> columns, bool state, bool batch)
    : out_(out), s_(s), cols_(std::move(columns)), state_(state), batch_(batch) {}

std::string_view Report::num(double x) { return app::format_number(x, s_.digits, buf_); }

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

void Report::write(long line, const app::Result &r) {
    line_.clear();
    add(line_, line, r);
    out_.put(line_);
    out_.end_answer();
}

void Report::add(std::string &to, long line, const app::Result &r) {
    switch (s_.format) {
    case Format::text: table(to, r); break;
    case Format::csv: csv(to, line, r); break;
    case Format::json: json(to, line, r); break;
    }
}

// The row is put together in row_ and added to to at once: a batch writes
// a million of them.
void Report::csv(std::string &to, long line, const app::Result &r) {
    char *at = row_;
    const auto put = [&](std::string_view s) {
        std::memcpy(at, s.data(), s.size());
        at += s.size();
    };
    if (batch_) put(app::format_integer(line, buf_)), *at++ = ',';
    for (size_t i = 0; i < cols_.size(); i++) {
        if (i) *at++ = ',';
        // A state without numbers leaves each field empty, but the commas are still written so
        // that the row keeps the header's column count.
        if (r.shown) put(num(units::from_si(cols_[i].kind, r.x[i], s_.units)));
    }
    // The status comes last, matching the header's ",status".
    if (state_) *at++ = ',', put(app::kind_name(r.verdict.kind));
    *at++ = '\n';
    // The whole row goes to the string in one append; num's views are copied into row_ before buf_
    // is reused.
    to.append(row_, static_cast<size_t>(at - row_));
}

void Report::json(std::string &to, long line, const app::Result &r) {
    app::Json j(to);
    j.open('{');
    if (batch_) j.key("line").integer(line);
    if (state_) j.key("status").str(app::kind_name(r.verdict.kind));
    // Numbers are keyed by symbol only when shown, but line and status are always present. The
    // findings array appears only when there are findings.
    if (r.shown)
        for (size_t i = 0; i < cols_.size(); i++)
            j.key(cols_[i].sym).number(units::from_si(cols_[i].kind, r.x[i], s_.units), s_.digits);
    if (r.verdict.count) {
        j.key("findings").open('[');
        for (int i = 0; i < r.verdict.count; i++) app::finding_json(j, r.verdict, i, s_.units, s_.digits);
        j.close(']');
    }
    j.close('}');
    to += '\n';
}

// One property a line, numbers aligned on their decimal point; a state
// without numbers shows nothing (its findings are on standard error).
void Report::table(std::string &to, const app::Result &r) {
    if (!r.shown) return;
    if (!state_) {
        (to += num(units::from_si(cols_[0].kind, r.x[0], s_.units))) += '\n';
        return;
    }
    const size_t n = cols_.size();
    std::vector<std::string> s(n);
    std::vector<size_t> lead(n);
    size_t wl = 0, wt = 0, ws = 2;
    for (size_t i = 0; i < n; i++) {
        const Column &c = cols_[i];
        s[i] = num(units::from_si(c.kind, r.x[i], s_.units));
        // lead is the number of characters before the decimal point or exponent, or the whole
        // length when there is neither: "101325" gives 6, "0.5" gives 1, "1.2e-05" gives 1.
        lead[i] = std::min(s[i].find_first_of(".e"), s[i].size());
        wl = std::max(wl, lead[i]);
        wt = std::max(wt, s[i].size() - lead[i]);
        // The symbol column is at least 2 wide.
        ws = std::max(ws, std::char_traits<char>::length(c.sym));
    }
    char row[200];
    for (size_t i = 0; i < n; i++) {
        const Column &c = cols_[i];
        // The number is padded left by wl - lead and right by the remaining tail width, which
        // lines up the points. For "20" and "0.0073", wl = 2 and wt = 5: "20" gets 0 and 5 spaces,
        // and "0.0073" gets 1 and 0. snprintf cuts a row at 199 characters.
        std::snprintf(row, sizeof row, "%-*s  %-22s  %*s%s%*s  %s\n", int(ws), c.sym, c.name, int(wl - lead[i]), "",
                      s[i].c_str(), int(wt - (s[i].size() - lead[i])), "", units::unit_name(c.kind, s_.units));
        to += row;
    }
}

}  // namespace zyr::cli
