// The printers: one answer (a state, or a function's value) as a table, CSV
// or JSON, in the units the command line chose, and its verdict's findings
// on standard error.
#ifndef ZYR_AH_CLI_REPORT_H
#define ZYR_AH_CLI_REPORT_H

#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "output.h"
#include "settings.h"

namespace zyr::cli {

// The findings of r's verdict on standard error, one message each:
// "zyr-ah: line <line>: <command>: <kind>: <text>" (no line when it is 0).
void print_findings(long line, std::string_view command, const app::Result &r, const units::Units &u);
// The same messages added to to.
void add_findings(std::string &to, long line, std::string_view command, const app::Result &r,
                  const units::Units &u);

// A column of an answer: a quantity (app/pairs.h), or a function's value
// under the function's name.
struct Column {
    const char *sym, *name;
    units::Kind kind;
};
Column column_of(int quantity);
// The columns of a state, and with more the five of --more.
std::vector<Column> state_columns(bool more);

class Report {
public:
    // columns: what is shown, in the order of r.x.  A state has a status
    // (CSV column, JSON key) and findings; a function's value has not.  A
    // batch numbers its answers by input line.
    Report(Output &out, const Settings &s, std::vector<Column> columns, bool state, bool batch);

    void header();  // CSV only
    // r's numbers (x[0..] in the columns' order, SI) where shown.
    void write(long line, const app::Result &r);
    // The same text added to to (nothing for a table without numbers).
    void add(std::string &to, long line, const app::Result &r);

private:
    std::string_view num(double x);
    void csv(std::string &to, long line, const app::Result &r);
    void json(std::string &to, long line, const app::Result &r);
    void table(std::string &to, const app::Result &r);

    Output &out_;
    const Settings &s_;
    std::vector<Column> cols_;
    bool state_, batch_;
    std::string line_;
    char buf_[64];
    // A CSV row: a line number, at most 64 characters a column (format_number's
    // buffer), a status.
    char row_[64 * (ZYR_APP_VALUES + 2)];
};

}  // namespace zyr::cli

#endif
