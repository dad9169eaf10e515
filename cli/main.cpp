// zyr-ah: completes a moist-air state from any two of its properties, or
// evaluates one property function, for one state given on the command line
// or for a stream of lines on standard input; mixes two streams.
//
// A new command: a Command in its own file (see mix.cpp) and one entry in
// kCommands below; its help text joins --help.  One with options of its own
// sets run_own instead of run and gets its command line as given.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "app/numbers.h"
#include "app/pairs.h"
#include "commands.h"
#include "messages.h"
#include "options.h"
#include "output.h"

using namespace zyr::cli;
namespace app = zyr::app;

namespace {

// Reads the command line and hands it to the matching command, building the --help text from the
// library's tables of pairs and functions. A command with options of its own takes the whole
// command line before the shared parser sees it. Any other command first has the shared options
// parsed into Settings, then goes to the pair or property functions or to a listed command. main
// turns every exception into a message and an exit status, after flushing what was already
// answered. kCommands is the only list of extra commands: find_command, the help footer and the
// unknown-command message all walk it.
const Command *const kCommands[] = {&kMix, &kChart};
// The upper bound of --jobs; a larger or fractional value is a usage error, not clamped.
constexpr int kMaxJobs = 1024;

// Linear search by exact name; null when no command matches, which sends the caller on to the
// property check or the unknown-command message.
const Command *find_command(std::string_view name) {
    for (const Command *c : kCommands)
        if (name == c->name) return c;
    return nullptr;
}

std::string footer() {
    std::string s =
        "\nCommands (inputs in order; p is the total pressure, -p, default 101325 Pa):\n"
        "  state from a pair:";
    // Five pairs to a row: a new indented row starts at i = 0, 5, 10, so seven pairs give rows of
    // five and two.
    for (size_t i = 0; i < app::kPairs; i++) {
        const app::Pair &c = app::pairs()[i];
        if (i % 5 == 0) s += "\n   ";
        std::string inputs = std::string(app::quantity(c.in[0])->sym) + " " + app::quantity(c.in[1])->sym;
        char item[32];
        // The name is padded to 5 columns and its two input symbols to 7 so that the items line
        // up; the 32-byte buffer cuts anything longer.
        std::snprintf(item, sizeof item, " %-5s %-7s", c.name, inputs.c_str());
        s += item;
    }
    s += "\n  one value:";
    for (size_t i = 0; i < app::kFunctions; i++) {
        const app::Function &f = app::functions()[i];
        std::string args = f.name, from;
        // Unused input slots (ZYR_NONE) are skipped. Pressure gets no placeholder in the usage
        // because it comes from -p, but it is still named "p" in the "from" text, joined by "and"
        // with the other inputs.
        for (int q : f.in) {
            if (q == ZYR_NONE) continue;
            const app::Quantity &in = *app::quantity(q);
            std::string sym = in.sym;
            // Placeholders are the upper-cased symbols; the cast to unsigned char keeps toupper
            // defined for bytes above 127.
            for (char &c : sym) c = char(std::toupper(static_cast<unsigned char>(c)));
            if (q != ZYR_P) (args += ' ') += sym;
            (from += from.empty() ? "" : " and ") += q == ZYR_P ? std::string("p") : sym;
            from += std::string(" (") + zyr::units::unit_name(in.kind, {}) + ")";
        }
        const app::Quantity &out = *app::quantity(f.out);
        char line[160];
        std::snprintf(line, sizeof line, "\n    %-13s %s (%s) from %s", args.c_str(), out.name,
                      zyr::units::unit_name(out.kind, {}), from.c_str());
        s += line;
    }
    s += "\n";
    for (const Command *c : kCommands) s += c->help;
    s += "\nUnits (SI, the default): temperatures °C, hr a fraction (1 = saturation),\n"
         "om kg/kg dry air, v m³/kg dry air, h kJ/kg dry air from dry air and water at\n"
         "0 °C, pressures Pa.  --units ip: °F, lb/lb (--grains: gr/lb), ft³/lb, Btu/lb\n"
         "from dry air at 0 °F and water at 32 °F, psia (--inhg: inHg); hr stays a\n"
         "fraction.  The same units for inputs, batch fields and outputs.\n"
         "--altitude Z: the pressure of the standard atmosphere at Z (m; ft with ip).\n"
         "\nOutput: a table for one state (6 significant digits), or with --csv a header\n"
         "and one row, with --json one object (status, the symbols, findings).\n"
         "CSV and JSON print the shortest digits that read back to the same double.\n"
         "--digits N sets N significant digits everywhere (17 shows every bit).\n"
         "NaN and infinities print as nan, inf, -inf (JSON: as strings).\n"
         "--more adds p, vapour pressure pv, degree of saturation mu, moist-air\n"
         "density rho and absolute humidity dv to a state.\n"
         "\nChecks: every state gets a verdict, its status: ok; suspicious (p below\n"
         "10 kPa, as if in kPa, hPa or bar; an altitude outside -5000 to 11000 m; a\n"
         "dry bulb or dew point outside -40 to 50 °C, where the saturation formula's\n"
         "accuracy is stated): numbers and a message; out-of-range (the state does\n"
         "not give back its two values: a search held at its interval's end);\n"
         "ambiguous (hth below 0 °C: two states fit); impossible (hr outside 0..1,\n"
         "a negative humidity ratio, dew or wet bulb above dry bulb, vapour pressure\n"
         "at or above p, ..., or tsv, tsh find no state): no numbers, a message for\n"
         "each finding, exit status 1.  --strict gives no numbers for suspicious\n"
         "states either; --raw checks nothing and gives the library's numbers.\n"
         "\nBatch: with '-' or no values, reads lines 'A,B[,P]' or 'A B [P]' from standard\n"
         "input (blank lines and lines starting with # are ignored; empty fields at\n"
         "the end of a line do not count) and writes one CSV row (default) or JSON\n"
         "line per state, each with its line number, as soon as no more input is\n"
         "waiting.  A bad line is reported on stderr and skipped; the rest goes on.\n"
         "A line longer than 1 MiB (1048576 bytes) is skipped as soon as it passes\n"
         "that length, and memory stays within a few MiB.  Lines waiting in a file\n"
         "or pipe are answered on every processor (--jobs N: on N threads), and\n"
         "written in their order with the same output and messages as on one.\n"
         "\nExit status: 0 all done; 1 a state has no numbers (its verdict; mix: flows\n"
         "that are no flows); 2 bad arguments or, in batch mode, a skipped line;\n"
         "3 reading the input or writing the output failed, or memory ran out.\n"
         "Where several apply the highest wins.\n"
         "Values that start with '-' and a non-digit (-inf, -.5) need '--' before them.\n"
         "\nExamples:\n"
         "  zyr-ah tshr 20 0.5                 20 °C, 50 % at sea level\n"
         "  zyr-ah hrh 0.5 50 -p 90000 --json  50 %, 50 kJ/kg at 90 kPa\n"
         "  zyr-ah --units ip --altitude 5000 tshr 68 0.5 --more\n"
         "  zyr-ah mix tshr 32 0.4 1 tshr 24 0.5 3\n"
         "  zyr-ah psat 25 --digits 17\n"
         "  printf '20,0.5\\n25,0.4,90000\\n' | zyr-ah tshr --csv\n"
         "  zyr-ah tsth - --json < pairs.txt > states.jsonl\n";
    return s;
}

// Everything main does but the final close.
int run(int argc, char **argv, Output &out) {
    // Done before CLI11 parses, since the shared parser would reject the command's own options;
    // the command gets argv from its own name on, as if it were the program.
    if (argc > 1)
        if (const Command *c = find_command(argv[1]); c && c->run_own) return c->run_own(argc - 1, argv + 1, out);
    CLI::App app{"zyr-ah: moist-air (psychrometric) state from two properties"};
    app.name("zyr-ah");
    std::string name, digits, jobs;
    std::vector<std::string> values;
    bool csv = false, json = false, more = false;
    app.add_option("command", name, "a pair (tshr, hrh, ...), psat, tsat, humspe, enthalp, mix or chart")->required();
    app.add_option("values", values, "the inputs, or '-' (or nothing) to read lines from stdin");
    const StateOptions state_options(app);
    auto *digits_opt = app.add_option("--digits", digits, "significant digits, 1 to 17")->type_name("N");
    auto *csv_opt = app.add_flag("--csv", csv, "CSV with a header");
    app.add_flag("--json", json, "one JSON object per state")->excludes(csv_opt);
    app.add_flag("--more", more, "add p, pv, mu, rho, dv to a state");
    auto *jobs_opt = app.add_option("--jobs", jobs, "batch lines on N threads (default: one a processor)")
                         ->type_name("N");
    app.set_version_flag("--version", "zyr-ah " ZYR_AH_VERSION);
    app.footer(footer());
    // CLI11 signals --help and --version by throwing. Those answers go to standard output with
    // status 0, while a parse error becomes one escaped message, cut at 200 characters, with the
    // usage status.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        out.put(app.help());
        return kExitOk;
    } catch (const CLI::CallForVersion &) {
        out.put("zyr-ah " ZYR_AH_VERSION "\n");
        return kExitOk;
    } catch (const CLI::ParseError &e) {
        message(escape(e.what(), 200) + " (try zyr-ah --help)");
        return kExitUsage;
    }

    Settings s;
    // JSON is checked first; the --json flag excludes --csv, so at most one of the two is set.
    s.format = json ? Format::json : csv ? Format::csv : Format::text;
    s.more = more;
    // Fills s from the state options (pressure, units and the like); on false the run ends with
    // the usage status and nothing is answered.
    if (!state_options.read(s, "")) return kExitUsage;
    double x;
    if (digits_opt->count()) {
        const char *why = app::parse_number(digits, x);
        // Must be a number with no fractional part from 1 to 17: "2.5" fails the floor test, "0"
        // and "18" the range, and text that does not parse fails through why.
        if (why || x != std::floor(x) || x < 1 || x > 17) {
            message("--digits: " + quote(digits) + " is not a whole number from 1 to 17");
            return kExitUsage;
        }
        s.digits = static_cast<int>(x);
    }
    if (jobs_opt->count()) {
        const char *why = app::parse_number(jobs, x);
        // The same test as --digits with the bound kMaxJobs; without --jobs, s.jobs keeps its
        // default.
        if (why || x != std::floor(x) || x < 1 || x > kMaxJobs) {
            message("--jobs: " + quote(jobs) + " is not a whole number from 1 to " + std::to_string(kMaxJobs));
            return kExitUsage;
        }
        s.jobs = static_cast<int>(x);
    }

    // Pair and property names are tried before the command list. A command found here with a null
    // run has options of its own; it reached this point only because something came before its
    // name (zyr-ah --csv chart), so the message asks for the options after the name.
    if (is_property(name)) return run_property(name, values, s, out);
    if (const Command *c = find_command(name)) {
        if (c->run) return c->run(values, s, out);
        message(name + " takes its options after its name (zyr-ah " + name + " --help)");
        return kExitUsage;
    }
    // The message lists every pair, then every function, then every command, each after a blank.
    std::string all;
    for (size_t i = 0; i < app::kPairs; i++) (all += ' ') += app::pairs()[i].name;
    for (size_t i = 0; i < app::kFunctions; i++) (all += ' ') += app::functions()[i].name;
    for (const Command *c : kCommands) (all += ' ') += c->name;
    message("unknown command " + quote(name) + "; one of:" + all);
    return kExitUsage;
}

// Ends the run after an exception: what was answered before it still goes
// out, then the message.
int stop(Output &out, const std::string &why, int status) {
    // The flush comes first so that rows answered before the failure still go out; an IoError from
    // it is dropped so that the first failure's message is the one reported.
    try {
        out.flush();
    } catch (const IoError &) {
    }
    message(why);
    return status;
}

}  // namespace

// No path ends in an uncaught exception.  Each one cuts the run short, as a
// failed read or write does, with its message and the same exit status: the
// answers before it have gone out, and nothing after it.
int main(int argc, char **argv) {
    // The close stays inside the try: a write that fails only at the final flush is still caught
    // as IoError and gives status 3.
    Output out(1);
    try {
        const int status = run(argc, argv, out);
        out.close();
        return status;
    } catch (const IoError &e) {  // reading the input or writing the output failed
        return stop(out, e.what(), kExitIo);
    } catch (const std::bad_alloc &) {
        // A failed allocation gets a fixed message instead of what(), with the same status as an
        // I/O failure.
        return stop(out, "out of memory", kExitIo);
    } catch (const std::exception &e) {  // such as a number that cannot be written (NumberTextError)
        return stop(out, e.what(), kExitIo);
    }
}
