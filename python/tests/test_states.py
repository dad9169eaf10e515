"""The package against the library's own calls: every calculator (check=False:
unchecked) and property function over random arrays, to the bit, and the
checked states the same where they have numbers; broadcasting; failures and
NaN; errors="raise"; workers."""
import numpy as np
import pytest
from conftest import ODD, SYMBOLS, assert_same_bits, assert_states_match, random_air

import zyr_ah


@pytest.mark.parametrize("name", sorted(zyr_ah.CALCULATORS))
def test_calculators_equal_the_library_call_by_call(ref, rng, name):
    # Pairs taken from random physical states (so every calculator sees
    # inputs that make sense together), then from inputs that make no sense.
    a, b = zyr_ah.CALCULATORS[name]
    air, p = random_air(ref, rng, 1500)
    calc = getattr(zyr_ah, name)
    want = ref.states(name, air[a], air[b], p)
    assert_states_match(calc(air[a], air[b], p, check=False), *want, f"{name} physical")
    assert_states_match(calc(air[a], air[b], p, workers=3, check=False), *want, f"{name} physical, 3 workers")
    # Checked, the same numbers where they are given, NaN where not.
    checked = calc(air[a], air[b], p, workers=3)
    assert checked.status.mean() > 0.5, f"{name}: most random physical states keep their numbers"
    for k, sym in enumerate(SYMBOLS):
        field = getattr(checked, sym)
        assert_same_bits(field[checked.status], want[0][k][checked.status], f"{name} checked {sym}")
        assert np.isnan(field[~checked.status]).all(), f"{name} {sym}: no numbers but NaN"

    odd_a, odd_b, odd_p = ODD[:, None, None], ODD[None, :, None], np.array([101325.0, np.nan, 0.0])
    want = ref.states(name, odd_a, odd_b, odd_p)
    assert_states_match(calc(odd_a, odd_b, odd_p, check=False), *want, f"{name} odd inputs")


@pytest.mark.parametrize("name, args", [
    ("psat", (np.r_[np.linspace(-60, 120, 997), ODD],)),
    ("tsat", (np.r_[np.geomspace(1, 2e5, 997), ODD],)),
    ("humspe", (np.r_[np.linspace(0, 20000, 997), ODD][:, None], np.array([101325.0, 80000.0, 2000.0]))),
    ("enthalp", (np.r_[np.linspace(-40, 60, 97), ODD][:, None], np.r_[np.linspace(0, 0.05, 11), ODD])),
])
def test_property_functions_equal_the_library_call_by_call(ref, name, args):
    assert_same_bits(getattr(zyr_ah, name)(*args), ref.function(name, *args), name)


def test_broadcasting_gives_numpy_shapes_and_the_state_at_each_index(ref):
    ts = np.array([[10.0], [20.0], [30.0]])            # (3, 1)
    hr = np.array([0.2, 0.5, 0.8, 1.0])                 # (4,)
    p = np.array([[[101325.0]], [[90000.0]]])           # (2, 1, 1)
    s = zyr_ah.tshr(ts, hr, p)
    for sym in SYMBOLS + ("status",):
        assert np.shape(getattr(s, sym)) == (2, 3, 4), sym
    want, _ = ref.states("tshr", ts, hr, p)
    for k, sym in enumerate(SYMBOLS):
        assert_same_bits(getattr(s, sym), want[k], sym)
    # The state at one index is the scalar call with that index's inputs.
    assert zyr_ah.tshr(30.0, 0.5, 90000.0) == zyr_ah.State(*(np.asarray(f)[1, 2, 1] for f in s[:9]))


@pytest.mark.parametrize("inputs, shape", [
    ((20, 0.5), ()),
    ((np.float64(20), np.array(0.5)), ()),
    (([20, 25], 0.5), (2,)),
    (([[20], [25]], [0.4, 0.5, 0.6]), (2, 3)),
    ((np.array([20.0]), 0.5), (1,)),
    ((np.empty((0, 3)), 0.5), (0, 3)),
    ((np.arange(20, 26, dtype=np.float32), np.int64(1)), (6,)),
])
def test_scalars_and_array_likes(inputs, shape):
    s = zyr_ah.tshr(*inputs)
    if shape == ():
        assert all(type(x) is float for x in s[:7]) and type(s.status) is bool
    else:
        assert all(isinstance(x, np.ndarray) and x.shape == shape for x in s[:9])
        assert s.ts.dtype == np.float64 and s.status.dtype == np.bool_


def test_pandas_columns_in_and_out():
    pd = pytest.importorskip("pandas")
    df = pd.DataFrame({"ts": [20.0, 25.0, 30.0], "hr": [0.5, 0.4, 0.3]}, index=[7, 8, 9])
    s = zyr_ah.tshr(ts=df.ts, hr=df.hr, p=pd.Series([101325.0, 90000.0, 80000.0], index=[7, 8, 9]))
    out = df.join(s.to_frame().drop(columns=["ts", "hr"]))
    assert list(out.columns) == ["ts", "hr", "th", "tr", "om", "v", "h", "status", "verdict"]
    assert [v.kind for v in out.verdict] == ["ok"] * 3
    assert out.loc[8, "th"] == zyr_ah.tshr(25.0, 0.4, 90000.0).th
    assert out.status.all()


def test_shapes_that_do_not_broadcast_are_refused():
    with pytest.raises(ValueError, match="broadcast"):
        zyr_ah.tshr([20, 25, 30], [0.5, 0.4])
    with pytest.raises(ValueError, match="broadcast"):
        zyr_ah.humspe([1000, 2000], p=[1e5, 9e4, 8e4])


def test_failed_states_are_nan_with_status_false_among_good_ones():
    # tsv fails where the humidity ratio is not positive: v = 0.8 at 20 °C is
    # less than dry air's volume; tsh where it is negative: h = 20 at 30 °C.
    s = zyr_ah.tsv(20, [0.84, 0.8, np.nan, 0.843])
    np.testing.assert_array_equal(s.status, [True, False, False, True])
    for sym in SYMBOLS:
        field = getattr(s, sym)
        assert np.isnan(field[1:3]).all() and not np.isnan(field[[0, 3]]).any(), sym
    one = zyr_ah.tsh(30, 20)
    assert one.status is False and all(np.isnan(x) for x in one[:7])
    assert [f["code"] for f in one.verdict.findings] == ["library_failed"]
    # A NaN input flows through a calculator that cannot fail, as the library
    # computes it (check=False); checked, it gives no state.
    flows = zyr_ah.tshr(np.nan, 0.5, check=False)
    assert flows.status is True and np.isnan(flows.th) and flows.verdict.kind == "unchecked"
    assert zyr_ah.tshr(np.nan, 0.5).verdict.findings[0]["code"] == "not_finite"


def test_errors_raise_names_the_first_failure():
    with pytest.raises(zyr_ah.ZyrAhError, match=r"^tsv\(ts=20\.0, v=0\.8, p=101325\.0\) at index \(1,\): "
                                                r"impossible: no state \(status 0\): .*not positive"):
        zyr_ah.tsv(20, [0.84, 0.8, 0.7], errors="raise")
    with pytest.raises(zyr_ah.ZyrAhError, match=r"^tsh\(ts=86\.0, h=10\.0, altitude=0\.0\): .*negative"):
        zyr_ah.tsh(86, 10, altitude=0, units="IP", errors="raise")
    with pytest.raises(zyr_ah.ZyrAhError, match=r"^tshr\(ts=20\.0, hr=50\.0, p=101325\.0\): impossible: hr = 50 is "
                                                r"outside 0…1: relative humidity is a fraction \(50 % is 0\.5\); "):
        zyr_ah.tshr(20, 50, errors="raise")
    assert zyr_ah.tshr(20, 50, errors="raise", check=False).status  # the library's numbers
    assert issubclass(zyr_ah.ZyrAhError, ValueError)
    # Nothing to raise: the same result as without.
    s = zyr_ah.tsv(20, [0.84, 0.843], errors="raise")
    assert s.status.all()


def test_workers_give_identical_arrays(rng):
    ts, hr = rng.uniform(-20, 50, 10007), rng.uniform(0, 1, 10007)
    one = zyr_ah.hrh(hr, zyr_ah.enthalp(ts, 0.01))
    for workers in (2, 3, 8, 20000):
        other = zyr_ah.hrh(hr, zyr_ah.enthalp(ts, 0.01, workers=workers), workers=workers)
        for sym in SYMBOLS:
            assert_same_bits(getattr(other, sym), getattr(one, sym), f"workers={workers} {sym}")


@pytest.mark.parametrize("kwargs, error, match", [
    (dict(p=90000, pressure=90000), TypeError, "p or pressure"),
    (dict(p=90000, altitude=100), TypeError, "pressure or the altitude"),
    (dict(pressure=90000, altitude=100), TypeError, "pressure or the altitude"),
    (dict(units="si"), ValueError, "units"),
    (dict(grains=True), ValueError, "IP"),
    (dict(errors="ignore"), ValueError, "errors"),
    (dict(check=False, strict=True), ValueError, "strict"),
    (dict(workers=0), ValueError, "workers"),
    (dict(workers=1.5), TypeError, ""),
    (dict(precision=32), ValueError, "64 or 53"),
    (dict(rounding="ceiling"), ValueError, "rounding"),
    (dict(hr=0.5), TypeError, "multiple values"),
    (dict(th=10), TypeError, "unexpected keyword"),
])
def test_bad_arguments_are_refused(kwargs, error, match):
    with pytest.raises(error, match=match):
        zyr_ah.tshr(20, 0.5, **kwargs)


def test_pressure_altitude_and_their_names():
    s = zyr_ah.tshr(20, 0.5)
    assert s == zyr_ah.tshr(20, 0.5, zyr_ah.P_STANDARD) == zyr_ah.tshr(20, 0.5, altitude=0)
    assert zyr_ah.tshr(20, 0.5, p=90000) == zyr_ah.tshr(20, 0.5, pressure=90000) != s
    assert zyr_ah.humspe(2000, 90000) == zyr_ah.humspe(2000, pressure=90000) != zyr_ah.humspe(2000)
