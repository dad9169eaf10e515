// The C interface's many states at once (zyr_app_states): the library's
// batch path, so only where the library is linked in (zyr_ah_app_many).
#include <algorithm>
#include <vector>

#include "app/capi.h"

using namespace zyr::app;
using namespace zyr::app::capi;
namespace units = zyr::units;

extern "C" int32_t ZYR_AH_CALL zyr_app_states(int32_t pair, int32_t n, const double *a, const double *b,
                                              const double *p, const zyr_app_options *options, double *values,
                                              int32_t *status, int32_t *kinds) {
    const Pair *c = pair_of_ordinal(pair);
    if (!c || n < 0 || (n > 0 && (!a || !b || !p))) return -1;
    const Options o = options_of(options);
    const units::Units out = units::from_flags(options ? options->values : 0);
    const int columns = o.more ? ZYR_APP_VALUES : 7;
    units::Kind kinds_of[ZYR_APP_VALUES];
    for (int k = 0; k < columns; k++) kinds_of[k] = kind_of_quantity(kStateColumns[k]);
    const units::Kind in[2] = {kind_of_quantity(c->in[0]), kind_of_quantity(c->in[1])};

    // Blocks of the batch path's own size; the results (a verdict each) on
    // the heap, once a call: a WebAssembly stack is 64 KiB.
    constexpr int32_t kBlock = 256;
    double sa[kBlock], sb[kBlock], pa[kBlock], z[kBlock];
    std::vector<Result> r(std::size_t(std::min(n, kBlock)));
    int32_t shown = 0;
    for (int32_t at = 0; at < n; at += kBlock) {
        const int32_t m = std::min(kBlock, n - at);
        for (int32_t i = 0; i < m; i++) {
            sa[i] = units::to_si(in[0], a[at + i], o.units);
            sb[i] = units::to_si(in[1], b[at + i], o.units);
            pressure_of(p[at + i], options, o.units, pa[i], z[i]);
        }
        complete(*c, std::size_t(m), sa, sb, pa, z, o, r.data());
        for (int32_t i = 0; i < m; i++) {
            if (values)
                for (int k = 0; k < columns; k++)
                    values[std::size_t(k) * std::size_t(n) + std::size_t(at + i)] =
                        units::from_si(kinds_of[k], r[i].x[k], out);
            if (status) status[at + i] = r[i].shown ? ZYR_AH_OK : ZYR_AH_FAIL;
            if (kinds) kinds[at + i] = r[i].verdict.kind;
            shown += r[i].shown;
        }
    }
    return shown;
}
