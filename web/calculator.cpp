// The calculator page's way into the library, built for WebAssembly with the
// tool's own code: the page hands over the text of its fields and gets the
// state as zyr-ah gives it (the same number parser, units, checks and
// formatting) and the chart as zyr-ah chart draws it.
//
// Every answer is a JSON text, valid until the next call: the call returns
// where it starts and zyr_web_result_size() its length in bytes.  Text from
// the page comes as (pointer, length) in memory from zyr_web_alloc.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "chart.h"
#include "checks.h"
#include "messages.h"
#include "numbers.h"
#include "state.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using namespace zyr_tool;
using zyr_units::Kind;
using zyr_units::Units;

// The page's unit flags.
constexpr int kIp = 1, kGrains = 2, kInHg = 4;
// The page's options of a state.
constexpr int kMore = 1, kStrict = 2, kAllDigits = 4;

Units units_of(int flags) {
    Units u;
    u.system = flags & kIp ? zyr_units::System::ip : zyr_units::System::si;
    u.grains = u.system == zyr_units::System::ip && (flags & kGrains);
    u.inhg = u.system == zyr_units::System::ip && (flags & kInHg);
    return u;
}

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

// A JSON text written in order: values, and keys of objects.
class Json {
public:
    std::string s;

    Json &open(char bracket) { return sep(), s += bracket, first_ = true, *this; }
    Json &close(char bracket) { return s += bracket, first_ = false, *this; }
    Json &key(std::string_view k) {
        sep(), string(k), s += ':';
        first_ = true;
        return *this;
    }
    Json &str(std::string_view v) { return sep(), string(v), *this; }
    Json &boolean(bool b) { return sep(), s += b ? "true" : "false", *this; }
    Json &null() { return sep(), s += "null", *this; }
    // A double that reads back to the same bits: JSON.parse gives it exactly.
    // NaN and the infinities as strings that Number() reads.
    Json &number(double x) {
        char buf[64];
        if (std::isnan(x)) return str("NaN");
        if (std::isinf(x)) return str(x > 0 ? "Infinity" : "-Infinity");
        return sep(), s += format_number(x, 0, buf), *this;
    }

private:
    bool first_ = true;

    void sep() {
        if (!first_) s += ',';
        first_ = false;
    }
    void string(std::string_view v) {
        s += '"';
        for (const char c : v) {
            if (c == '"' || c == '\\') {
                (s += '\\') += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                (s += "\\u00") += hex[c >> 4], s += hex[c & 15];
            } else {
                s += c;
            }
        }
        s += '"';
    }
};

std::string result;

const char *answer(Json &j) {
    result = std::move(j.s);
    return result.c_str();
}

std::string format(double x, int digits) {
    char buf[64];
    return std::string(format_number(x, digits, buf));
}

// Where the page shows a message: beside a field, or with the state.
enum class At { a, b, p, pair, state };
const char *const kAtNames[] = {"a", "b", "p", "pair", "state"};

struct Message {
    At at;
    const char *kind;  // "error": no numbers; "warning": the state is shown
    std::string text;
};

// A check's message starts with the quantity it is about ("hr = 1.5 is
// outside 0…1"): beside that field if it is one of the pair's inputs or the
// pressure, else with the state.
At field_of(const std::string &text, const Pair &pair) {
    for (int i = 0; i < 2; i++)
        if (text.rfind(std::string(kStateColumns[pair.in[i]].sym) + " = ", 0) == 0) return i ? At::b : At::a;
    return text.rfind("p = ", 0) == 0 ? At::p : At::state;
}

// text as the field's number in SI; false with a message if it is none.
bool read(std::string_view text, const Field &f, const Units &u, At at, double &si, std::vector<Message> &m) {
    if (text.empty()) {
        m.push_back({at, "error", "missing value for " + f.sym});
        return false;
    }
    if (const char *why = read_field(text, f, u, si)) {
        m.push_back({at, "error", f.sym + " " + why + ": " + quote(text)});
        return false;
    }
    return true;
}

// The chart's states, between zyr_web_chart_clear and zyr_web_chart: those
// at the chart's pressure are marked, the others named in its notes.
struct Marked {
    zyr_chart::State state;
    double p;
};
std::vector<Marked> marked;

// The last chart's lines, traced again only when what they depend on changes.
struct Lines {
    int units, precision;
    double p, altitude;
    bool at_altitude;
    std::unique_ptr<zyr_chart::Drawing> drawing;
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

// What the page shows around the numbers, in the units of the flags: the
// pairs with their inputs, the columns of a state, the pressure's and the
// altitude's units; whether this build can compute at 53 bits.
EXPORT(zyr_web_info) const char *zyr_web_info(int units) {
    const Units u = units_of(units);
    Json j;
    j.open('{');
    j.key("version").str(ZYR_AH_VERSION);
    j.key("precision53").boolean(kCanSet53);
    const auto column = [&](const Column &c) {
        j.open('{').key("sym").str(c.sym).key("name").str(c.name);
        j.key("unit").str(zyr_units::unit_name(c.kind, u)).close('}');
    };
    j.key("pairs").open('[');
    for (const Pair &pair : kPairs) {
        j.open('{').key("name").str(pair.name).key("in").open('[');
        for (int at : pair.in) column(kStateColumns[at]);
        j.close(']').close('}');
    }
    j.close(']');
    j.key("columns").open('[');
    for (const Column &c : kStateColumns) column(c);
    for (const Column &c : kMoreColumns) column(c);
    j.close(']');
    j.key("pressure_unit").str(zyr_units::unit_name(Kind::pressure, u));
    j.key("altitude_unit").str(zyr_units::unit_name(Kind::length, u));
    return answer(j.close('}'));
}

// The state of pair (its index in the tool's table) from the text of its two
// values and of the pressure (or altitude), in the units of in_units, with
// its numbers in the units of out_units.  options: kMore, kStrict (outside
// the physical domain is an error), kAllDigits (17 significant digits shown
// instead of 6, and in CSV instead of the shortest that read back).
//
// {"status": "ok" | "fail" | "out-of-range" | "unread" (a field is not a value),
//  "messages": [{"at": "a" | "b" | "p" | "pair" | "state", "kind": "error" | "warning", "text"}],
//  "inputs": [a, b, p or altitude as text in out_units, or null where unread],
//  "p": the pressure in Pa, "p_text" in out_units, "altitude": m, where read,
//  "columns": [{"sym", "text", "csv"}], "state": [ts, th, tr, hr, om, v, h] in SI (status ok only)}
EXPORT(zyr_web_state)
const char *zyr_web_state(int pair_index, const char *a, size_t a_size, const char *b, size_t b_size,
                          bool at_altitude, const char *p_text, size_t p_size, int in_units, int out_units,
                          int options) {
    const Units in = units_of(in_units), out = units_of(out_units);
    const bool all = options & kAllDigits;
    std::vector<Message> m;
    Json j;
    j.open('{');
    if (pair_index < 0 || pair_index >= 15) {
        j.key("status").str("unread").key("messages").open('[');
        j.open('{').key("at").str("pair").key("kind").str("error").key("text").str("no such pair").close('}');
        return answer(j.close(']').close('}'));
    }
    const Pair &pair = kPairs[pair_index];
    // The two values and the pressure or altitude: read, and shown in out_units.
    const std::string_view text[3] = {{a, a_size}, {b, b_size}, {p_text, p_size}};
    const Field field[3] = {{kStateColumns[pair.in[0]].sym, kStateColumns[pair.in[0]].kind},
                            {kStateColumns[pair.in[1]].sym, kStateColumns[pair.in[1]].kind},
                            at_altitude ? Field{"altitude", Kind::length} : Field{"p", Kind::pressure}};
    double v[3];
    bool read_ok[3];
    for (int i = 0; i < 3; i++) read_ok[i] = read(text[i], field[i], in, At(i), v[i], m);
    double p = v[2];
    if (read_ok[2] && at_altitude) {
        if (const std::string why = check_altitude(v[2], in); !why.empty()) {
            m.push_back({At::p, "error", "altitude " + quote(text[2]) + " " + why});
            read_ok[2] = false;
        } else {
            p = zyr_units::standard_pressure(v[2]);
        }
    }
    const bool ok = read_ok[0] && read_ok[1] && read_ok[2];

    Outcome o;
    Status status = Status::fail;
    if (ok) {
        Settings s;
        s.units = out;  // the checks' messages in the units shown
        complete(pair, v, p, s, o);
        status = o.status;
        const bool strict = options & kStrict;
        for (const auto &d : o.domain) m.push_back({field_of(d, pair), strict ? "error" : "warning", d});
        if (strict && !o.domain.empty()) status = Status::fail;
        if (!o.error.empty()) m.push_back({At::pair, "error", pair.name + (": " + o.error)});
        for (const auto &r : o.range) m.push_back({field_of(r, pair), "error", "out of range: " + r});
        if (status == Status::ok && (options & kMore)) add_more(o, p);
    }

    j.key("status").str(!ok ? "unread" : status == Status::ok ? "ok" : status == Status::fail ? "fail" : "out-of-range");
    j.key("messages").open('[');
    for (const Message &msg : m)
        j.open('{').key("at").str(kAtNames[int(msg.at)]).key("kind").str(msg.kind).key("text").str(msg.text).close('}');
    j.close(']');
    j.key("inputs").open('[');
    for (int i = 0; i < 3; i++) {
        if (read_ok[i]) j.str(format(zyr_units::from_si(field[i].kind, v[i], out), all ? 17 : 6));
        else j.null();
    }
    j.close(']');
    if (read_ok[2]) {
        j.key("p").number(p).key("p_text").str(format(zyr_units::from_si(Kind::pressure, p, out), all ? 17 : 6));
        if (at_altitude) j.key("altitude").number(v[2]);
    }
    if (ok && status == Status::ok) {
        const int n = options & kMore ? 12 : 7;
        j.key("columns").open('[');
        for (int i = 0; i < n; i++) {
            const Column &c = i < 7 ? kStateColumns[i] : kMoreColumns[i - 7];
            const double x = zyr_units::from_si(c.kind, o.x[i], out);
            j.open('{').key("sym").str(c.sym).key("text").str(format(x, all ? 17 : 6));
            j.key("csv").str(format(x, all ? 17 : 0)).close('}');
        }
        j.close(']');
        j.key("state").open('[');
        for (int i = 0; i < 7; i++) j.number(o.x[i]);
        j.close(']');
    }
    return answer(j.close('}'));
}

// The states to mark on the next chart: its label, dry bulb and humidity
// ratio (SI) and its pressure.
EXPORT(zyr_web_chart_clear) void zyr_web_chart_clear() { marked.clear(); }
EXPORT(zyr_web_chart_add) void zyr_web_chart_add(const char *label, size_t size, double ts, double om, double p) {
    Marked m{{std::string(label, size), {}, zyr_chart::Link::none, 0}, p};
    m.state.x[TS] = ts, m.state.x[OM] = om;
    marked.push_back(std::move(m));
}

// The chart at pressure p (Pa; at_altitude: the standard atmosphere's at
// altitude, m, which the title names) in the units of the flags, with the
// states added since zyr_web_chart_clear:
// {"svg": the document, "notes": [states not drawn, and why]}; at a pressure
// that has no chart, "svg" is empty and the note says why.
EXPORT(zyr_web_chart) const char *zyr_web_chart(int units, double p, bool at_altitude, double altitude) {
    zyr_chart::Options o;
    o.s.units = units_of(units);
    o.s.p = p, o.s.at_altitude = at_altitude, o.s.altitude = altitude;
    o.default_range();
    Json j;
    j.open('{').key("notes").open('[');
    if (const std::string why = zyr_chart::no_chart(o); !why.empty()) {
        j.str(why).close(']');
        return answer(j.key("svg").str("").close('}'));
    }
    if (!lines.drawing || lines.units != units || lines.precision != precision || lines.p != p ||
        lines.at_altitude != at_altitude || lines.altitude != altitude)
        lines = {units, precision, p, altitude, at_altitude, std::make_unique<zyr_chart::Drawing>(o)};
    std::vector<zyr_chart::State> states;
    for (const Marked &m : marked) {
        if (m.p != p) {
            j.str("the state " + quote(m.state.label) + " is at " +
                  describe("p", Kind::pressure, m.p, o.s.units) + ", not at the chart's pressure; not drawn");
        } else if (!zyr_chart::on_chart(o, m.state)) {
            j.str(zyr_chart::off_chart(m.state, false, false, o.s.units));
        } else {
            states.push_back(m.state);
        }
    }
    j.close(']');
    j.key("svg").str(lines.drawing->svg(states));
    return answer(j.close('}'));
}
