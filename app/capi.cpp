// The C interface (zyr_app.h) over the application layer: conversions at
// the edge, in the caller's units, and text into the caller's buffers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "app/capi.h"
#include "app/mix.h"
#include "app/numbers.h"
#include "app/text.h"
#include "app/wording.h"
#include "app/zyr_app.h"

using namespace zyr::app;
using namespace zyr::app::capi;
namespace units = zyr::units;

namespace zyr::app::capi {

// When quantity finds no entry for the id, the fraction kind is used, so every caller can convert
// values without checking the pointer itself.
units::Kind kind_of_quantity(int32_t q) {
    const Quantity *info = quantity(q);
    return info ? info->kind : units::Kind::fraction;
}

// A null pointer reads as unit flags 0, the checked policy and more off; a non-null one keeps its
// policy only if it lies between ZYR_APP_CHECKED and ZYR_APP_RAW, and otherwise it also falls back
// to checked.
Options options_of(const zyr_app_options *o) {
    Options opt;
    opt.units = units::from_flags(o ? o->units : 0);
    opt.policy = o && o->policy >= ZYR_APP_CHECKED && o->policy <= ZYR_APP_RAW ? o->policy : ZYR_APP_CHECKED;
    opt.more = o && o->more;
    return opt;
}

// z is set to NaN first, so it stays NaN whenever p is read as a pressure; with the altitude
// option, p is a length in the caller's units, z keeps it in SI, and pa is the standard pressure
// at that height.
void pressure_of(double p, const zyr_app_options *o, const units::Units &u, double &pa, double &z) {
    z = kNaN;
    if (o && o->altitude) {
        z = units::to_si(units::Kind::length, p, u);
        pa = units::standard_pressure(z);
    } else {
        pa = units::to_si(units::Kind::pressure, p, u);
    }
}

}  // namespace zyr::app::capi

namespace {

// text into (out, size): at most size - 1 bytes, not ending inside a UTF-8
// sequence, and a NUL; its whole length back.
int32_t give(std::string_view text, char *out, int32_t size) {
    if (out && size > 0) {
        // One byte is kept for the NUL, then n backs off over UTF-8 continuation bytes (10xxxxxx),
        // so a cut character is dropped whole; e.g. "aé" (3 bytes) into size 3 gives n = 2,
        // text[2] is a continuation byte, n becomes 1, and out holds "a".
        std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size) - 1);
        while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    // This is the full length, not the bytes written: a null buffer or size 0 writes nothing and
    // still reports it, and a return of size or more means the text was cut.
    return static_cast<int32_t>(text.size());
}

// The result for the caller: values in the units it asks for, the verdict
// as it is.
int32_t answer(const Result &r, const zyr_app_options *o, double *values, zyr_app_verdict *verdict) {
    // The values' units come from the options' values flags, not from the units flags used to read
    // the inputs.
    const units::Units u = units::from_flags(o ? o->values : 0);
    // Column i takes its unit kind from the quantity in kStateColumns[i], so the result's SI
    // numbers come back in that quantity's units.
    if (values)
        for (int i = 0; i < ZYR_APP_VALUES; i++)
            values[i] = units::from_si(kind_of_quantity(kStateColumns[i]), r.x[i], u);
    if (verdict) *verdict = r.verdict;
    // Values and verdict are written even on failure; only r.shown decides the status.
    return r.shown ? ZYR_AH_OK : ZYR_AH_FAIL;
}

// An unknown pair ordinal leaves every value NaN and a cleared verdict of kind ZYR_APP_IMPOSSIBLE,
// so a caller that ignores the status still sees no numbers.
int32_t no_such_pair(zyr_app_verdict *verdict, double *values) {
    if (values)
        for (int i = 0; i < ZYR_APP_VALUES; i++) values[i] = kNaN;
    if (verdict) clear(*verdict, 0), verdict->kind = ZYR_APP_IMPOSSIBLE;
    return ZYR_AH_FAIL;
}

}  // namespace

extern "C" {

int32_t ZYR_AH_CALL zyr_app_state(int32_t pair, double a, double b, double p, const zyr_app_options *options,
                                  double values[ZYR_APP_VALUES], zyr_app_verdict *verdict) {
    // The ordinal is checked before any conversion, because the input kinds come from the pair.
    const Pair *c = pair_of_ordinal(pair);
    if (!c) return no_such_pair(verdict, values);
    const Options o = options_of(options);
    // a and b are read in the options' units, each by the kind of the pair's matching input.
    const double in[2] = {units::to_si(kind_of_quantity(c->in[0]), a, o.units),
                          units::to_si(kind_of_quantity(c->in[1]), b, o.units)};
    double pa, z;
    pressure_of(p, options, o.units, pa, z);
    Result r;
    complete(*c, in, pa, z, o, r);
    return answer(r, options, values, verdict);
}

int32_t ZYR_AH_CALL zyr_app_mix(int32_t pair1, double a1, double b1, double flow1, int32_t pair2, double a2,
                                double b2, double flow2, double p, const zyr_app_options *options,
                                double values[ZYR_APP_VALUES], zyr_app_verdict *verdict) {
    // Both pairs must exist; if either ordinal is unknown, nothing is mixed.
    const Pair *c[2] = {pair_of_ordinal(pair1), pair_of_ordinal(pair2)};
    if (!c[0] || !c[1]) return no_such_pair(verdict, values);
    const Options o = options_of(options);
    const double given[2][2] = {{a1, b1}, {a2, b2}};
    Stream s[2];
    for (int k = 0; k < 2; k++) {
        s[k].pair = c[k];
        for (int i = 0; i < 2; i++) s[k].in[i] = units::to_si(kind_of_quantity(c[k]->in[i]), given[k][i], o.units);
    }
    // The flows go to mix as given, with no unit conversion.
    s[0].flow = flow1, s[1].flow = flow2;
    double pa, z;
    pressure_of(p, options, o.units, pa, z);
    Result r;
    mix(s, pa, z, o, r);
    return answer(r, options, values, verdict);
}

int32_t ZYR_AH_CALL zyr_app_word(const zyr_app_verdict *verdict, int32_t finding, int32_t units_flags, char *text,
                                 int32_t size) {
    // finding -1 asks for the overall reason and 0 to count - 1 for one finding; a count above
    // ZYR_APP_FINDINGS or any other index gives the empty text and a return of 0.
    if (!verdict || finding < -1 || finding >= verdict->count || verdict->count > ZYR_APP_FINDINGS)
        return give("", text, size);
    const units::Units u = units::from_flags(units_flags);
    return give(finding < 0 ? reason(*verdict, u) : word(*verdict, finding, u), text, size);
}

int32_t ZYR_AH_CALL zyr_app_kind_name(int32_t kind, char *text, int32_t size) {
    const char *name = kind_name(kind);
    return give(name ? name : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_code_name(int32_t code, char *text, int32_t size) {
    const char *name = code_name(code);
    return give(name ? name : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_code_kind(int32_t code) { return kind_of(code); }

int32_t ZYR_AH_CALL zyr_app_pairs(void) { return int32_t(kPairs); }

int32_t ZYR_AH_CALL zyr_app_pair(int32_t index) {
    // Index runs from 0 to kPairs - 1 in table order; anything else gives 0.
    return index >= 0 && index < int32_t(kPairs) ? int32_t(pairs()[index].row->ordinal) : 0;
}

int32_t ZYR_AH_CALL zyr_app_pair_find(const char *name, int32_t size) {
    // The name is taken as exactly size bytes and need not end in a NUL; a null name or a negative
    // size finds nothing and returns 0.
    const Pair *p = name && size >= 0 ? find_pair(std::string_view(name, std::size_t(size))) : nullptr;
    return p ? int32_t(p->row->ordinal) : 0;
}

int32_t ZYR_AH_CALL zyr_app_pair_name(int32_t pair, char *text, int32_t size) {
    const Pair *p = pair_of_ordinal(pair);
    return give(p ? p->name : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_pair_input(int32_t pair, int32_t i) {
    const Pair *p = pair_of_ordinal(pair);
    // An unknown pair or an index other than 0 or 1 gives ZYR_NONE.
    return p && (i == 0 || i == 1) ? p->in[i] : ZYR_NONE;
}

int32_t ZYR_AH_CALL zyr_app_quantity_symbol(int32_t q, char *text, int32_t size) {
    const Quantity *info = quantity(q);
    return give(info ? info->sym : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_quantity_name(int32_t q, char *text, int32_t size) {
    const Quantity *info = quantity(q);
    return give(info ? info->name : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_quantity_unit(int32_t q, int32_t units_flags, char *text, int32_t size) {
    const Quantity *info = quantity(q);
    return give(info ? units::unit_name(info->kind, units::from_flags(units_flags)) : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_functions(void) { return int32_t(kFunctions); }

int32_t ZYR_AH_CALL zyr_app_function(int32_t index) {
    return index >= 0 && index < int32_t(kFunctions) ? int32_t(functions()[index].row->ordinal) : 0;
}

int32_t ZYR_AH_CALL zyr_app_function_name(int32_t function, char *text, int32_t size) {
    const Function *f = function_of_ordinal(function);
    return give(f ? f->name : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_function_input(int32_t function, int32_t i) {
    const Function *f = function_of_ordinal(function);
    return f && (i == 0 || i == 1) ? f->in[i] : ZYR_NONE;
}

int32_t ZYR_AH_CALL zyr_app_function_output(int32_t function) {
    const Function *f = function_of_ordinal(function);
    return f ? f->out : ZYR_NONE;
}

double ZYR_AH_CALL zyr_app_function_value(int32_t function, double a, double b, int32_t units_flags) {
    const Function *f = function_of_ordinal(function);
    if (!f) return kNaN;
    const units::Units u = units::from_flags(units_flags);
    const double x = units::to_si(kind_of_quantity(f->in[0]), a, u);
    // A function whose second input is ZYR_NONE gets 0 for it, and b is ignored; inputs and output
    // share one set of unit flags.
    const double y = f->in[1] == ZYR_NONE ? 0.0 : units::to_si(kind_of_quantity(f->in[1]), b, u);
    return units::from_si(kind_of_quantity(f->out), f->eval(x, y), u);
}

int32_t ZYR_AH_CALL zyr_app_parse(const char *text, int32_t size, double *x) {
    double value;
    // A null text or a negative size counts as not a number, without calling the parser.
    const char *why = text && size >= 0 ? parse_number(std::string_view(text, std::size_t(size)), value)
                                        : kNotANumber;
    // A null message means success: x may be null, which only checks the text.
    if (!why) {
        if (x) *x = value;
        return 0;
    }
    // The failure is told apart by comparing the message's contents; any message other than the
    // beyond-double one reports not a number.
    return std::strcmp(why, kBeyondDouble) == 0 ? ZYR_APP_BEYOND_DOUBLE : ZYR_APP_NOT_A_NUMBER;
}

int32_t ZYR_AH_CALL zyr_app_parse_problem(int32_t problem, char *text, int32_t size) {
    // Only the two parse codes have text; any other code gives the empty string.
    return give(problem == ZYR_APP_NOT_A_NUMBER  ? kNotANumber
                : problem == ZYR_APP_BEYOND_DOUBLE ? kBeyondDouble
                                                   : "",
                text, size);
}

int32_t ZYR_AH_CALL zyr_app_format(double x, int32_t digits, char *text, int32_t size) {
    char buf[64];
    // Digits outside 0 to 17 give the empty string; buf is the 64-byte scratch space format_number
    // writes into.
    return give(digits >= 0 && digits <= 17 ? format_number(x, digits, buf) : "", text, size);
}

int32_t ZYR_AH_CALL zyr_app_quote(const char *input, int32_t input_size, char *text, int32_t size) {
    return give(input && input_size >= 0 ? quote(std::string_view(input, std::size_t(input_size))) : "", text, size);
}

double ZYR_AH_CALL zyr_app_convert(int32_t q, double x, int32_t from_units, int32_t to_units) {
    const units::Kind k = kind_of_quantity(q);
    // The value passes through SI, from one unit system to the other, by the quantity's kind, so
    // an unknown quantity converts as a fraction.
    return units::from_si(k, units::to_si(k, x, units::from_flags(from_units)), units::from_flags(to_units));
}

double ZYR_AH_CALL zyr_app_standard_pressure(double altitude, int32_t units_flags) {
    const units::Units u = units::from_flags(units_flags);
    // The altitude is read as a length in the flags' units and the pressure is returned in the
    // same system.
    return units::from_si(units::Kind::pressure,
                          units::standard_pressure(units::to_si(units::Kind::length, altitude, u)), u);
}

}  // extern "C"
