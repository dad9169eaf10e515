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
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/chart/chart.h"
#include "app/mix.h"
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

// States go through in blocks of kBlock: each worker takes the next block
// not yet taken, so that a slow stretch of states holds up no one.  Each
// state is computed alone, so how the blocks fall never changes a result.
constexpr std::size_t kBlock = 1024;

// The threads n states take with `workers` asked for: no more than their
// blocks.
int threads_for(std::size_t n, int workers) {
    if (workers < 1) throw py::value_error("workers must be at least 1");
    return int(std::max<std::size_t>(1, std::min<std::size_t>(std::size_t(workers), (n + kBlock - 1) / kBlock)));
}

// Runs body(w, begin, end) over the blocks of [0, n) on `workers` threads
// (at most one per block), w = 0, 1, ... the thread's number, the calling
// thread among them as 0, each block under the control word `cw`.  Between
// its blocks the calling thread takes the GIL back to let Python handle
// its signals: a Ctrl-C stops every thread after its block and raises
// KeyboardInterrupt.
template <class Body>
void run_blocks(std::size_t n, int workers, std::uint16_t cw, const Body &body) {
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    const std::size_t k = std::size_t(threads_for(n, workers));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    bool interrupted = false;
    std::exception_ptr failed;
    std::mutex failing;
    auto run = [&](std::size_t w) {
        try {
            for (std::size_t b; !stop.load(std::memory_order_relaxed) && (b = next.fetch_add(1)) < blocks;) {
                {
                    X87Scope scope(cw);
                    body(w, b * kBlock, std::min(n, (b + 1) * kBlock));
                }
                if (w == 0) {
                    py::gil_scoped_acquire gil;
                    if (PyErr_CheckSignals() != 0) interrupted = true, stop = true;  // its exception is set
                }
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(failing);
            if (!failed) failed = std::current_exception();
            stop = true;
        }
    };
    {
        py::gil_scoped_release nogil;
        std::vector<std::thread> threads;
        threads.reserve(k - 1);
        try {
            for (std::size_t w = 1; w < k; ++w) threads.emplace_back(run, w);
        } catch (...) {
            stop = true;
            for (auto &t : threads) t.join();
            throw;
        }
        run(0);
        for (auto &t : threads) t.join();
    }
    if (failed) std::rethrow_exception(failed);
    if (interrupted) throw py::error_already_set();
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

// The results of a call, filled block by block from every worker: the
// values of each state as a (rows, n) array in the caller's units (NaN
// where the policy gives no numbers), whether the numbers are given (n
// bools), each state's verdict kind (n uint8, enum zyr_app_kind), and for
// the states with a verdict to tell (a finding, or the library's failure)
// their index and their findings as the JSON arrays of objects the tool
// writes, in the caller's units, one worker's after another.
class Results {
public:
    Results(std::size_t n, int rows, int workers, const Units &u)
        : n_(n), rows_(rows), u_(u), out_({std::size_t(rows), n}), shown_(n), kinds_(n),
          o_(out_.mutable_data()), s_(shown_.mutable_data()), k_(kinds_.mutable_data()),
          told_(std::size_t(std::max(workers, 1))) {}

    // State i's result, from worker w.
    void put(std::size_t w, std::size_t i, const app::Result &r) {
        for (int q = 0; q < rows_; ++q)
            o_[q * n_ + i] = units::from_si(app::quantity(app::kStateColumns[q])->kind, r.x[q], u_);
        s_[i] = r.shown;
        k_[i] = std::uint8_t(r.verdict.kind);
        if (r.verdict.count) {
            Told &mine = told_[w];
            if (!mine.index.empty()) mine.findings += ',';
            app::Json list(mine.findings);
            list.open('[');
            for (int f = 0; f < r.verdict.count; ++f) app::finding_json(list, r.verdict, f, u_, 0);
            list.close(']');
            mine.index.push_back(i);
        }
    }

    // (values, shown, kinds, indices, findings JSON): the JSON text is the
    // array of the findings' arrays, in the order of the indices.
    py::tuple take() {
        std::size_t count = 0;
        std::string findings = "[";
        for (const Told &t : told_) {
            count += t.index.size();
            if (t.index.empty()) continue;
            if (findings.size() > 1) findings += ',';
            findings += t.findings;
        }
        findings += ']';
        py::array_t<std::uint64_t> index(count);
        std::uint64_t *ix = index.mutable_data();
        for (const Told &t : told_)
            for (std::size_t i : t.index) *ix++ = i;
        return py::make_tuple(out_, shown_, kinds_, index, py::bytes(findings));
    }

private:
    struct Told {
        std::vector<std::size_t> index;
        std::string findings;
    };
    std::size_t n_;
    int rows_;
    Units u_;
    py::array_t<double> out_;
    py::array_t<bool> shown_;
    py::array_t<std::uint8_t> kinds_;
    double *o_;
    bool *s_;
    std::uint8_t *k_;
    std::vector<Told> told_;
};

app::Options state_options(const Units &u, const std::string &policy, bool more) {
    app::Options options;
    options.units = u;
    options.policy = policy_from(policy);
    options.more = more;
    return options;
}

// n states from the calculator `name` under the policy ("checked",
// "strict", "raw"), with the five values of `more` or without: Results.
py::tuple state(const std::string &name, std::size_t n, const Column &a, const Column &b, const Column &p,
                const std::string &p_given, const std::string &system, bool grains, bool inhg, int workers,
                int precision, int rounding, const std::string &policy, bool more) {
    const app::Pair &c = find_pair(name);
    workers = threads_for(n, workers);
    const Units u = units_from(system, grains, inhg);
    const Input A(a, n, kind(c.in[0]), Given::units, u, app::quantity(c.in[0])->sym);
    const Input B(b, n, kind(c.in[1]), Given::units, u, app::quantity(c.in[1])->sym);
    const Input P(p, n, Kind::pressure, given_from(p_given), u, "p");
    const std::uint16_t cw = batch_word(precision, rounding);
    const app::Options options = state_options(u, policy, more);
    Results results(n, more ? ZYR_APP_VALUES : kSlots, workers, u);
    // Each worker's block of inputs and results, made on its first block.
    struct Scratch {
        double in[4][kBlock];
        app::Result r[kBlock];
    };
    std::vector<std::unique_ptr<Scratch>> scratch(std::size_t(std::max(workers, 1)));
    run_blocks(n, workers, cw, [&](std::size_t w, std::size_t begin, std::size_t end) {
        // A block through the library's batch path, which runs its states'
        // searches side by side: the results of single calls, faster.
        if (!scratch[w]) scratch[w].reset(new Scratch);
        auto &in = scratch[w]->in;
        app::Result *const r = scratch[w]->r;
        const std::size_t m = end - begin;
        for (std::size_t j = 0; j < m; ++j)
            in[0][j] = A[begin + j], in[1][j] = B[begin + j], in[2][j] = P[begin + j],
            in[3][j] = P.altitude(begin + j);
        app::complete(c, m, in[0], in[1], in[2], in[3], options, r);
        for (std::size_t j = 0; j < m; ++j) results.put(w, begin + j, r[j]);
    });
    return results.take();
}

// n adiabatic mixtures of two streams, each given by its calculator
// (name1, name2), its two inputs and its dry-air flow: Results, as state().
py::tuple mix(const std::string &name1, const std::string &name2, std::size_t n, const Column &a1,
              const Column &b1, const Column &f1, const Column &a2, const Column &b2, const Column &f2,
              const Column &p, const std::string &p_given, const std::string &system, bool grains, bool inhg,
              int workers, int precision, int rounding, const std::string &policy, bool more) {
    const app::Pair *c[2] = {&find_pair(name1), &find_pair(name2)};
    workers = threads_for(n, workers);
    const Units u = units_from(system, grains, inhg);
    const auto input = [&](const Column &x, int k, int i) {
        return Input(x, n, kind(c[k]->in[i]), Given::units, u, app::quantity(c[k]->in[i])->sym);
    };
    const Input in[2][2] = {{input(a1, 0, 0), input(b1, 0, 1)}, {input(a2, 1, 0), input(b2, 1, 1)}};
    const Input F1(f1, n, Kind::fraction, Given::si, u, "flow1"), F2(f2, n, Kind::fraction, Given::si, u, "flow2");
    const Input P(p, n, Kind::pressure, given_from(p_given), u, "p");
    const std::uint16_t cw = batch_word(precision, rounding);
    const app::Options options = state_options(u, policy, more);
    Results results(n, more ? ZYR_APP_VALUES : kSlots, workers, u);
    run_blocks(n, workers, cw, [&](std::size_t w, std::size_t begin, std::size_t end) {
        app::Result r;
        for (std::size_t i = begin; i < end; ++i) {
            const app::Stream s[2] = {{c[0], {in[0][0][i], in[0][1][i]}, F1[i]},
                                      {c[1], {in[1][0][i], in[1][1][i]}, F2[i]}};
            app::mix(s, P[i], P.altitude(i), options, r);
            results.put(w, i, r);
        }
    });
    return results.take();
}

// The chart of the tool's `chart` command with n states marked: their
// seven values as a (7, n) array in the caller's units, a label and a link
// from the state before each (0 none, 1 line, 2 arrow).  The range (ts_min,
// ts_max, om_max) and the pressure (or altitude) are in the caller's units;
// NaN for the range's ends leaves the default.  Gives the SVG text and what
// is said of each state off the chart; raises ValueError where no chart
// can be drawn.
py::tuple chart(const py::array_t<double, py::array::c_style | py::array::forcecast> &values,
                const std::vector<std::string> &labels, const std::vector<int> &links, const std::string &system,
                bool grains, bool inhg, double ts_min, double ts_max, double om_max, double p, bool at_altitude,
                int width, int height, unsigned families) {
    namespace chart = zyr::chart;
    const Units u = units_from(system, grains, inhg);
    chart::Options o;
    o.units = u;
    if (at_altitude) {
        o.at_altitude = true;
        o.altitude = units::to_si(Kind::length, p, u);
        o.p = units::standard_pressure(o.altitude);
    } else {
        o.p = units::to_si(Kind::pressure, p, u);
    }
    o.default_range();
    if (!std::isnan(ts_min)) o.ts_min = units::to_si(Kind::temperature, ts_min, u);
    if (!std::isnan(ts_max)) o.ts_max = units::to_si(Kind::temperature, ts_max, u);
    if (!std::isnan(om_max)) o.om_max = units::to_si(Kind::humidity_ratio, om_max, u);
    if (width < 300 || height < 240 || width > 20000 || height > 20000)
        throw py::value_error("the size must be from 300x240 to 20000x20000 px");
    o.width = width, o.height = height;
    o.families = families & chart::kAllFamilies;
    if (const std::string why = chart::no_chart(o); !why.empty()) throw py::value_error(why);
    const std::size_t n = labels.size();
    if (values.ndim() != 2 || values.shape(0) != kSlots || std::size_t(values.shape(1)) != n || links.size() != n)
        throw py::value_error("expected (7, n) values, n labels and n links");
    std::vector<chart::State> states(n);
    const double *v = values.data();
    for (std::size_t i = 0; i < n; ++i) {
        chart::State &s = states[i];
        s.label = labels[i];
        for (int q = 0; q < kSlots; ++q) s.x[q] = units::to_si(kind(q), v[q * n + i], u);
        s.link = links[i] == 2 ? chart::Link::arrow : links[i] == 1 ? chart::Link::line : chart::Link::none;
        s.line = long(i);
    }
    py::list said;
    for (std::size_t i = 0; i < n; ++i)
        if (!chart::on_chart(o, states[i]))
            said.append(chart::off_chart(states[i], i > 0 && states[i].link != chart::Link::none,
                                         i + 1 < n && states[i + 1].link != chart::Link::none, u));
    return py::make_tuple(chart::svg(o, states), said);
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
    run_blocks(n, workers, cw, [&](std::size_t, std::size_t begin, std::size_t end) {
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
          py::arg("rounding"), py::arg("policy"), py::arg("more"));
    m.def("mix", &mix, "Mixtures of two streams over flat columns: as state().", py::arg("name1"),
          py::arg("name2"), py::arg("n"), py::arg("a1"), py::arg("b1"), py::arg("flow1"), py::arg("a2"),
          py::arg("b2"), py::arg("flow2"), py::arg("p"), py::arg("p_given"), py::arg("units"), py::arg("grains"),
          py::arg("inhg"), py::arg("workers"), py::arg("precision"), py::arg("rounding"), py::arg("policy"),
          py::arg("more"));
    m.def("chart", &chart, "The chart's SVG with states marked, and what is said of those off it.",
          py::arg("values"), py::arg("labels"), py::arg("links"), py::arg("units"), py::arg("grains"),
          py::arg("inhg"), py::arg("ts_min"), py::arg("ts_max"), py::arg("om_max"), py::arg("p"),
          py::arg("at_altitude"), py::arg("width"), py::arg("height"), py::arg("families"));
    m.attr("BLOCK") = kBlock;
    py::tuple more(ZYR_APP_VALUES - kSlots);
    for (int k = kSlots; k < ZYR_APP_VALUES; ++k) more[k - kSlots] = app::quantity(app::kStateColumns[k])->sym;
    m.attr("MORE") = more;
    m.def("function", &function, "Values of a property function over flat columns.", py::arg("name"),
          py::arg("n"), py::arg("x"), py::arg("y"), py::arg("y_given"), py::arg("units"), py::arg("grains"),
          py::arg("inhg"), py::arg("workers"), py::arg("precision"), py::arg("rounding"));
}
