// zyr-ah mix: the adiabatic mixing of two moist-air streams (app/mix.h).
#include "app/mix.h"
#include "batch.h"
#include "commands.h"
#include "messages.h"

namespace zyr::cli {

namespace {

using units::Kind;

// Quoted whole in the message when the number of values fits neither the eight-value form nor the
// batch form.
const char kUsage[] = "mix PAIR A B M PAIR A B M, or mix PAIR PAIR [-] for batch lines A1,B1,M1,A2,B2,M2[,P]";

// Each name is preceded by a space, so the result reads right after "one of:".
std::string pair_names() {
    std::string all;
    for (size_t i = 0; i < app::kPairs; i++) (all += ' ') += app::pairs()[i].name;
    return all;
}

int run_mix(const std::vector<std::string> &values, const Settings &settings, Output &out) {
    // Batch mode takes just the two pair names, optionally followed by "-". Otherwise there must
    // be exactly eight values: a pair, its two inputs and its flow for each stream, as in "mix
    // PAIR a b m PAIR a b m".
    const bool batch = values.size() == 2 || (values.size() == 3 && values[2] == "-");
    if (!batch && values.size() != 8) {
        message("mix takes " + std::string(kUsage) + "; got " + std::to_string(values.size()) + " values");
        return kExitUsage;
    }
    const app::Pair *pairs[2];
    for (int k = 0; k < 2; k++) {
        // In batch mode the names are values[0] and values[1]; on the command line they sit at
        // positions 0 and 4.
        const std::string &name = values[batch ? k : 4 * k];
        pairs[k] = app::find_pair(name);
        if (!pairs[k]) {
            message("mix: stream " + std::to_string(k + 1) + ": unknown pair " + quote(name) + "; one of:" +
                    pair_names());
            return kExitUsage;
        }
    }
    std::vector<Field> form;
    for (int k = 0; k < 2; k++) {
        const std::string n = std::to_string(k + 1);
        // form holds six fields in input order: stream 1's two inputs suffixed "1", then m1, then
        // stream 2's inputs and m2.
        for (int q : pairs[k]->in) form.push_back({app::quantity(q)->sym + n, app::quantity(q)->kind});
        form.push_back({"m" + n, Kind::fraction, false});
    }
    const Settings s = settings.answering(batch);
    const app::Options options = s.options();
    Report report(out, s, state_columns(s.more), true, batch);
    const Evaluate evaluate = [&](const double *v, double p, double altitude, app::Result &r) {
        app::Stream streams[2];
        // v holds three values for each stream, matching form: v[3k] and v[3k+1] are the pair's
        // inputs and v[3k+2] is its flow.
        for (int k = 0; k < 2; k++) streams[k] = {pairs[k], {v[3 * k], v[3 * k + 1]}, v[3 * k + 2]};
        app::mix(streams, p, altitude, options, r);
    };
    if (batch) return run_batch("mix", form, true, s, out, report, evaluate);

    double v[6];
    // i walks all eight values and skips 0 and 4, the names, while k counts the six fields;
    // read_argument gets i + 1, the 1-based position of the value.
    for (int i = 0, k = 0; i < 8; i++) {
        if (i % 4 == 0) continue;  // a pair's name
        if (!read_argument(i + 1, values[i], form[k], s.units, v[k])) return kExitUsage;
        k++;
    }
    app::Result r;
    evaluate(v, s.p, s.altitude_of_p(), r);
    print_findings(0, "mix", r, s.units);
    report.header();
    report.write(0, r);
    // A mix whose verdict gives no numbers exits with kExitState, though its findings were already
    // printed.
    return r.shown ? kExitOk : kExitState;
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

}  // namespace zyr::cli
