// zyr_ah._core: the loops of the Python package.  A call takes flat float64
// columns (n values, or one value for all n states) in the caller's units,
// converts them to the library's, completes and checks the states through
// the application layer (app/: a block of states at a time, through the
// library's batch path) with the GIL released, on one or several threads,
// and converts the results back, with each state's verdict.
// Argument handling, broadcasting and the documentation are in
// zyr_ah/__init__.py.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "app/pairs.h"
#include "app/state.h"
#include "app/units.h"
#include "app/wording.h"

namespace py = pybind11;
namespace app = zyr::app;
namespace units = zyr::units;
using units::Kind;
using units::Units;

namespace {

// ---- The x87 control word of a batch --------------------------------------

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(ZYR_AH_PORTABLE)
constexpr bool kHasX87 = true;

std::uint16_t control_word() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

// Runs the calling thread under `cw` and gives it back its x87 environment
// as it was before, control word and exception flags alike.
class X87Scope {
public:
    explicit X87Scope(std::uint16_t cw) {
        __asm__ volatile("fnstenv %0\n\t"
                         "fldcw %1"
                         : "=m"(saved_)
                         : "m"(cw)
                         : "memory");
    }
    ~X87Scope() { __asm__ volatile("fldenv %0" : : "m"(saved_) : "memory"); }
    X87Scope(const X87Scope &) = delete;
    X87Scope &operator=(const X87Scope &) = delete;

private:
    struct {
        std::uint16_t words[14];  // FNSTENV's 28-byte image
    } saved_;
};
#else
constexpr bool kHasX87 = false;
std::uint16_t control_word() { return 0; }
struct X87Scope {
    explicit X87Scope(std::uint16_t) {}
};
#endif

constexpr std::uint16_t kPrecisionField = 0x0300, kRoundingField = 0x0C00, kExceptionMasks = 0x003F;

// The word a batch runs under: the calling thread's own, with the precision
// (53 or 64 bits; 0 keeps the thread's) and rounding (0 to 3: nearest, down,
// up, toward zero; -1 keeps the thread's) asked for, and every exception
// masked: a trap on a worker thread could only end the process, where the
// package gives NaN.
std::uint16_t batch_word(int precision, int rounding) {
    if (precision != 0 && precision != 53 && precision != 64)
        throw py::value_error("precision must be 53 or 64 bits");
    if (rounding < -1 || rounding > 3) throw py::value_error("rounding must be 0 to 3, or -1");
    if (!kHasX87 && (precision != 0 || rounding != -1))
        throw py::value_error("precision and rounding need an x87 unit, which this build does not use");
    std::uint16_t cw = control_word() | kExceptionMasks;
    if (precision) cw = (cw & ~kPrecisionField) | (precision == 64 ? 0x0300 : 0x0200);
    if (rounding >= 0) cw = (cw & ~kRoundingField) | (rounding << 10);
    return cw;
}

// Splits the states [0, n) into `workers` contiguous ranges and runs
// body(w, begin, end) on each (w = 0, 1, ...), the first on the calling thread, every one under
// the control word `cw`.  Each state is computed alone, so how the batch is
// split never changes a result.
template <class Body>
void run_split(std::size_t n, int workers, std::uint16_t cw, const Body &body) {
    if (workers < 1) throw py::value_error("workers must be at least 1");
    const std::size_t k = std::max<std::size_t>(1, std::min<std::size_t>(workers, n));
    auto run = [&](std::size_t w) {
        X87Scope scope(cw);
        body(w, n * w / k, n * (w + 1) / k);
    };
    py::gil_scoped_release nogil;
    std::vector<std::thread> threads;
    threads.reserve(k - 1);
    try {
        for (std::size_t w = 1; w < k; ++w) threads.emplace_back(run, w);
    } catch (...) {
        for (auto &t : threads) t.join();
        throw;
    }
    run(0);
    for (auto &t : threads) t.join();
}

// ---- Inputs -----------------------------------------------------------------

using Column = py::array_t<double, py::array::c_style | py::array::forcecast>;

// How an input column is given: already in the library's unit (the default
// pressure), in the caller's units, or as an altitude in the caller's units
// for the pressure of the standard atmosphere there.
enum class Given { si, units, altitude };

Given given_from(const std::string &s) {
    if (s == "si") return Given::si;
    if (s == "units") return Given::units;
    if (s == "altitude") return Given::altitude;
    throw py::value_error("unknown input form: " + s);
}

Units units_from(const std::string &system, bool grains, bool inhg) {
    Units u;
    if (system == "IP")
        u.system = units::System::ip;
    else if (system != "SI")
        throw py::value_error("units must be 'SI' or 'IP'");
    u.grains = grains;
    u.inhg = inhg;
    return u;
}

// One input in the library's units, state by state.  A single value stands
// for every state and is converted once.
class Input {
public:
    Input(const Column &c, std::size_t n, Kind kind, Given given, const Units &u, const char *name)
        : data_(c.data()), step_(c.size() == 1 ? 0 : 1), kind_(kind), given_(given), u_(u) {
        if (c.ndim() != 1 || (c.size() != 1 && static_cast<std::size_t>(c.size()) != n))
            throw py::value_error(std::string(name) + ": expected 1 or " + std::to_string(n) + " values");
        if (step_ == 0) fixed_ = convert(data_[0]);
    }
    double operator[](std::size_t i) const { return step_ ? convert(data_[i]) : fixed_; }
    // The altitude (m) state i's pressure came from; NaN for a pressure.
    double altitude(std::size_t i) const {
        return given_ == Given::altitude ? units::to_si(Kind::length, data_[step_ ? i : 0], u_) : NAN;
    }

private:
    double convert(double x) const {
        switch (given_) {
        case Given::si: return x;
        case Given::units: return units::to_si(kind_, x, u_);
        case Given::altitude: return units::standard_pressure(units::to_si(Kind::length, x, u_));
        }
        return x;
    }

    const double *data_;
    std::size_t step_;
    Kind kind_;
    Given given_;
    Units u_;
    double fixed_ = 0;
};

// ---- State calculators -----------------------------------------------------

enum Slot { TS, TH, TR, HR, OM, V, H, kSlots };

const app::Pair &find_pair(const std::string &name) {
    if (const app::Pair *p = app::find_pair(name)) return *p;
    throw py::value_error("no such function: " + name);
}

Kind kind(int quantity) { return app::quantity(quantity)->kind; }

int policy_from(const std::string &policy) {
    if (policy == "checked") return ZYR_APP_CHECKED;
    if (policy == "strict") return ZYR_APP_STRICT;
    if (policy == "raw") return ZYR_APP_RAW;
    throw py::value_error("unknown policy: " + policy);
}

// The states of one worker that have a verdict to tell (a finding, or the
// library's failure): their index, and their findings as the JSON arrays of
// objects the tool writes, in the caller's units, one after another.
struct Told {
    std::vector<std::size_t> index;
    std::string findings;
};

// n states from the calculator `name` under the policy ("checked",
// "strict", "raw"): the seven properties as a (7, n) array in the caller's
// units (NaN where the policy gives no numbers), whether the numbers are
// given (n bools), each state's verdict kind (n uint8, enum zyr_app_kind),
// the indices of the states with findings, and one JSON text: the array of
// their arrays of findings, in the same order.
py::tuple state(const std::string &name, std::size_t n, const Column &a, const Column &b, const Column &p,
                const std::string &p_given, const std::string &system, bool grains, bool inhg, int workers,
                int precision, int rounding, const std::string &policy) {
    const app::Pair &c = find_pair(name);
    const Units u = units_from(system, grains, inhg);
    const Input A(a, n, kind(c.in[0]), Given::units, u, app::quantity(c.in[0])->sym);
    const Input B(b, n, kind(c.in[1]), Given::units, u, app::quantity(c.in[1])->sym);
    const Input P(p, n, Kind::pressure, given_from(p_given), u, "p");
    const std::uint16_t cw = batch_word(precision, rounding);
    app::Options options;
    options.units = u;
    options.policy = policy_from(policy);

    py::array_t<double> out({std::size_t(kSlots), n});
    py::array_t<bool> shown(n);
    py::array_t<std::uint8_t> kinds(n);
    double *o = out.mutable_data();
    bool *s = shown.mutable_data();
    std::uint8_t *k = kinds.mutable_data();
    std::vector<Told> told(std::size_t(std::max(workers, 1)));
    run_split(n, workers, cw, [&](std::size_t w, std::size_t begin, std::size_t end) {
        // Blocks of states through the library's batch path, which runs
        // their searches side by side: the results of single calls, faster.
        constexpr std::size_t kBlock = 1024;
        std::vector<double> in(4 * kBlock);
        std::vector<app::Result> r(kBlock);
        Told &mine = told[w];
        for (std::size_t at = begin; at < end; at += kBlock) {
            const std::size_t m = std::min(kBlock, end - at);
            double *const av = in.data(), *const bv = av + kBlock, *const pv = bv + kBlock, *const zv = pv + kBlock;
            for (std::size_t j = 0; j < m; ++j)
                av[j] = A[at + j], bv[j] = B[at + j], pv[j] = P[at + j], zv[j] = P.altitude(at + j);
            app::complete(c, m, av, bv, pv, zv, options, r.data());
            for (std::size_t j = 0; j < m; ++j) {
                const app::Result &rj = r[j];
                for (int q = 0; q < kSlots; ++q) o[q * n + at + j] = units::from_si(kind(q), rj.x[q], u);
                s[at + j] = rj.shown;
                k[at + j] = std::uint8_t(rj.verdict.kind);
                if (rj.verdict.count) {
                    if (!mine.index.empty()) mine.findings += ',';
                    app::Json list(mine.findings);
                    list.open('[');
                    for (int f = 0; f < rj.verdict.count; ++f) app::finding_json(list, rj.verdict, f, u, 0);
                    list.close(']');
                    mine.index.push_back(at + j);
                }
            }
        }
    });
    std::size_t count = 0;
    std::string findings = "[";
    for (const Told &t : told) {
        count += t.index.size();
        if (t.index.empty()) continue;
        if (findings.size() > 1) findings += ',';
        findings += t.findings;
    }
    findings += ']';
    py::array_t<std::uint64_t> index(count);
    std::uint64_t *ix = index.mutable_data();
    for (const Told &t : told)
        for (std::size_t i : t.index) *ix++ = i;
    return py::make_tuple(out, shown, kinds, index, py::bytes(findings));
}

// ---- Property functions ----------------------------------------------------

// A property function: the catalog's four, and the standard atmosphere's
// pressure at an altitude.
struct Function {
    double (*fn)(double, double);
    Kind x, y, result;  // y is unused by the functions of one argument
};

Function find_function(const std::string &name) {
    if (name == "standard_pressure")
        return {[](double z, double) { return units::standard_pressure(z); }, Kind::length, Kind::fraction,
                Kind::pressure};
    const app::Function *f = app::find_function(name);
    if (!f) throw py::value_error("no such function: " + name);
    return {f->eval, kind(f->in[0]), f->in[1] == ZYR_NONE ? Kind::fraction : kind(f->in[1]), kind(f->out)};
}

// n values of the function `name`, in the caller's units.
py::array_t<double> function(const std::string &name, std::size_t n, const Column &x, const Column &y,
                             const std::string &y_given, const std::string &system, bool grains, bool inhg,
                             int workers, int precision, int rounding) {
    const Function f = find_function(name);
    const Units u = units_from(system, grains, inhg);
    const Input X(x, n, f.x, Given::units, u, "x");
    const Input Y(y, n, f.y, given_from(y_given), u, "y");
    const std::uint16_t cw = batch_word(precision, rounding);

    py::array_t<double> out(n);
    double *o = out.mutable_data();
    run_split(n, workers, cw, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) o[i] = units::from_si(f.result, f.fn(X[i], Y[i]), u);
    });
    return out;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled loops of zyr_ah; use the functions of the zyr_ah package.";
    m.attr("HAS_X87") = kHasX87;
    // The catalog's calculators in their shown order: name -> (the two
    // given symbols, what it searches (name, finds, from, to: a symbol or a
    // number, °C) or None, why it can fail or None).
    py::dict calculators;
    for (std::size_t i = 0; i < app::kPairs; ++i) {
        const app::Pair &c = app::pairs()[i];
        const zyr_ah_export &e = *c.row;
        const auto end = [](zyr_ah_quantity q, double x) -> py::object {
            return q == ZYR_NONE ? py::object(py::float_(x)) : py::object(py::str(app::quantity(q)->sym));
        };
        py::object search = py::none();
        if (e.search != ZYR_NO_SEARCH) {
            const zyr_ah_search_info &si = zyr::catalog::search(e.search);
            search = py::make_tuple(si.name, app::quantity(si.finds)->sym, end(si.a_is, si.a), end(si.b_is, si.b));
        }
        calculators[c.name] =
            py::make_tuple(py::make_tuple(app::quantity(c.in[0])->sym, app::quantity(c.in[1])->sym), search,
                           e.fails_when ? py::object(py::str(e.fails_when)) : py::none(),
                           zyr::catalog::wet_search(e));
    }
    m.attr("CALCULATORS") = calculators;
    py::tuple symbols(static_cast<std::size_t>(kSlots));
    for (int k = 0; k < kSlots; ++k) symbols[k] = app::quantity(k)->sym;
    m.attr("SYMBOLS") = symbols;
    py::tuple kinds(6);
    for (int k = 0; k < 6; ++k) kinds[k] = app::kind_name(k);
    m.attr("KINDS") = kinds;
    m.def("state", &state,
          "States of a calculator over flat columns: ((7, n) properties, n shown, n kinds, indices, findings JSON).",
          py::arg("name"), py::arg("n"), py::arg("a"), py::arg("b"), py::arg("p"), py::arg("p_given"),
          py::arg("units"), py::arg("grains"), py::arg("inhg"), py::arg("workers"), py::arg("precision"),
          py::arg("rounding"), py::arg("policy"));
    m.def("function", &function, "Values of a property function over flat columns.", py::arg("name"),
          py::arg("n"), py::arg("x"), py::arg("y"), py::arg("y_given"), py::arg("units"), py::arg("grains"),
          py::arg("inhg"), py::arg("workers"), py::arg("precision"), py::arg("rounding"));
}
