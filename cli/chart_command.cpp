// `zyr-ah chart`: the options, the states of --points, and the SVG on
// standard output.
#include <CLI/CLI.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "app/chart/chart.h"
#include "app/checks.h"
#include "app/numbers.h"
#include "batch.h"
#include "chart_points.h"
#include "commands.h"
#include "messages.h"
#include "options.h"

namespace zyr::cli {
namespace {

using namespace zyr::chart;
using units::Kind;

// Appended by app.footer below the option list of `--help`; the limits it states for --size,
// --zone and the exit statuses are the ones run_chart, parse_size, parse_zone and read_points
// apply.
const char *const kFooter =
    "\nThe chart is a standalone SVG (no scripts, fonts or other files) on standard output.\n"
    "Every curve is computed by the library: saturation and relative humidity through\n"
    "zyr_tshr, wet-bulb lines through zyr_tsth, enthalpy lines through zyr_omh, volume\n"
    "lines through zyr_tsv.  -p, --altitude, --units, --grains, --inhg, --strict and --raw are\n"
    "those of every command (zyr-ah --help); --tmin, --tmax, --om-max and the points are\n"
    "in the chosen units.  The chart takes a dry-bulb range within -100 to 200 °C and\n"
    "at least 1 K across, a humidity ratio at the top from 1e-9 to 1 kg/kg, and a\n"
    "pressure from 100 Pa to 10 MPa.  --grams puts the humidity-ratio axis (and --om-max)\n"
    "in g/kg; the points stay in kg/kg.\n"
    "\n--zone TS_LO,TS_HI,HR_LO,HR_HI[,NAME] shades the zone of dry bulb TS_LO to TS_HI\n"
    "(chart units) and relative humidity HR_LO to HR_HI (fractions), e.g. the comfort\n"
    "zone of your own design criteria: --zone '20,26,0.3,0.6,comfort'.  It may be given\n"
    "more than once.  The protractor (--lines protractor, in 'all') gives the direction\n"
    "of a process of a sensible heat ratio or a ratio of enthalpy to humidity-ratio change.\n"
    "\n--points FILE: one state a row, pair,a,b[,label[,process]], e.g.\n"
    "    pair,a,b,label,process\n"
    "    tshr,32,0.4,Outdoor\n"
    "    tshr,13,0.95,Coil,arrow\n"
    "process 'line' or 'arrow' joins the row before to this one.  A label goes where it\n"
    "covers no other text and stays inside the plot, or is left out (said on stderr);\n"
    "from 1000 states on, the marks are small translucent dots.  Each state is checked\n"
    "as every state of the tool is: one without numbers is not drawn.  A state outside\n"
    "the drawn range is reported on\n"
    "stderr and not drawn, nor a process to or from it.\n"
    "\nExit status: 0 done; 1 a state of --points failed or is out of range; 2 bad\n"
    "options (a range or pressure the chart does not take) or a bad row in --points\n"
    "(a row longer than 1 MiB too); 3 the points could not be read or the SVG could\n"
    "not be written.  Only with 0 is a chart written.\n"
    "\nExamples:\n"
    "  zyr-ah chart > chart.svg\n"
    "  zyr-ah chart --altitude 1500 --lines hr,h > denver.svg\n"
    "  zyr-ah chart --units ip --grains --points states.csv > chart-ip.svg\n";

// The names of --lines.
bool parse_families(const std::string &list, unsigned &families) {
    // "all" starts from every family's bit and "none" from no bit, and both return at once; any
    // other list starts from zero and gathers bits name by name.
    families = list == "all" ? unsigned(kAllFamilies) : 0u;
    if (list == "all" || list == "none") return true;
    static const std::pair<const char *, Family> kNames[] = {
        {"hr", kRelativeHumidity}, {"th", kWetBulb}, {"h", kEnthalpy},
        {"v", kVolume},           {"grid", kGrid},    {"protractor", kProtractor}};
    // The loop runs while at <= size so the name after the last comma is read too. For "hr,h": at
    // 0 reads "hr", at 3 reads "h", and at 5 the loop ends. An empty list or an empty name, as in
    // "hr,,v" or "hr,", matches no entry and rejects the list.
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, comma - at);
        bool known = false;
        // A name given twice only sets its bit again, so "hr,hr" is accepted.
        for (auto &[n, f] : kNames)
            if (name == n) families |= f, known = true;
        // One unknown name rejects the whole list; families may already hold some bits by then,
        // but the caller stops on false.
        if (!known) return false;
        at = comma + 1;
    }
    return true;
}

// WIDTHxHEIGHT, each a whole number of px within the limits.
bool parse_size(const std::string &text, int &width, int &height) {
    // Splits at the first 'x': "1000x700" gives "1000" and "700". Any further 'x' stays in the
    // height text, where parse_number rejects it.
    const size_t x = text.find('x');
    if (x == text.npos) return false;
    double w, h;
    if (app::parse_number(std::string_view(text).substr(0, x), w) ||
        app::parse_number(std::string_view(text).substr(x + 1), h))
        return false;
    // Written as a negation so a NaN fails every comparison and is rejected; the floor tests
    // reject fractions such as 1000.5.
    if (!(w == std::floor(w) && h == std::floor(h) && w >= 300 && h >= 240 && w <= 20000 && h <= 20000)) return false;
    width = int(w), height = int(h);
    return true;
}

// TS_LO,TS_HI,HR_LO,HR_HI[,NAME], the dry bulbs in the chart's units, within
// its range; the relative humidities fractions, 0 <= HR_LO < HR_HI <= 1.
// An empty text is the reason it is not one.
std::string parse_zone(const std::string &text, const Options &o, Zone &z) {
    // Gathers at most four fields; once the fourth comma is found, everything after it, commas
    // included, is the name. "20,26,0.3,0.6,comfort, west" names the zone "comfort, west", and
    // "20,26,0.3" stops with three fields and is rejected.
    std::vector<std::string> f;
    for (size_t at = 0; f.size() < 4;) {
        const size_t comma = text.find(',', at);
        if (comma == text.npos) {
            f.push_back(text.substr(at));
            break;
        }
        f.push_back(text.substr(at, comma - at));
        at = comma + 1;
        // The name is set only when the fourth field ends in a comma, so "…,0.6," gives an empty
        // name and "…,0.6" leaves z.name as the caller's Zone had it.
        if (f.size() == 4) z.name = text.substr(at);
    }
    if (f.size() != 4) return "takes TS_LO,TS_HI,HR_LO,HR_HI[,NAME]";
    double v[4];
    // The dry bulbs are converted from the chart's units to SI by read_field, so they compare
    // directly with o.ts_min and o.ts_max, which were read the same way.
    const Field fields[] = {{"ts", Kind::temperature}, {"ts", Kind::temperature}, {"hr", Kind::fraction},
                            {"hr", Kind::fraction}};
    for (int i = 0; i < 4; i++)
        if (const char *why = read_field(f[i], fields[i], o.units, v[i])) return std::string("field ") +
                                                                                  std::to_string(i + 1) + " " + why;
    z.ts_lo = v[0], z.ts_hi = v[1], z.hr_lo = v[2], z.hr_hi = v[3];
    // Negated so that a NaN fails. The zone must lie wholly inside the dry-bulb range, edges
    // included.
    if (!(z.ts_lo < z.ts_hi && z.ts_lo >= o.ts_min && z.ts_hi <= o.ts_max))
        return "needs TS_LO below TS_HI, both within the chart's dry-bulb range";
    if (!(z.hr_lo >= 0 && z.hr_lo < z.hr_hi && z.hr_hi <= 1)) return "needs 0 <= HR_LO < HR_HI <= 1";
    // An empty string means success; every failure returns a non-empty reason.
    return "";
}

// The steps run in a fixed order: the common state options, the range defaults then the explicit
// ranges, --grams, no_chart, size, lines, zones, the pressure check, points, and only then the
// SVG. Zones are checked against the range only after no_chart has accepted it.
int run_chart(int argc, char **argv, Output &out) {
    CLI::App app{"zyr-ah chart: the psychrometric chart as SVG, drawn from the library's own functions"};
    app.name("zyr-ah chart");
    std::string tmin, tmax, om_max, size = "1000x700", lines = "all", points;
    std::vector<std::string> zones;
    bool grams = false;
    auto *tmin_opt = app.add_option("--tmin", tmin, "lowest dry bulb (default -10 °C, 10 °F)")->type_name("T");
    auto *tmax_opt = app.add_option("--tmax", tmax, "highest dry bulb (default 50 °C, 120 °F)")->type_name("T");
    auto *om_opt = app.add_option("--om-max", om_max, "humidity ratio at the top (default 0.030 kg/kg, lb/lb)")
                       ->type_name("OM");
    // Registers the options every command shares before app.parse, so they are parsed here and
    // read back through state_options.read.
    const StateOptions state_options(app);
    app.add_option("--size", size,
                   "page size WIDTHxHEIGHT in px (default 1000x700; larger pages scale the layout, text too)")
        ->type_name("WxH");
    app.add_flag("--grams", grams, "humidity ratio in g/kg on the axis and in --om-max (SI)");
    app.add_option("--zone", zones, "a zone to shade: TS_LO,TS_HI,HR_LO,HR_HI[,NAME] (repeatable)")
        ->type_name("ZONE");
    app.add_option("--lines", lines,
                   "line families, comma-separated: hr (relative humidity), th (wet bulb), h (enthalpy), "
                   "v (volume), grid, protractor; all (default) or none")
        ->type_name("LIST");
    auto *points_opt = app.add_option("--points", points, "states to mark, CSV ('-': standard input)")->type_name("FILE");
    app.footer(kFooter);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        // Help goes to standard output through out and counts as success.
        out.put(app.help());
        return kExitOk;
    } catch (const CLI::ParseError &e) {
        message("chart: " + escape(e.what(), 200) + " (try zyr-ah chart --help)");
        return kExitUsage;
    }

    const auto usage = [](const std::string &what) {
        message("chart: " + what);
        return kExitUsage;
    };
    Settings settings;
    if (!state_options.read(settings, "chart: ")) return kExitUsage;
    Options o;
    o.units = settings.units;
    o.p = settings.p, o.at_altitude = settings.at_altitude, o.altitude = settings.altitude;
    const units::Units &u = o.units;
    // Must follow the units assignment, since the default range differs by unit system (-10 °C or
    // 10 °F). Options given on the command line then overwrite these defaults.
    o.default_range();
    // Binds each option to its text and, by reference, to the Options member it sets; an option
    // not given (count() zero) keeps its default.
    const struct {
        CLI::Option *opt;
        const std::string &text;
        Field field;
        double &value;
    } ranges[] = {{tmin_opt, tmin, {"ts", Kind::temperature}, o.ts_min},
                  {tmax_opt, tmax, {"ts", Kind::temperature}, o.ts_max},
                  {om_opt, om_max, {"om", Kind::humidity_ratio}, o.om_max}};
    for (const auto &r : ranges)
        if (r.opt->count())
            if (const char *why = read_field(r.text, r.field, u, r.value))
                return usage(r.opt->get_name() + " " + why + ": " + quote(r.text));
    if (grams && u.system == units::System::ip) return usage("--grams is for SI units (I-P: --grains)");
    o.grams = grams;
    // read_field took --om-max as kg/kg, so a --grams value of 30 becomes 0.030. The default is
    // already kg/kg and is left alone.
    if (grams && om_opt->count()) o.om_max /= 1000;  // given in g/kg
    // Runs after every range and the grams scaling, so it judges the final SI values; an empty
    // reason means the chart can be drawn.
    if (const std::string why = no_chart(o); !why.empty()) return usage(why);
    if (!parse_size(size, o.width, o.height))
        return usage("--size must be WIDTHxHEIGHT in whole px, from 300x240 to 20000x20000: " + quote(size));
    if (!parse_families(lines, o.families))
        return usage("--lines takes hr, th, h, v, grid and protractor, comma-separated, or all or none: " +
                     quote(lines));
    for (const std::string &text : zones) {
        Zone z;
        if (const std::string why = parse_zone(text, o, z); !why.empty())
            return usage("--zone " + why + ": " + quote(text));
        o.zones.push_back(z);
    }
    // A pressure that looks like kPa or bar, an altitude outside the standard
    // atmosphere's: said as for every state, and with --strict no chart.
    app::Result checked;
    // Checks only the pressure and altitude, as for a state; with the raw policy no check is made.
    // shows_numbers decides from the verdict and policy whether to go on, and if not, exit status
    // 1 comes before any points are read.
    app::clear(checked.verdict, 0);
    if (settings.policy != ZYR_APP_RAW) app::check_pressure(o.p, settings.altitude_of_p(), u, checked.verdict);
    checked.shown = app::shows_numbers(checked.verdict, settings.policy);
    print_findings(0, "chart", checked, u);
    if (!checked.shown) return kExitState;

    std::vector<State> states;
    if (points_opt->count()) {  // an empty name too: a file that cannot be opened
        // A non-zero status from read_points (a bad row, a state without numbers, a read failure)
        // ends the command with no chart.
        if (int status = read_points(points, o, settings, states)) return status;
        const std::string name = points == "-" ? "standard input" : escape(points, 200);
        for (size_t i = 0; i < states.size(); i++) {
            if (on_chart(o, states[i])) continue;
            // from: this state is the end of a process from the row before; to: the next state
            // starts a process from this one. The message can then say which processes go undrawn.
            const bool from = i > 0 && states[i].link != Link::none;
            const bool to = i + 1 < states.size() && states[i + 1].link != Link::none;
            message("chart: " + name + ":" + std::to_string(states[i].line) + ": " +
                    off_chart(states[i], from, to, u));
        }
    }
    std::string document;
    size_t unlabelled = 0;
    try {
        // svg counts, through unlabelled, the marks whose labels found no room.
        document = svg(o, states, &unlabelled);
    } catch (const app::NumberTextError &e) {
        // Not expected past no_chart; if it comes, no chart rather than a wrong one.
        message(std::string("chart: cannot write the SVG: ") + e.what());
        return kExitIo;
    }
    if (unlabelled)
        message("chart: " + std::to_string(unlabelled) + " labels left out: no room beside their marks");
    // The document is written only after every check has passed, so any non-zero exit leaves
    // standard output without a partial chart.
    out.put(document);
    return kExitOk;
}

}  // namespace

// Registers the command under "chart" with the usage lines that the top-level help lists and
// run_chart as its entry point.
const Command kChart = {
    "chart",
    "  chart [options] > chart.svg\n"
    "                the psychrometric chart as SVG (zyr-ah chart --help)\n",
    nullptr,
    run_chart,
};

}  // namespace zyr::cli
