/*
 * Turns findings into English sentences and JSON objects, in the units the caller chose. words
 * picks a sentence for each code from the finding's quantity, values and detail; each number is
 * converted from SI and printed with its unit by value_text and describe. word adds the stream,
 * reason joins the stored findings, and finding_json writes the code, kind, source, the values
 * each code carries, and the same sentence under "text". Only the first count findings are worded;
 * findings past the capacity show only in the verdict's kind.
 */
#include "app/wording.h"

#include <cmath>

#include "app/checks.h"
#include "app/numbers.h"
#include "app/pairs.h"

namespace zyr::app {

using units::Kind;
using units::Units;

namespace {

const char *symbol(const Finding &f, int q) {
    // Flows are not looked up in the quantity table; other tells which stream, and 2 gives m2. An
    // unknown quantity gets an empty symbol.
    if (q == ZYR_APP_FLOW) return f.other == 2 ? "m2" : "m1";
    const Quantity *info = quantity(q);
    return info ? info->sym : "";
}

Kind kind(int q) {
    const Quantity *info = quantity(q);
    // The fallback fraction is never converted and is printed without a unit.
    return info ? info->kind : Kind::fraction;
}

// The finding's own quantity and value: "hr = 50".
std::string subject(const Finding &f, const Units &u) {
    return describe(symbol(f, f.quantity), kind(f.quantity), f.value[0], u);
}

// What the three temperatures are called in a sentence about a state.
const char *temperature_name(int q) {
    // Any other quantity is called the dew point.
    return q == ZYR_TS ? "dry bulb" : q == ZYR_TH ? "wet bulb" : "dew point";
}

std::string number(double x) {
    char buf[64];
    return std::string(format_number(x, 8, buf));
}

// Where a search looked: " (the dry bulb is searched from -25 °C to 100 °C)".
std::string search_text(int search, double from, const Units &u) {
    // A search starts either at the given wet bulb (a_is is th, shown as "th = ...") or at its
    // fixed temperature a. It ends either at ts or at its fixed b.
    const zyr_ah_search_info &s = zyr::catalog::search(static_cast<zyr_ah_search>(search));
    const std::string what = s.finds == ZYR_TH ? "wet" : "dry";
    const std::string a = s.a_is == ZYR_TH ? describe("th", Kind::temperature, from, u)
                                           : value_text(Kind::temperature, s.a, u);
    const std::string b = s.b_is == ZYR_TS ? "up to ts" : "to " + value_text(Kind::temperature, s.b, u);
    return " (the " + what + " bulb is searched from " + a + " " + b + ")";
}

// Indexed by a pressure_unit finding's detail, 1 to 3; 0 means the number looks like no known
// unit, and callers check the range first.
const char *const kPressureUnits[] = {"", "kPa", "hPa", "bar"};

std::string words(const Finding &f, const Units &u) {
    // "the state's" marks findings about the computed state rather than about a given input.
    const bool state = f.source == ZYR_APP_STATE;
    const std::string the_states = state ? "the state's " : "";
    const std::string it = subject(f, u);
    const double x = f.value[0];
    switch (f.code) {
    case ZYR_APP_NOT_FINITE: return the_states + it + " is not a finite number";
    case ZYR_APP_BELOW_ABSOLUTE_ZERO: return the_states + it + " is below absolute zero";
    case ZYR_APP_HR_IS_PERCENT:
        return it + " is outside 0…1: relative humidity is a fraction (" + number(x) + " % is " + number(x / 100) +
               ")";
    case ZYR_APP_HR_OUTSIDE:
        // A state's hr above 1 is worded as supersaturation; a negative hr, or any given hr, is
        // just outside 0…1.
        if (state && x > 1) return "the state is supersaturated (" + it + ")";
        return the_states + it + " is outside 0…1";
    case ZYR_APP_OM_NEGATIVE:
        return state ? "the state has a negative humidity ratio (" + it + ")" : it + " is negative";
    case ZYR_APP_V_NOT_POSITIVE:
        return state ? "the state's specific volume is not positive (" + it + ")" : it + " is not positive";
    case ZYR_APP_P_NOT_POSITIVE: return it + " is not positive";
    case ZYR_APP_PV_NOT_BELOW_P:
        return "the state's vapour pressure " + it + " is at or above the total pressure " +
               describe("p", Kind::pressure, f.value[1], u);
    case ZYR_APP_ABOVE: {
        const std::string other = describe(symbol(f, f.other), Kind::temperature, f.value[1], u);
        if (!state) return it + " is above " + other;
        return std::string("the state's ") + temperature_name(f.quantity) + " " + it + " is above its " +
               temperature_name(f.other) + " " + other;
    }
    case ZYR_APP_LIBRARY_FAILED: {
        const Pair *pair = pair_of_ordinal(f.detail);
        // detail holds the pair's ordinal. The pair's own failure text is used if there is one,
        // otherwise a generic one.
        const char *why = pair ? pair->row->fails_when : nullptr;
        return std::string("no state (status 0): ") + (why ? why : "the library found none");
    }
    case ZYR_APP_FLOW_INVALID:
        // detail 1 is NaN and 2 is negative; any other value is worded as not finite.
        return "no mixture: the flow " + it + " is " +
               (f.detail == 1 ? "not a number" : f.detail == 2 ? "negative" : "not finite");
    case ZYR_APP_NO_FLOW: return "no mixture: the flows m1 and m2 are both 0";
    case ZYR_APP_SEARCH_END:
        return it + " is the end of the wet-bulb search, not the wet bulb of this state" +
               search_text(ZYR_TH_OF_TSOM, f.value[1], u);
    case ZYR_APP_NOT_REPRODUCED:
        // value[1] is what the state actually gives. detail names the search, and value[2] is
        // where it started. Example: hrh 0.05, 200 gives "h = 200 … the state gives 189.93…",
        // searched from -25 °C to 100 °C.
        return it + " is not reached: the state gives " + value_text(kind(f.quantity), f.value[1], u) +
               (f.detail != ZYR_NO_SEARCH ? search_text(f.detail, f.value[2], u) : "");
    case ZYR_APP_TWO_STATES:
        return "h and th fit two states at or below " + value_text(Kind::temperature, 0, u) +
               ": the search found " + it + ", the other has " + describe("ts", Kind::temperature, f.value[1], u);
    case ZYR_APP_PRESSURE_UNIT: {
        std::string s = it + " is below " + value_text(Kind::pressure, 10000, u) +
                        ": not an atmospheric pressure in " + units::unit_name(Kind::pressure, u);
        // x converts back to the number the user typed, and value[1] is that number read in the
        // unit it looks like. Example: 101.325 given as Pa gives "(101.325 kPa is 101325 Pa)".
        if (f.detail > 0 && f.detail < 4)
            s += " (" + number(units::from_si(Kind::pressure, x, u)) + " " + kPressureUnits[f.detail] + " is " +
                 value_text(Kind::pressure, f.value[1], u) + ")";
        return s;
    }
    case ZYR_APP_ALTITUDE_OUTSIDE:
        return it + " is outside the standard atmosphere's " + value_text(Kind::length, f.value[1], u) + " to " +
               value_text(Kind::length, f.value[2], u);
    case ZYR_APP_OUTSIDE_ACCURACY: {
        std::string s = the_states + it + " is outside " + value_text(Kind::temperature, f.value[1], u) + " to " +
                        value_text(Kind::temperature, f.value[2], u) +
                        ", where the saturation pressure's accuracy is stated";
        // The extra warning appears only above the upper bound, not below the lower one.
        if (x > f.value[2]) s += "; towards boiling its error in the humidity ratio grows fast";
        return s;
    }
    default: return "no such finding";
    }
}

}  // namespace

std::string value_text(Kind kind, double si, const Units &u) {
    std::string s = number(units::from_si(kind, si, u));
    if (kind != Kind::fraction) (s += ' ') += units::unit_name(kind, u);
    return s;
}

std::string describe(const char *sym, Kind kind, double si, const Units &u) {
    return std::string(sym) + " = " + value_text(kind, si, u);
}

std::string word(const Verdict &v, int i, const Units &u) {
    const Finding &f = v.finding[i];
    // Stream 0 means a single state, so no prefix is added.
    std::string s = f.stream ? "stream " + std::to_string(f.stream) + ": " : "";
    return s + words(f, u);
}

std::string reason(const Verdict &v, const Units &u) {
    std::string s;
    // The separator is left out before the first sentence.
    for (int i = 0; i < v.count; i++) (s += s.empty() ? "" : "; ") += word(v, i, u);
    return s;
}

void finding_json(Json &j, const Verdict &v, int i, const Units &u, int digits) {
    const Finding &f = v.finding[i];
    const auto value = [&](const char *key, int q, double si) {
        // Each value is converted by the kind of the quantity it is tagged with, and written at
        // the caller's digits.
        j.key(key).number(units::from_si(kind(q), si, u), digits);
    };
    j.open('{');
    j.key("code").str(code_name(f.code)).key("kind").str(kind_name(kind_of(f.code)));
    j.key("of").str(f.source == ZYR_APP_STATE ? "state" : "given");
    if (f.stream) j.key("stream").integer(f.stream);
    // A library failure carries its pair instead of a value, and no_flow has no single value.
    if (f.code == ZYR_APP_LIBRARY_FAILED) {
        if (const Pair *pair = pair_of_ordinal(f.detail)) j.key("pair").str(pair->name);
    } else if (f.code != ZYR_APP_NO_FLOW) {
        j.key("symbol").str(symbol(f, f.quantity));
        value("value", f.quantity, f.value[0]);
    }
    switch (f.code) {
    case ZYR_APP_PV_NOT_BELOW_P:
    case ZYR_APP_ABOVE:
        j.key("other").str(symbol(f, f.other));
        value("other_value", f.other, f.value[1]);
        break;
    // The other state's value is a dry bulb, so it is converted as a temperature.
    case ZYR_APP_TWO_STATES: value("other_value", ZYR_TS, f.value[1]); break;
    case ZYR_APP_NOT_REPRODUCED:
        value("state_value", f.quantity, f.value[1]);
        if (f.detail != ZYR_NO_SEARCH) {
            j.key("search").str(zyr::catalog::search(static_cast<zyr_ah_search>(f.detail)).name);
            value("from", ZYR_TS, f.value[2]);
            value("to", ZYR_TS, f.value[3]);
        }
        break;
    case ZYR_APP_SEARCH_END:
        j.key("search").str(zyr::catalog::search(ZYR_TH_OF_TSOM).name);
        value("from", ZYR_TS, f.value[1]);
        value("to", ZYR_TS, f.value[2]);
        break;
    case ZYR_APP_ALTITUDE_OUTSIDE:
    case ZYR_APP_OUTSIDE_ACCURACY:
        value("from", f.quantity, f.value[1]);
        value("to", f.quantity, f.value[2]);
        break;
    case ZYR_APP_PRESSURE_UNIT:
        // looks_like and read_so appear only when a unit was recognised.
        if (f.detail > 0 && f.detail < 4) {
            j.key("looks_like").str(kPressureUnits[f.detail]);
            value("read_so", ZYR_P, f.value[1]);
        }
        break;
    default: break;
    }
    j.key("text").str(word(v, i, u));
    j.close('}');
}

}  // namespace zyr::app
