// zyr-ah mix: the adiabatic mixing of two moist-air streams.  Dry air and
// water are conserved, and so is energy: with dry-air flows m1 and m2, the
// mixture's humidity ratio and enthalpy are the flow-weighted means
//   om = (m1·om1 + m2·om2) / (m1 + m2),   h = (m1·h1 + m2·h2) / (m1 + m2),
// and zyr_omh completes its state from that pair.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "batch.h"
#include "commands.h"
#include "messages.h"
#include "state.h"

namespace zyr_tool {

namespace {

using zyr_units::Kind;

const char kUsage[] = "mix PAIR A B M PAIR A B M, or mix PAIR PAIR [-] for batch lines A1,B1,M1,A2,B2,M2[,P]";

// Messages of a stream's state as the mixture's, marked with the stream.
void adopt(const Outcome &from, const char *stream, Outcome &o) {
    for (const auto &d : from.domain) o.domain.push_back(stream + d);
    for (const auto &r : from.range) o.range.push_back(stream + r);
    if (from.status == Status::fail) o.status = Status::fail, o.error = stream + from.error;
}

int run_mix(const std::vector<std::string> &values, const Settings &settings, Output &out) {
    const bool batch = values.size() == 2 || (values.size() == 3 && values[2] == "-");
    if (!batch && values.size() != 8) {
        message("mix takes " + std::string(kUsage) + "; got " + std::to_string(values.size()) + " values");
        return kExitUsage;
    }
    const Pair *pairs[2];
    for (int k = 0; k < 2; k++) {
        const std::string &name = values[batch ? k : 4 * k];
        pairs[k] = find_pair(name);
        if (!pairs[k]) {
            std::string all;
            for (const auto &c : kPairs) (all += ' ') += c.name;
            message("mix: stream " + std::to_string(k + 1) + ": unknown pair " + quote(name) + "; one of:" + all);
            return kExitUsage;
        }
    }
    std::vector<Field> form;
    for (int k = 0; k < 2; k++) {
        const std::string n = std::to_string(k + 1);
        for (int at : pairs[k]->in) form.push_back({kStateColumns[at].sym + n, kStateColumns[at].kind});
        form.push_back({"m" + n, Kind::fraction, false});
    }
    const Settings s = settings.answering(batch);
    std::vector<Column> columns(std::begin(kStateColumns), std::end(kStateColumns));
    if (s.more) columns.insert(columns.end(), std::begin(kMoreColumns), std::end(kMoreColumns));
    Report report(out, s, columns, true, batch);
    const Pair &omh = *find_pair("omh");
    Outcome stream[2], mixed;
    const Evaluate evaluate = [&](const double *v, double p, Outcome &o) {
        o.reset();
        for (int k = 0; k < 2; k++) {
            complete(*pairs[k], v + 3 * k, p, s, stream[k]);
            adopt(stream[k], k ? "stream 2: " : "stream 1: ", o);
        }
        if (o.status == Status::fail) return;
        // Only the ratio of the flows counts: both are scaled by the same
        // power of two, exactly, so that the larger lies in [1, 2) and no sum
        // or product below overflows or loses both flows to underflow (two
        // flows of 5e-324, or of 1e308, mix as two of 1 do).  A flow below
        // 2^-1074 of the other becomes 0, as its share does.
        const auto no_mixture = [&](const std::string &why) {
            o.status = Status::fail;
            o.error = "no mixture: " + why;
        };
        double flow[2];
        for (int k = 0; k < 2; k++) {
            const double f = flow[k] = v[3 * k + 2];
            const char *why = std::isnan(f) ? "is not a number" : f < 0 ? "is negative" : std::isinf(f) ? "is not finite"
                                                                                                       : nullptr;
            if (why)
                return no_mixture("the flow " + describe(form[3 * k + 2].sym.c_str(), Kind::fraction, f, s.units) +
                                  " " + why);
        }
        if (flow[0] == 0 && flow[1] == 0) return no_mixture("the flows m1 and m2 are both 0");
        const int scale = std::ilogb(std::max(flow[0], flow[1]));
        const double m1 = std::ldexp(flow[0], -scale), m2 = std::ldexp(flow[1], -scale), m = m1 + m2;
        const double *x1 = stream[0].x, *x2 = stream[1].x;
        const double in[2] = {(m1 * x1[OM] + m2 * x2[OM]) / m, (m1 * x1[H] + m2 * x2[H]) / m};
        complete(omh, in, p, s, mixed);
        for (int i = 0; i < 7; i++) o.x[i] = mixed.x[i];
        adopt(mixed, "", o);
        if (!o.range.empty()) o.status = Status::out_of_range;
        if (s.more && o.status != Status::fail) add_more(o, p);
    };
    if (batch) return run_batch("mix", form, true, s, out, report, evaluate);

    double v[6];
    for (int i = 0, k = 0; i < 8; i++) {
        if (i % 4 == 0) continue;  // a pair's name
        if (!read_argument(i + 1, values[i], form[k], s.units, v[k])) return kExitUsage;
        k++;
    }
    Outcome o;
    evaluate(v, s.p, o);
    print_messages(0, "mix", o);
    report.header();
    report.write(0, o);
    return o.status == Status::ok ? kExitOk : kExitState;
}

}  // namespace

const Command kMix = {
    "mix",
    "  mix PAIR A B M PAIR A B M\n"
    "                adiabatic mixing of two streams, each given by a pair and\n"
    "                its dry-air mass flow M (any unit, or mass fractions; only\n"
    "                their ratio counts; finite, not negative, not both 0):\n"
    "                om and h are the flow-weighted means, the state from omh\n"
    "  mix PAIR PAIR [-]\n"
    "                batch: lines A1,B1,M1,A2,B2,M2[,P]\n",
    run_mix,
};

}  // namespace zyr_tool
