// The calculator page's module beside the application layer's C interface
// (app/zyr_app.h), which the module exports and the page's script computes
// every state through: the module's memory for the script's texts and
// buffers, the precision of the arithmetic, and the chart (app/chart).
//
// The chart's answer is a JSON text, valid until the next call: the call
// returns where it starts and zyr_web_result_size() its length in bytes.
// Text from the page comes as (pointer, length) in memory from
// zyr_web_alloc.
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

// The last chart's lines, traced again only when what they depend on changes.
struct Lines {
    int units, precision;
    double p, altitude;
    bool at_altitude;
    std::unique_ptr<chart::Drawing> drawing;
} lines{0, 0, 0, 0, false, nullptr};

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
EXPORT(zyr_web_chart_add) void zyr_web_chart_add(const char *label, size_t size, double ts, double om, double p) {
    Marked m{{std::string(label, size), {}, chart::Link::none, 0}, p};
    m.state.x[ZYR_TS] = ts, m.state.x[ZYR_OM] = om;
    marked.push_back(std::move(m));
}

// The chart at pressure p (Pa; at_altitude: the standard atmosphere's at
// altitude, m, which the title names) in the units of the flags, with the
// states added since zyr_web_chart_clear:
// {"svg": the document, "notes": [states not drawn, and why]}; at a pressure
// that has no chart, "svg" is empty and the note says why.
EXPORT(zyr_web_chart) const char *zyr_web_chart(int units, double p, bool at_altitude, double altitude) {
    chart::Options o;
    o.units = units::from_flags(units);
    o.p = p, o.at_altitude = at_altitude, o.altitude = altitude;
    o.default_range();
    std::string s;
    app::Json j(s);
    j.open('{').key("notes").open('[');
    if (const std::string why = chart::no_chart(o); !why.empty()) {
        j.str(why).close(']');
        j.key("svg").str("").close('}');
        return answer(std::move(s));
    }
    if (!lines.drawing || lines.units != units || lines.precision != precision || lines.p != p ||
        lines.at_altitude != at_altitude || lines.altitude != altitude)
        lines = {units, precision, p, altitude, at_altitude, std::make_unique<chart::Drawing>(o)};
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
    j.close(']');
    j.key("svg").str(lines.drawing->svg(states));
    j.close('}');
    return answer(std::move(s));
}
