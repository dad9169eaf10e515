// Many states of one pair at once, for batch mode: the library's batch path
// (linked in: it is not among the exports) completes them side by side.
#include <algorithm>

#include "checks.h"
#include "state.h"
#include "air/batch.h"

namespace zyr_tool {

void complete(const Pair &pair, size_t n, const double *in, size_t stride, const double *p, const Settings &s,
              Outcome *o) {
    constexpr size_t kBlock = 256;  // on the stack: nothing allocated a line
    for (size_t at = 0; at < n; at += kBlock) {
        const size_t m = std::min(kBlock, n - at);
        double a[kBlock], b[kBlock], x[7][kBlock];
        int32_t status[kBlock];
        for (size_t i = 0; i < m; i++) a[i] = in[(at + i) * stride], b[i] = in[(at + i) * stride + 1];
        double *const cols[7] = {x[0], x[1], x[2], x[3], x[4], x[5], x[6]};
        zyr::batch(pair.calc, m, a, b, p + at, cols, status);
        for (size_t i = 0; i < m; i++) {
            const double *given = in + (at + i) * stride;
            Outcome &oi = o[at + i];
            oi.reset();
            check_inputs(pair, given, p[at + i], s.units, oi);
            if (s.strict && !oi.domain.empty()) {
                fail_strictly(oi);
                continue;
            }
            for (int k = 0; k < 7; k++) oi.x[k] = x[k][i];
            complete_from(pair, given, p[at + i], s, status[i], oi);
        }
    }
}

}  // namespace zyr_tool
