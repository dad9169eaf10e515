// The answers: one state (or function value) as a table, CSV or JSON, in the
// units the command line chose, and the messages that go with it.
#ifndef ZYR_AH_TOOL_REPORT_H
#define ZYR_AH_TOOL_REPORT_H

#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "settings.h"
#include "units.h"

namespace zyr_tool {

struct Column {
    const char *sym, *name;
    zyr_units::Kind kind;
};

enum class Status { ok, fail, out_of_range };

constexpr int kMaxColumns = 12;

// One answer, its values in SI as the library gives them.
struct Outcome {
    Status status = Status::ok;
    double x[kMaxColumns] = {};
    std::string error;                // fail: why there is no state
    std::vector<std::string> range;   // out of range: what the state does not reproduce
    std::vector<std::string> domain;  // inputs or state outside the physical domain

    void reset() {
        status = Status::ok;
        error.clear(), range.clear(), domain.clear();
    }
};

// The outcome's error and warnings on standard error, one message each:
// "zyr-ah: line <line>: <command>: <text>" (no line when it is 0).
void print_messages(long line, std::string_view command, const Outcome &o);

// "value unit" and "sym = value unit" in the units u selects, 8 digits, for messages.
std::string value_text(zyr_units::Kind kind, double si, const zyr_units::Units &u);
std::string describe(const char *sym, zyr_units::Kind kind, double si, const zyr_units::Units &u);

class Report {
public:
    // A state has a status (CSV column, JSON key); a function value has not.
    // A batch numbers its answers by input line.
    Report(Output &out, const Settings &s, std::vector<Column> columns, bool state, bool batch);

    void header();  // CSV only
    void write(long line, const Outcome &o);

private:
    std::string_view num(double x);
    void csv(long line, const Outcome &o);
    void json(long line, const Outcome &o);
    void table(const Outcome &o);

    Output &out_;
    const Settings &s_;
    std::vector<Column> cols_;
    bool state_, batch_;
    std::string line_;
    char buf_[64];
};

}  // namespace zyr_tool

#endif
