// Many states of one pair at once: the library's batch path (linked in: it
// is not among the exports) completes them side by side, each as a single
// call gives it, and each is checked as complete() checks it.
#include <algorithm>

#include "air/batch.h"
#include "app/state.h"

namespace zyr::app {

void complete(const Pair &pair, std::size_t n, const double *a, const double *b, const double *p,
              const double *altitude, const Options &o, Result *r) {
    constexpr std::size_t kBlock = 256;  // on the stack: nothing allocated a state
    for (std::size_t at = 0; at < n; at += kBlock) {
        const std::size_t m = std::min(kBlock, n - at);
        double x[7][kBlock];
        std::int32_t status[kBlock];
        double *const cols[7] = {x[0], x[1], x[2], x[3], x[4], x[5], x[6]};
        zyr::batch(pair.calc, m, a + at, b + at, p + at, cols, status);
        for (std::size_t i = 0; i < m; i++) {
            Result &ri = r[at + i];
            const double in[2] = {a[at + i], b[at + i]};
            check_given(pair, in, p[at + i], altitude ? altitude[at + i] : kNaN, o, ri);
            for (int k = 0; k < 7; k++) ri.x[k] = x[k][i];
            complete_from(pair, in, p[at + i], status[i], o, ri);
        }
    }
}

}  // namespace zyr::app
