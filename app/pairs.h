// The catalog (src/air/catalog.h) as the front ends use it: the quantities
// they show, with their units, and the library's functions by the short
// names of the tool and the Python package (tshr, psat, ...).  Every table
// here is made from the catalog's rows.
#ifndef ZYR_AH_APP_PAIRS_H
#define ZYR_AH_APP_PAIRS_H

#include <cstddef>
#include <string_view>

#include "air/catalog.h"
#include "app/units.h"
#include "app/zyr_app.h"

namespace zyr::app {

// A quantity a front end shows: the catalog's, and those of --more, the
// altitude and a mixture's flows (zyr_app.h).
struct Quantity {
    int id;
    const char *sym, *name;
    units::Kind kind;
};
// The quantity of an id; null for none.
const Quantity *quantity(int id);

// The columns of a state: the seven the calculators give, then the five of
// --more (p, pv, mu, rho, dv).
extern const int kStateColumns[ZYR_APP_VALUES];

// A state calculator, by its short name.
struct Pair {
    const zyr_ah_export *row;  // the catalog's
    const char *name;          // "tshr"
    zyr::Calc calc;
    zyr_ah_quantity in[2];     // what it is given, in argument order
};

constexpr std::size_t kPairs = 15;
// The fifteen, those given the dry bulb first, then in the catalog's order
// (the order of the tool's help, the page's list and the Python package).
const Pair *pairs();
const Pair *find_pair(std::string_view name);
const Pair *pair_of_ordinal(int ordinal);

// A property function (psat, tsat, humspe, enthalp).
struct Function {
    const zyr_ah_export *row;
    const char *name;
    zyr_ah_quantity in[2];  // in[1] ZYR_NONE for one input
    bool uses_p;            // humspe: its second input is the total pressure
    double (*eval)(double a, double b);
    zyr_ah_quantity out;
};

constexpr std::size_t kFunctions = 4;
const Function *functions();
const Function *find_function(std::string_view name);
const Function *function_of_ordinal(int ordinal);

}  // namespace zyr::app

#endif
