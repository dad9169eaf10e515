// The psychrometric chart of `zyr-ah chart`: every curve computed through the
// library, placed on the page, written as standalone SVG.
//
// chart.cpp          geometry (property values to page coordinates), SVG text
// chart_points.cpp   the states and processes of --points
// chart_command.cpp  the command's options
#ifndef ZYR_AH_CHART_H
#define ZYR_AH_CHART_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "units.h"
#include "zyr_ah.h"

namespace zyr_chart {

// The line families; the saturation curve and the frame are always drawn.
enum Family : unsigned {
    kRelativeHumidity = 1,  // 10 % to 90 %
    kWetBulb = 2,
    kEnthalpy = 4,  // with its scale beyond the saturation curve
    kVolume = 8,
    kGrid = 16,  // dry-bulb and humidity-ratio lines
    kAllFamilies = 31,
};

struct Options {
    double ts_min = -10, ts_max = 50;  // dry-bulb range, °C
    double om_max = 0.030;             // humidity ratio at the top, kg/kg
    double p = 101325;                 // total pressure, Pa
    bool at_altitude = false;          // p came from an altitude: name it in the title
    double altitude = 0;               // m
    zyr_units::Units units;            // of the labels and the points file
    int width = 1000, height = 700;    // page, px
    unsigned families = kAllFamilies;
};

using Calc = int32_t(ZYR_AH_CALL *)(double, double, double, double *, double *, double *,
                                    double *, double *, double *, double *);

// A state calculator by its pair name ("tshr"): its input symbols and function.
struct Pair {
    const char *in[2] = {nullptr, nullptr};
    Calc calc = nullptr;  // null: no such calculator
};
using FindPair = Pair (*)(std::string_view name);

enum class Link { none, line, arrow };

// A state of --points, completed by its calculator.
struct State {
    std::string label;
    double x[7];     // ts, th, tr, hr, om, v, h (SI)
    Link link;       // from the state before it to this one
    long line;       // in the points file
};

// The dry bulb and humidity ratio of s lie within the drawn range.
bool on_chart(const Options &o, const State &s);

// The whole SVG document.
std::string svg(const Options &o, const std::vector<State> &states);

// Reads the CSV of --points ("-": standard input).  Problems go to stderr
// with the file and line; returns 0, or the tool's exit status for a bad
// line (2) or a state that could not be completed (1).
int read_points(const std::string &path, const Options &o, FindPair find,
                std::vector<State> &states);

// A number as the tool reads numbers: the whole text, locale-independent,
// nan and inf as it prints them.  Returns what is wrong, or null.
const char *read_number(std::string_view s, double &x);

// Input as a message shows it: control bytes escaped, long text cut.
std::string shown(std::string_view s);

// `zyr-ah chart ...`: argv[0] is "chart".  Returns the exit status.
int chart_command(int argc, char **argv, FindPair find, zyr_tool::Output &out);

}  // namespace zyr_chart

#endif  // ZYR_AH_CHART_H
