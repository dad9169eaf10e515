// The catalog as the front ends use it, as JSON on standard output: for the
// tests that check the copies of it that cannot include it (the worksheet
// module, the ctypes example, scripts).
//
// {"pairs": [{"name", "ordinal", "in": [sym, sym], "fails_when"}] (shown order),
//  "functions": [{"name", "ordinal", "in": [sym...], "out": sym}],
//  "exports": [names by ordinal],
//  "quantities": [{"sym", "name", "unit"}] (the seven of a state, SI)}
#include <cstdio>
#include <string>

#include "app/json.h"
#include "app/pairs.h"

int main() {
    namespace app = zyr::app;
    std::string s;
    app::Json j(s);
    j.open('{').key("pairs").open('[');
    for (size_t i = 0; i < app::kPairs; i++) {
        const app::Pair &p = app::pairs()[i];
        j.open('{').key("name").str(p.name).key("ordinal").integer(long(p.row->ordinal));
        j.key("in").open('[').str(app::quantity(p.in[0])->sym).str(app::quantity(p.in[1])->sym).close(']');
        j.key("fails_when");
        p.row->fails_when ? j.str(p.row->fails_when) : j.null();
        j.close('}');
    }
    j.close(']').key("functions").open('[');
    for (size_t i = 0; i < app::kFunctions; i++) {
        const app::Function &f = app::functions()[i];
        j.open('{').key("name").str(f.name).key("ordinal").integer(long(f.row->ordinal)).key("in").open('[');
        for (int q : f.in)
            if (q != ZYR_NONE) j.str(app::quantity(q)->sym);
        j.close(']').key("out").str(app::quantity(f.out)->sym).close('}');
    }
    j.close(']').key("exports").open('[');
    for (const zyr_ah_export &e : zyr_ah_exports) j.str(e.name);
    j.close(']').key("quantities").open('[');
    for (int q = 0; q < ZYR_AH_SLOTS; q++) {
        const app::Quantity &info = *app::quantity(q);
        j.open('{').key("sym").str(info.sym).key("name").str(info.name);
        j.key("unit").str(zyr::units::unit_name(info.kind, {})).close('}');
    }
    j.close(']').close('}');
    std::puts(s.c_str());
}
