// The psychrometric chart (the tool's `zyr-ah chart`, the calculator page's
// chart): every curve computed through the library, placed on the page,
// written as standalone SVG.
//
// chart.cpp   the families, axes, legend and marked states
// trace.cpp   geometry: property values to page coordinates, curves traced
// labels.cpp  label placement
// svg.cpp     SVG writing
#ifndef ZYR_AH_APP_CHART_H
#define ZYR_AH_APP_CHART_H

#include <memory>
#include <string>
#include <vector>

#include "app/units.h"

namespace zyr::chart {

// The line families; the saturation curve and the frame are always drawn.
enum Family : unsigned {
    kRelativeHumidity = 1,  // 10 % to 90 %
    kWetBulb = 2,
    kEnthalpy = 4,  // with its scale beyond the saturation curve
    kVolume = 8,
    kGrid = 16,  // dry-bulb and humidity-ratio lines
    kProtractor = 32,  // sensible heat ratio and the ratio of enthalpy to humidity-ratio change
    kAllFamilies = 63,
};

// A zone the user gives (a comfort zone, say): dry bulb from ts_lo to ts_hi
// (°C) and relative humidity from hr_lo to hr_hi (fractions), shaded on the
// chart under its name.
struct Zone {
    double ts_lo, ts_hi, hr_lo, hr_hi;
    std::string name;
};

struct Options {
    double ts_min = -10, ts_max = 50;  // dry-bulb range, °C (I-P: 10 to 120 °F)
    double om_max = 0.030;             // humidity ratio at the top, kg/kg
    units::Units units;                // of the axes and labels
    double p = 101325;                 // total pressure, Pa
    bool at_altitude = false;          // p is the standard atmosphere's at altitude (m),
    double altitude = 0;               // which the title names
    int width = 1000, height = 700;    // page, px; larger pages are the same layout scaled up, text too
    unsigned families = kAllFamilies;
    bool grams = false;                // SI humidity ratio in g/kg (I-P: units.grains gives grains)
    std::vector<Zone> zones;           // drawn under the lines
    // Marks drawn as small dots with no label (hourly data, say) from this
    // many states on.
    size_t dots_from = 1000;

    // The default dry-bulb range of s's unit system: in I-P the SI range in
    // round °F, so that both ends have labelled ticks.
    void default_range() {
        if (units.system != units::System::ip) return;
        ts_min = units::to_si(units::Kind::temperature, 10, units);
        ts_max = units::to_si(units::Kind::temperature, 120, units);
    }
};

enum class Link { none, line, arrow };

// A state of --points, completed by its calculator.
struct State {
    std::string label;
    double x[7];  // ts, th, tr, hr, om, v, h (SI)
    Link link;    // from the state before it to this one
    long line;    // in the points file
};

// Why no chart can be drawn for o (a dry-bulb range, a humidity ratio at the
// top or a pressure the drawing does not take), or nothing.  Drawing checks
// none of it: its caller asks here first.
std::string no_chart(const Options &o);

// The dry bulb and humidity ratio of s lie within the drawn range.
bool on_chart(const Options &o, const State &s);

// What is said of a state outside the drawn range: "the state 'Hot' (ts =
// 55 °C, om = 0.0098 kg/kg) lies outside the chart; not drawn", and the
// processes to (linked_from: from the state before) and from it, left out
// with it.
std::string off_chart(const State &s, bool linked_from, bool linked_to, const units::Units &u);

// The whole SVG document.  A state off the chart is not drawn, nor a
// process to or from it.
std::string svg(const Options &o, const std::vector<State> &states, size_t *unlabelled = nullptr);

// A chart whose lines are traced once, for marking states on it as often as
// they change (the calculator page): svg(o, states) is Drawing(o).svg(states).
class Drawing {
public:
    explicit Drawing(const Options &o);
    ~Drawing();
    Drawing(const Drawing &) = delete;
    Drawing &operator=(const Drawing &) = delete;

    // unlabelled: where given, the number of labels left out for want of
    // room (a label never covers another text or leaves the plot).
    std::string svg(const std::vector<State> &states, size_t *unlabelled = nullptr) const;

private:
    struct Lines;
    std::unique_ptr<Lines> lines_;
};

}  // namespace zyr::chart

#endif  // ZYR_AH_APP_CHART_H
