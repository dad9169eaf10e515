// `zyr-ah chart`: the options, the states of --points, and the SVG on
// standard output.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart.h"
#include "commands.h"
#include "state.h"

namespace zyr_chart {
namespace {

using zyr_units::Kind;

constexpr int kExitUsage = 2;

const char *const kFooter =
    "\nThe chart is a standalone SVG (no scripts, fonts or other files) on standard output.\n"
    "Every curve is computed by the library: saturation and relative humidity through\n"
    "zyr_tshr, wet-bulb lines through zyr_tsth, enthalpy lines through zyr_omh, volume\n"
    "lines through zyr_tsv.  With --units ip: °F, lb/lb (or grains/lb), Btu/lb from dry\n"
    "air at 0 °F, ft³/lb, psia (or inHg), altitude in ft.\n"
    "\n--points FILE: one state a row, pair,a,b[,label[,process]], e.g.\n"
    "    pair,a,b,label,process\n"
    "    tshr,32,0.4,Outdoor\n"
    "    tshr,13,0.95,Coil,arrow\n"
    "a and b in the chart's units; process 'line' or 'arrow' joins the row before to\n"
    "this one.  A state outside the drawn range is reported on stderr and not drawn.\n"
    "\nExit status: 0 done; 1 a state of --points could not be completed; 2 bad\n"
    "options or a bad row in --points (no chart is written); 3 the SVG could not be\n"
    "written.\n"
    "\nExamples:\n"
    "  zyr-ah chart > chart.svg\n"
    "  zyr-ah chart --altitude 1500 --lines hr,h > denver.svg\n"
    "  zyr-ah chart --units ip --grains --points states.csv > chart-ip.svg\n";

// The names of --lines.
bool parse_families(const std::string &list, unsigned &families) {
    families = list == "all" ? unsigned(kAllFamilies) : 0u;
    if (list == "all" || list == "none") return true;
    static const std::pair<const char *, Family> kNames[] = {
        {"hr", kRelativeHumidity}, {"th", kWetBulb}, {"h", kEnthalpy}, {"v", kVolume}, {"grid", kGrid}};
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, comma - at);
        bool known = false;
        for (auto &[n, f] : kNames)
            if (name == n) families |= f, known = true;
        if (!known) return false;
        at = comma + 1;
    }
    return true;
}

}  // namespace

int chart_command(int argc, char **argv, FindPair find, zyr_tool::Output &out) {
    CLI::App app{"zyr-ah chart: the psychrometric chart as SVG, drawn from the library's own functions"};
    app.name("zyr-ah chart");
    std::string tmin, tmax, om_max, pressure, altitude, size = "1000x700", lines = "all", points, units = "si";
    bool grains = false, inhg = false;
    auto *tmin_opt = app.add_option("--tmin", tmin, "lowest dry bulb (default -10 °C, 14 °F)");
    auto *tmax_opt = app.add_option("--tmax", tmax, "highest dry bulb (default 50 °C, 122 °F)");
    auto *om_opt = app.add_option("--om-max", om_max, "humidity ratio at the top (default 0.030)");
    auto *p_opt = app.add_option("-p,--pressure", pressure, "total pressure (default 101325 Pa)");
    auto *z_opt = app.add_option("--altitude", altitude, "altitude instead of a pressure (m, ft)")->excludes(p_opt);
    app.add_option("--units", units, "si (default) or ip")->check(CLI::IsMember({"si", "ip"}));
    app.add_flag("--grains", grains, "I-P humidity ratio in grains per pound");
    app.add_flag("--inhg", inhg, "I-P pressure in inches of mercury");
    app.add_option("--size", size, "page size WIDTHxHEIGHT in px (default 1000x700)");
    app.add_option("--lines", lines,
                   "line families, comma-separated: hr (relative humidity), th (wet bulb), h (enthalpy), "
                   "v (volume), grid; all (default) or none");
    app.add_option("--points", points, "states to mark, CSV ('-': standard input)");
    app.footer(kFooter);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        out.put(app.help());
        return 0;
    } catch (const CLI::ParseError &e) {
        std::fprintf(stderr, "zyr-ah: chart: %s (try zyr-ah chart --help)\n", e.what());
        return kExitUsage;
    }

    auto usage = [](const std::string &what) {
        std::fprintf(stderr, "zyr-ah: chart: %s\n", what.c_str());
        return kExitUsage;
    };
    Options o;
    o.units.system = units == "ip" ? zyr_units::System::ip : zyr_units::System::si;
    if ((grains || inhg) && o.units.system != zyr_units::System::ip)
        return usage("--grains and --inhg go with --units ip");
    o.units.grains = grains;
    o.units.inhg = inhg;

    // A given value in the chart's units, to SI.
    bool ok = true;
    auto value = [&](CLI::Option *opt, const std::string &text, Kind k, double &x) {
        if (!ok || !opt->count()) return;
        double v;
        if (const char *why = read_number(text, v)) {
            usage(opt->get_name() + " " + why + ": '" + shown(text) + "'");
            ok = false;
        } else {
            x = zyr_units::to_si(k, v, o.units);
        }
    };
    value(tmin_opt, tmin, Kind::temperature, o.ts_min);
    value(tmax_opt, tmax, Kind::temperature, o.ts_max);
    value(om_opt, om_max, Kind::humidity_ratio, o.om_max);
    value(p_opt, pressure, Kind::pressure, o.p);
    value(z_opt, altitude, Kind::length, o.altitude);
    if (!ok) return kExitUsage;
    if (!(o.ts_min >= -100 && o.ts_max <= 200 && o.ts_max - o.ts_min >= 1))
        return usage("the dry-bulb range must lie within -100 to 200 °C and span at least 1 K");
    if (!(o.om_max > 0 && o.om_max <= 1)) return usage("--om-max must be above 0 and at most 1 kg/kg");
    if (z_opt->count()) {
        // The standard-atmosphere relation holds from -5000 m to 11 000 m.
        if (!(o.altitude >= -5000 && o.altitude <= 11000))
            return usage("--altitude must lie between -5000 and 11000 m (-16404 and 36089 ft)");
        o.at_altitude = true;
        o.p = zyr_units::standard_pressure(o.altitude);
    }
    if (!(o.p > 0 && std::isfinite(o.p))) return usage("the pressure must be a positive number");
    char x = 0;
    if (std::sscanf(size.c_str(), "%dx%d%c", &o.width, &o.height, &x) != 2 || o.width < 300 || o.height < 240 ||
        o.width > 20000 || o.height > 20000)
        return usage("--size must be WIDTHxHEIGHT in px, from 300x240 to 20000x20000: '" + shown(size) + "'");
    if (!parse_families(lines, o.families))
        return usage("--lines takes hr, th, h, v and grid, comma-separated, or all or none: '" + shown(lines) + "'");

    std::vector<State> states;
    if (!points.empty()) {
        if (int status = read_points(points, o, find, states)) return status;
        for (const State &s : states) {
            if (on_chart(o, s)) continue;
            char where[160];
            std::snprintf(where, sizeof where, "%.6g %s, %.6g %s",
                          zyr_units::from_si(Kind::temperature, s.x[0], o.units),
                          zyr_units::unit_name(Kind::temperature, o.units),
                          zyr_units::from_si(Kind::humidity_ratio, s.x[4], o.units),
                          zyr_units::unit_name(Kind::humidity_ratio, o.units));
            std::fprintf(stderr, "zyr-ah: chart: %s:%ld: the state%s%s (%s) lies outside the chart; not drawn\n",
                         shown(points == "-" ? "standard input" : points).c_str(), s.line,
                         s.label.empty() ? "" : " ", shown(s.label).c_str(), where);
        }
    }

    out.put(svg(o, states));
    return 0;
}

}  // namespace zyr_chart

namespace zyr_tool {

const Command kChart = {
    "chart",
    "  chart [options] > chart.svg   (zyr-ah chart --help)\n",
    nullptr,
    [](int argc, char **argv, Output &out) {
        return zyr_chart::chart_command(argc, argv, [](std::string_view name) {
            const Pair *p = find_pair(name);
            return p ? zyr_chart::Pair{{kStateColumns[p->in[0]].sym, kStateColumns[p->in[1]].sym}, p->calc}
                     : zyr_chart::Pair{};
        }, out);
    },
};

}  // namespace zyr_tool
