/*
 * Builds, at compile time, the tables the front ends read from the catalog: the quantities they
 * show, the fifteen state calculators in their shown order, and the four property functions. Each
 * Pair and Function keeps a pointer to its catalog row, so its ordinal and other details are read
 * from there rather than copied. The static_asserts stop the build if the function table no longer
 * matches the catalog's non-calculator rows, or if fewer than fifteen calculators were found.
 * Lookups by name or ordinal are linear scans over these small tables; lookup by quantity id uses
 * a precomputed index.
 */
#include "app/pairs.h"

#include <array>

namespace zyr::app {

namespace {

using units::Kind;
namespace cat = zyr::catalog;

// Takes the symbol, name and kind from the catalog's quantity row for id, converting the catalog's
// integer kind into units::Kind.
constexpr Quantity from_catalog(int id) {
    const zyr_ah_quantity_info &q = zyr_ah_quantities[id];
    return {id, q.symbol, q.name, static_cast<Kind>(q.kind)};
}

// The catalog's quantities first, then the five the application adds; make_index relies on each id
// appearing here to give it a non-null entry.
constexpr Quantity kQuantities[] = {
    from_catalog(ZYR_TS),  from_catalog(ZYR_TH),   from_catalog(ZYR_TR), from_catalog(ZYR_HR),
    from_catalog(ZYR_OM),  from_catalog(ZYR_V),    from_catalog(ZYR_H),  from_catalog(ZYR_P),
    from_catalog(ZYR_PV),  from_catalog(ZYR_T),    from_catalog(ZYR_PSAT), from_catalog(ZYR_TSAT),
    {ZYR_APP_MU, "mu", "degree of saturation", Kind::fraction},
    {ZYR_APP_RHO, "rho", "moist-air density", Kind::density},
    {ZYR_APP_DV, "dv", "absolute humidity", Kind::vapour_density},
    {ZYR_APP_ALTITUDE, "altitude", "altitude", Kind::length},
    {ZYR_APP_FLOW, "m", "dry-air flow", Kind::fraction},  // a plain number: only the ratio counts
};

// The calculators in their shown order: those given the dry bulb first
// (tsv, the last ordinal, joins its kin), then the rest, each group in the
// catalog's order.
constexpr std::array<Pair, kPairs> make_pairs() {
    std::array<Pair, kPairs> p{};
    std::size_t n = 0;
    // Two passes over the catalog: the first keeps calculators whose first input is ZYR_TS and the
    // second keeps the rest, so catalog order is preserved within each group.
    for (bool dry_bulb_first : {true, false})
        for (const zyr_ah_export &e : zyr_ah_exports)
            if (cat::is_calculator(e) && (e.in[0] == ZYR_TS) == dry_bulb_first)
                p[n++] = {&e, cat::short_name(e), cat::calc(e), {e.in[0], e.in[1]}};
    return p;
}
constexpr std::array<Pair, kPairs> kPairTable = make_pairs();

// A one-input function has p1 set, and its second argument is then ignored.
double eval(const zyr_ah_export &e, double a, double b) {
    const cat::Function &f = cat::function(e);
    return f.p1 ? f.p1(a) : f.p2(a, b);
}

// One instantiation per ordinal gives each Function a plain function pointer for eval, with no
// captured state.
template <unsigned Ordinal>
double evaluate(double a, double b) {
    return eval(cat::by_ordinal(Ordinal), a, b);
}

template <unsigned Ordinal>
constexpr Function function_of() {
    const zyr_ah_export &e = cat::by_ordinal(Ordinal);
    return {&e, cat::short_name(e), {e.in[0], e.in[1]}, e.in[1] == ZYR_P, evaluate<Ordinal>, e.out};
}

// The four by ordinal; the check below keeps this list to the catalog's.
constexpr Function kFunctionTable[kFunctions] = {function_of<15>(), function_of<16>(), function_of<17>(),
                                                 function_of<18>()};

// Counts the catalog's non-calculator rows in order, and requires each one to be the row of the
// matching table entry.
constexpr bool functions_are_the_catalogs() {
    std::size_t n = 0;
    for (const zyr_ah_export &e : zyr_ah_exports)
        if (!cat::is_calculator(e)) {
            if (n >= kFunctions || kFunctionTable[n].row != &e) return false;
            ++n;
        }
    return n == kFunctions;
}
static_assert(functions_are_the_catalogs(), "the property functions are the catalog's, in its order");
// A slot left unfilled keeps its null row, so this fails whenever fewer than fifteen calculators
// were placed.
static_assert(kPairTable[kPairs - 1].row != nullptr, "fifteen calculators");

}  // namespace

const int kStateColumns[ZYR_APP_VALUES] = {ZYR_TS, ZYR_TH, ZYR_TR,     ZYR_HR,      ZYR_OM,     ZYR_V,
                                           ZYR_H,  ZYR_P,  ZYR_PV,     ZYR_APP_MU, ZYR_APP_RHO, ZYR_APP_DV};

// By id, for the checks' lookups of a kind: an index, not a search.
constexpr int kQuantityIds = ZYR_APP_FLOW + 1;
constexpr std::array<const Quantity *, kQuantityIds> make_index() {
    std::array<const Quantity *, kQuantityIds> index{};
    // Ids that are missing from kQuantities keep a null entry.
    for (const Quantity &q : kQuantities) index[q.id] = &q;
    return index;
}
constexpr std::array<const Quantity *, kQuantityIds> kQuantityIndex = make_index();

// Null for an id outside the index or one with no quantity.
const Quantity *quantity(int id) { return id >= 0 && id < kQuantityIds ? kQuantityIndex[id] : nullptr; }

const Pair *pairs() { return kPairTable.data(); }

const Pair *find_pair(std::string_view name) {
    for (const Pair &p : kPairTable)
        if (name == p.name) return &p;
    return nullptr;
}

// Null when the ordinal belongs to no calculator, for instance a property function's.
const Pair *pair_of_ordinal(int ordinal) {
    for (const Pair &p : kPairTable)
        if (int(p.row->ordinal) == ordinal) return &p;
    return nullptr;
}

const Function *functions() { return kFunctionTable; }

const Function *find_function(std::string_view name) {
    for (const Function &f : kFunctionTable)
        if (name == f.name) return &f;
    return nullptr;
}

const Function *function_of_ordinal(int ordinal) {
    for (const Function &f : kFunctionTable)
        if (int(f.row->ordinal) == ordinal) return &f;
    return nullptr;
}

}  // namespace zyr::app
