// Reading numbers a command is given, on the command line or as batch lines.
#ifndef ZYR_AH_CLI_BATCH_H
#define ZYR_AH_CLI_BATCH_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lines.h"
#include "report.h"

namespace zyr::cli {

// One number a command takes: its name in messages and its unit.
struct Field {
    std::string sym;
    units::Kind kind;
    bool convert = true;  // false: a plain number (a flow), the same in every unit system
};

// text as field f's number, in SI; null or what is wrong with it.
const char *read_field(std::string_view text, const Field &f, const units::Units &u, double &si);

// Command-line argument number position (1-based) as field f's number, in
// SI; false, with a message, if it is not one.
bool read_argument(int position, std::string_view text, const Field &f, const units::Units &u, double &si);

// "a,b[,p]": the fields of a batch line.
std::string batch_form(const std::vector<Field> &form, bool takes_p);

// One line's answer from its numbers in SI (in form order), its pressure
// and the altitude that came from (NaN: a pressure, the line's own or -p).
using Evaluate = std::function<void(const double *values, double p, double altitude, app::Result &r)>;
// The answers of n lines at once: line i's numbers at values + i *
// Fields::kMaxFields, its pressure p[i] and altitude[i], its answer into r[i].
using EvaluateMany =
    std::function<void(size_t n, const double *values, const double *p, const double *altitude, app::Result *r)>;

// Batch mode: lines of the form's fields, by commas or blanks, with an
// optional pressure last where takes_p; blank lines and # comments skipped.
// Each answer is written as soon as no more input is waiting.  A bad line,
// or one longer than LineReader::kMaxLine, is reported and skipped.  Lines
// are answered in blocks on s.jobs threads (cli/jobs.h) and written in
// order, as one thread writes them.  Returns the exit status: the highest
// of its lines' (kExitUsage for a skipped line, kExitState for a state
// without numbers); a read or write error throws IoError.
int run_batch(std::string_view command, const std::vector<Field> &form, bool takes_p,
              const Settings &s, Output &out, Report &report, const Evaluate &evaluate);
// The same with a block's lines evaluated together (the library's batch
// path); evaluate is called on several threads at once.
int run_batch(std::string_view command, const std::vector<Field> &form, bool takes_p,
              const Settings &s, Output &out, Report &report, const EvaluateMany &evaluate);

}  // namespace zyr::cli

#endif
