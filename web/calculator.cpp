// The calculator page's module beside the application layer's C interface
// (app/zyr_app.h), which the module exports and the page's script computes
// every state through: the module's memory for the script's texts and
// buffers, the precision of the arithmetic, and the chart (app/chart).
//
// The chart's answer is a JSON text, valid until the next call: the call
// returns where it starts and zyr_web_result_size() its length in bytes.
// Text from the page comes as (pointer, length) in memory from
// zyr_web_alloc.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart.h"
#include "app/json.h"
#include "app/text.h"
#include "app/wording.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

namespace app = zyr::app;
namespace chart = zyr::chart;
namespace units = zyr::units;
using units::Kind;

// The precision of the extended arithmetic: 64 bits, or 53 as on a 32-bit
// Windows host, whose threads start so.  Without an x87 unit it is the
// library's own control word (one for the module: WebAssembly has no
// threads here), which zyr_web_set_precision sets before each computation.
#ifdef ZYR_AH_SOFT_X87
constexpr bool kCanSet53 = true;
#else
constexpr bool kCanSet53 = false;
#endif
int precision = 64;  // the lines of the chart depend on it

std::string result;

const char *answer(std::string &&text) {
    result = std::move(text);
    return result.c_str();
}

// The chart's states, between zyr_web_chart_clear and zyr_web_chart: those
// at the chart's pressure are marked, the others named in its notes.
struct Marked {
    chart::State state;
    double p;
};
std::vector<Marked> marked;

// The chart's range and page (NaN: the default of the units), and its
// humidity-ratio axis in g/kg.
struct View {
    double ts_min = NAN, ts_max = NAN, om_max = NAN;
    int width = 1000, height = 700;
    bool grams = false;
    bool operator==(const View &v) const {
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        return same(ts_min, v.ts_min) && same(ts_max, v.ts_max) && same(om_max, v.om_max) && width == v.width &&
               height == v.height && grams == v.grams;
    }
} view;

// The last charts' lines, traced again only when what they depend on
// changes: a few of them, so that going back to a pressure or a range seen
// a moment ago costs no tracing.
struct Lines {
    int units, precision;
    double p, altitude;
    bool at_altitude;
    View view;
    std::unique_ptr<chart::Drawing> drawing;
};
std::vector<Lines> traced;  // the most recent last
constexpr size_t kTraced = 6;

}  // namespace

EXPORT(zyr_web_alloc) void *zyr_web_alloc(size_t n) { return std::malloc(n ? n : 1); }
EXPORT(zyr_web_free) void zyr_web_free(void *p) { std::free(p); }
EXPORT(zyr_web_result_size) size_t zyr_web_result_size() { return result.size(); }

// The precision for the calls that follow (64 or 53 bits), set before each
// computation; false where this build cannot compute at it.
EXPORT(zyr_web_set_precision) bool zyr_web_set_precision(int bits) {
    if (bits != 64 && !(bits == 53 && kCanSet53)) return false;
#ifdef ZYR_AH_SOFT_X87
    zyr_ah_set_control_word(bits == 53 ? 0x027F : 0x037F);  // 0x037F: as the unit starts
#endif
    precision = bits;
    return true;
}

// The module: {"version", "precision53": whether it can compute at 53 bits}.
EXPORT(zyr_web_info) const char *zyr_web_info() {
    std::string s;
    app::Json j(s);
    j.open('{').key("version").str(ZYR_AH_VERSION).key("precision53").boolean(kCanSet53).close('}');
    return answer(std::move(s));
}

// The states to mark on the next chart: its label, dry bulb and humidity
// ratio (SI) and its pressure.
EXPORT(zyr_web_chart_clear) void zyr_web_chart_clear() { marked.clear(); }
// The process to the state added last from the one before: 0 none, 1 a line,
// 2 an arrow.
EXPORT(zyr_web_chart_link) void zyr_web_chart_link(int link) {
    if (!marked.empty()) marked.back().state.link = link == 2 ? chart::Link::arrow : link == 1 ? chart::Link::line
                                                                                              : chart::Link::none;
}
// The range and page of the next charts: the dry bulb (°C) and the humidity
// ratio at the top (kg/kg), NaN for the default of the units; the page in
// px, within 300x240 to 4000x4000; grams: the humidity ratio in g/kg (SI).
EXPORT(zyr_web_chart_view) void zyr_web_chart_view(double ts_min, double ts_max, double om_max, int width, int height,
                                                   bool grams) {
    view = {ts_min, ts_max, om_max, std::clamp(width, 300, 4000), std::clamp(height, 240, 4000), grams};
}
EXPORT(zyr_web_chart_add) void zyr_web_chart_add(const char *label, size_t size, double ts, double om, double p) {
    Marked m{{std::string(label, size), {}, chart::Link::none, 0}, p};
    m.state.x[ZYR_TS] = ts, m.state.x[ZYR_OM] = om;
    marked.push_back(std::move(m));
}

// The chart at pressure p (Pa; at_altitude: the standard atmosphere's at
// altitude, m, which the title names) in the units of the flags, with the
// states added since zyr_web_chart_clear:
// {"svg": the document, "notes": [states not drawn, labels left out],
// "range": {ts_min, ts_max, om_max} drawn, SI}; at a pressure or range that
// has no chart, "svg" is empty and the note says why.
EXPORT(zyr_web_chart) const char *zyr_web_chart(int units, double p, bool at_altitude, double altitude) {
    chart::Options o;
    o.units = units::from_flags(units);
    o.p = p, o.at_altitude = at_altitude, o.altitude = altitude;
    o.default_range();
    if (!std::isnan(view.ts_min)) o.ts_min = view.ts_min;
    if (!std::isnan(view.ts_max)) o.ts_max = view.ts_max;
    if (!std::isnan(view.om_max)) o.om_max = view.om_max;
    o.width = view.width, o.height = view.height, o.grams = view.grams;
    std::string s;
    app::Json j(s);
    j.open('{').key("notes").open('[');
    if (const std::string why = chart::no_chart(o); !why.empty()) {
        j.str(why).close(']');
        j.key("svg").str("").close('}');
        return answer(std::move(s));
    }
    auto lines = std::find_if(traced.begin(), traced.end(), [&](const Lines &l) {
        return l.units == units && l.precision == precision && l.p == p && l.at_altitude == at_altitude &&
               l.altitude == altitude && l.view == view;
    });
    if (lines == traced.end()) {
        if (traced.size() == kTraced) traced.erase(traced.begin());
        traced.push_back({units, precision, p, altitude, at_altitude, view, std::make_unique<chart::Drawing>(o)});
    } else {
        std::rotate(lines, lines + 1, traced.end());  // now the most recent
    }
    const chart::Drawing &drawing = *traced.back().drawing;
    std::vector<chart::State> states;
    for (const Marked &m : marked) {
        if (m.p != p) {
            j.str("the state " + app::quote(m.state.label) + " is at " +
                  app::describe("p", Kind::pressure, m.p, o.units) + ", not at the chart's pressure; not drawn");
        } else if (!chart::on_chart(o, m.state)) {
            j.str(chart::off_chart(m.state, false, false, o.units));
        } else {
            states.push_back(m.state);
        }
    }
    size_t unlabelled = 0;
    const std::string svg = drawing.svg(states, &unlabelled);
    if (unlabelled) j.str(std::to_string(unlabelled) + " labels left out: no room beside their marks");
    j.close(']');
    j.key("svg").str(svg);
    // The range drawn (SI), for the page to read a point of the plot.
    j.key("range").open('{').key("ts_min").number(o.ts_min, 17).key("ts_max").number(o.ts_max, 17);
    j.key("om_max").number(o.om_max, 17).close('}');
    j.close('}');
    return answer(std::move(s));
}
