// The nineteen library functions as commands: one state or value from the
// command line, or one a line in batch mode.
#include <iterator>

#include "batch.h"
#include "commands.h"
#include "messages.h"
#include "state.h"

namespace zyr_tool {

bool is_property(std::string_view name) { return find_pair(name) || find_function(name); }

int run_property(std::string_view name, const std::vector<std::string> &values, const Settings &settings,
                 Output &out) {
    const Pair *pair = find_pair(name);
    const Function *fn = pair ? nullptr : find_function(name);
    const std::string cmd(name);
    std::vector<Field> form;
    std::vector<Column> columns;
    if (pair) {
        for (int at : pair->in) form.push_back({kStateColumns[at].sym, kStateColumns[at].kind});
        columns.assign(std::begin(kStateColumns), std::end(kStateColumns));
        if (settings.more) columns.insert(columns.end(), std::begin(kMoreColumns), std::end(kMoreColumns));
    } else {
        for (const Column &c : fn->in)
            if (c.sym) form.push_back({c.sym, c.kind});
        columns.push_back(fn->out);
        if (settings.p_given && !fn->uses_p) {
            message(cmd + " does not use a pressure; drop -p or --altitude");
            return kExitUsage;
        }
        if (settings.more) {
            message("--more adds properties of a state; " + cmd + " gives one value");
            return kExitUsage;
        }
    }
    const bool batch = values.empty() || (values.size() == 1 && values[0] == "-");
    const Settings s = settings.answering(batch);
    Report report(out, s, columns, pair != nullptr, batch);
    const Evaluate evaluate = [&](const double *v, double p, Outcome &o) {
        if (fn) {
            o.reset();
            o.x[0] = fn->eval(v[0], form.size() > 1 ? v[1] : 0, p);
            return;
        }
        complete(*pair, v, p, s, o);
        if (s.more && o.status != Status::fail) add_more(o, p);
    };
    const bool takes_p = pair || fn->uses_p;
    if (batch && pair) {
        const EvaluateMany many = [&](size_t n, const double *v, const double *p, Outcome *o) {
            complete(*pair, n, v, Fields::kMaxFields, p, s, o);
            if (s.more)
                for (size_t i = 0; i < n; i++)
                    if (o[i].status != Status::fail) add_more(o[i], p[i]);
        };
        return run_batch(cmd, form, takes_p, s, out, report, many);
    }
    if (batch) return run_batch(cmd, form, takes_p, s, out, report, evaluate);

    std::string inputs;
    for (const auto &f : form) (inputs += inputs.empty() ? "" : " ") += f.sym;
    double v[2] = {0, 0};
    for (size_t i = 0; i < values.size(); i++) {
        if (i >= form.size()) {
            message("argument " + std::to_string(i + 1) + ": extra value " + quote(values[i]) + " (" + cmd +
                    " takes " + inputs + ")");
            return kExitUsage;
        }
        if (!read_argument(int(i) + 1, values[i], form[i], s.units, v[i])) return kExitUsage;
    }
    if (values.size() < form.size()) {
        message("argument " + std::to_string(values.size() + 1) + ": missing value for " +
                form[values.size()].sym + " (" + cmd + " takes " + inputs + ")");
        return kExitUsage;
    }
    Outcome o;
    evaluate(v, s.p, o);
    print_messages(0, cmd, o);
    report.header();
    report.write(0, o);
    return o.status == Status::ok ? kExitOk : kExitState;
}

}  // namespace zyr_tool
