// The nineteen library functions as commands: one state or value from the
// command line, or one a line in batch mode.
#include "app/pairs.h"
#include "batch.h"
#include "commands.h"
#include "messages.h"

namespace zyr::cli {

// A name is a property command when it names either a pair or a library function.
bool is_property(std::string_view name) { return app::find_pair(name) || app::find_function(name); }

int run_property(std::string_view name, const std::vector<std::string> &values, const Settings &settings,
                 Output &out) {
    const app::Pair *pair = app::find_pair(name);
    // A pair is looked up first, and a function only when there is none. fn is later dereferenced
    // without a check, so name must satisfy is_property.
    const app::Function *fn = pair ? nullptr : app::find_function(name);
    const std::string cmd(name);
    std::vector<Field> form;
    std::vector<Column> columns;
    if (pair) {
        // A pair's form has its two input quantities; its answer has the state's columns, with
        // --more's extras when asked for.
        for (int q : pair->in) form.push_back({app::quantity(q)->sym, app::quantity(q)->kind});
        columns = state_columns(settings.more);
    } else {
        // The total pressure of humspe is -p's, as for every state.
        for (int q : fn->in)
            if (q != ZYR_NONE && q != ZYR_P) form.push_back({app::quantity(q)->sym, app::quantity(q)->kind});
        const app::Quantity &result = *app::quantity(fn->out);
        columns.push_back({fn->name, result.name, result.kind});
        // A function that ignores pressure is refused when -p or --altitude is given, so no option
        // goes silently unused.
        if (settings.p_given && !fn->uses_p) {
            message(cmd + " does not use a pressure; drop -p or --altitude");
            return kExitUsage;
        }
        if (settings.more) {
            message("--more adds properties of a state; " + cmd + " gives one value");
            return kExitUsage;
        }
    }
    // Batch mode applies with no values at all, or with a single "-".
    const bool batch = values.empty() || (values.size() == 1 && values[0] == "-");
    const Settings s = settings.answering(batch);
    const app::Options options = s.options();
    Report report(out, s, columns, pair != nullptr, batch);
    // The property functions are the library's, unchecked, as it gives them.
    const Evaluate evaluate = [&](const double *v, double p, double altitude, app::Result &r) {
        if (pair) return app::complete(*pair, v, p, altitude, options, r);
        app::clear(r.verdict, int(fn->row->ordinal));
        r.shown = true;
        // The function's second argument is the pressure when it uses one; otherwise it is v[1]
        // when it has a second field, or else 0.
        r.x[0] = fn->eval(v[0], fn->uses_p ? p : form.size() > 1 ? v[1] : 0);
    };
    const bool takes_p = pair || fn->uses_p;
    if (batch && pair) {
        // The rows in v are Fields::kMaxFields doubles wide; each row's first two values are
        // copied into the columns a and b. This runs in blocks of at most 1024 so the arrays fit
        // on the stack: n = 2500 runs blocks of 1024, 1024 and 452, with p, z and r offset by at.
        const EvaluateMany many = [&](size_t n, const double *v, const double *p, const double *z, app::Result *r) {
            // The batch path takes its inputs as columns.
            double a[1024], b[1024];
            for (size_t at = 0; at < n; at += 1024) {
                const size_t m = std::min<size_t>(1024, n - at);
                for (size_t i = 0; i < m; i++)
                    a[i] = v[(at + i) * Fields::kMaxFields], b[i] = v[(at + i) * Fields::kMaxFields + 1];
                app::complete(*pair, m, a, b, p + at, z + at, options, r + at);
            }
        };
        return run_batch(cmd, form, takes_p, s, out, report, many);
    }
    if (batch) return run_batch(cmd, form, takes_p, s, out, report, evaluate);

    std::string inputs;
    // inputs lists the field symbols separated by spaces, for the usage hint in both error
    // messages.
    for (const auto &f : form) (inputs += inputs.empty() ? "" : " ") += f.sym;
    double v[2] = {0, 0};
    // Values are parsed in order, so an earlier bad value is reported before any surplus one. The
    // first surplus value stops the run.
    for (size_t i = 0; i < values.size(); i++) {
        if (i >= form.size()) {
            message("argument " + std::to_string(i + 1) + ": extra value " + quote(values[i]) + " (" + cmd +
                    " takes " + inputs + ")");
            return kExitUsage;
        }
        if (!read_argument(int(i) + 1, values[i], form[i], s.units, v[i])) return kExitUsage;
    }
    // Reached only when every given value parsed; the message names the first field with no value.
    if (values.size() < form.size()) {
        message("argument " + std::to_string(values.size() + 1) + ": missing value for " +
                form[values.size()].sym + " (" + cmd + " takes " + inputs + ")");
        return kExitUsage;
    }
    app::Result r;
    evaluate(v, s.p, s.altitude_of_p(), r);
    print_findings(0, cmd, r, s.units);
    report.header();
    report.write(0, r);
    // Findings go to standard error before the answer goes to standard output, and a state without
    // numbers exits with kExitState.
    return r.shown ? kExitOk : kExitState;
}

}  // namespace zyr::cli
