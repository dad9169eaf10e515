"""Inputs and results with labels: pandas Series paired by label and kept on
their index, xarray DataArrays broadcast by dim name into a Dataset, the
broadcasting traps refused, odd inputs refused by name, and states named by
their labels in errors."""
import numpy as np
import pytest
from conftest import SYMBOLS, assert_same_bits

import zyr_ah

pd = pytest.importorskip("pandas")


def test_series_are_paired_by_label_not_by_position():
    ts = pd.Series([20.0, 30.0], index=["a", "b"])
    hr = pd.Series([0.9, 0.1], index=["b", "a"])
    s = zyr_ah.tshr(ts, hr)
    assert list(s.th.index) == ["a", "b"] and s.th.name == "th"
    want = zyr_ah.tshr([20.0, 30.0], [0.1, 0.9])
    for sym in SYMBOLS:
        assert_same_bits(getattr(s, sym).to_numpy(), getattr(want, sym), sym)


@pytest.mark.parametrize("hr_index, why", [
    (["a", "c"], "same labels"),           # a label the other has not
    (["a", "a"], "same labels"),           # a label twice
    (["a", "b", "c"], "same labels"),      # more rows
])
def test_series_with_other_labels_are_refused(hr_index, why):
    ts = pd.Series([20.0, 30.0], index=["a", "b"])
    hr = pd.Series(0.5, index=hr_index)
    with pytest.raises(ValueError, match=f"index of hr is not that of ts.*{why}.*align"):
        zyr_ah.tshr(ts, hr)


def test_a_multiindex_frame_round_trip_keeps_its_index():
    index = pd.MultiIndex.from_product([["BER", "OSL"], pd.date_range("2024-01-01", periods=3, freq="H")],
                                       names=["station", "time"])
    df = pd.DataFrame({"ts": np.linspace(-5, 30, 6), "hr": np.linspace(0.3, 0.9, 6),
                       "altitude": [34.0] * 3 + [94.0] * 3}, index=index)
    out = zyr_ah.frame(df, "tshr", altitude="altitude")
    assert out.index.equals(df.index)
    assert list(out.columns) == [*SYMBOLS, "status", "verdict"]
    want = zyr_ah.tshr(df.ts.to_numpy(), df.hr.to_numpy(), altitude=df.altitude.to_numpy())
    for sym in SYMBOLS:
        assert_same_bits(out[sym].to_numpy(), getattr(want, sym), sym)
    # The same from the State, and joined back onto the frame row for row.
    s = zyr_ah.tshr(df.ts, df.hr, altitude=df.altitude)
    assert s.to_frame().equals(out)
    joined = pd.concat([df, out.drop(columns=["ts", "hr"])], axis=1)
    assert joined.shape == (6, 3 + 7) and joined.index.equals(df.index)
    assert joined.loc[("OSL", "2024-01-01 02:00"), "th"] == want.th[5]


def test_plain_values_beside_series_are_one_per_row_or_one():
    ts = pd.Series([20.0, 25.0, 30.0], index=[10, 20, 30])
    s = zyr_ah.tshr(ts, np.array([0.5, 0.4, 0.3]), p=90000)
    assert list(s.th.index) == [10, 20, 30]
    assert_same_bits(s.th.to_numpy(), zyr_ah.tshr([20.0, 25.0, 30.0], [0.5, 0.4, 0.3], 90000).th)
    with pytest.raises(ValueError, match=r"hr: \(2,\) values do not fit the 3 rows"):
        zyr_ah.tshr(ts, [0.5, 0.4])


def test_a_one_column_dataframe_is_not_broadcast_against_a_series():
    # Broadcast, a (3, 1) frame against 3 rows would give 9 states.
    df = pd.DataFrame({"ts": [20.0, 25.0, 30.0]})
    with pytest.raises(TypeError, match="ts: a DataFrame; give one of its columns"):
        zyr_ah.tshr(df, pd.Series([0.5, 0.4, 0.3]))


@pytest.mark.parametrize("value, what", [
    ([20, None, 25], "None"),
    ([20, True, 25], "bool"),
    ([20, "25"], "text|str"),
    (None, "None"),
    (True, "bool"),
    ("20", "text"),
    (np.array([True, False]), "bools"),
    (pd.Series(["20", "25"]), "text|str"),
    (pd.Series([True, False], dtype="boolean"), "bools"),
])
def test_none_bools_and_text_are_refused_naming_the_argument(value, what):
    with pytest.raises(TypeError, match=f"^ts: .*({what})"):
        zyr_ah.tshr(value, 0.5)
    with pytest.raises(TypeError, match=f"^second\\['hr'\\]: .*({what})"):
        zyr_ah.mix({"ts": 30, "hr": 0.5}, {"ts": 20, "hr": value})


def test_nullable_columns_have_nan_for_missing_values():
    ts = pd.Series([20.0, pd.NA, 30.0], dtype="Float64")
    hr = pd.Series([50, 40, pd.NA], dtype="Int64") / 100
    s = zyr_ah.tshr(ts, hr)
    assert_same_bits(s.th.to_numpy()[:1], [zyr_ah.tshr(20, 0.5).th])
    assert np.isnan(s.th.to_numpy()[1:]).all()
    assert list(s.status) == [True, False, False]
    assert s.verdict.iloc[1].findings[0]["code"] == "not_finite"
    assert np.isnan(zyr_ah.tshr([20, pd.NA], 0.5).th[1])


def test_errors_raise_names_the_row_by_its_label():
    index = pd.MultiIndex.from_tuples([("BER", 1), ("OSL", 7)], names=["station", "hour"])
    with pytest.raises(zyr_ah.ZyrAhError, match=r"tshr\(ts=20.0, hr=55.0, p=101325.0\) at \('OSL', 7\): impossible"):
        zyr_ah.tshr(pd.Series([20.0, 20.0], index=index), pd.Series([0.5, 55.0], index=index), errors="raise")
    with pytest.raises(zyr_ah.ZyrAhError, match=r"at index \(1, 0\): impossible"):
        zyr_ah.tshr([[20.0], [20.0]], [[0.5], [55.0]], errors="raise")


# ---- xarray -------------------------------------------------------------------

def weather():
    xr = pytest.importorskip("xarray")
    station, time = ["BER", "OSL", "ROM"], pd.date_range("2024-07-01", periods=3, freq="H")
    ts = xr.DataArray(np.arange(9.0).reshape(3, 3) + 15, dims=("station", "time"),
                      coords={"station": station, "time": time}, name="ts")
    hr = xr.DataArray([0.3, 0.6, 0.9], dims="station", coords={"station": station})
    return xr, ts, hr


def test_xarray_gives_a_dataset_with_the_dims_and_coords():
    xr, ts, hr = weather()
    ds = zyr_ah.tshr(ts, hr, more=True)
    assert isinstance(ds, xr.Dataset)
    assert set(ds.data_vars) == {*SYMBOLS, "status", "verdict", "p", "pv", "mu", "rho", "dv"}
    assert ds.th.dims == ("station", "time")
    assert ds.indexes["station"].equals(ts.indexes["station"]) and ds.indexes["time"].equals(ts.indexes["time"])
    assert bool(ds.status.all()) and ds.verdict.values[0, 0].kind == "ok"


def test_xarray_broadcasts_by_dim_name_where_numpy_pairs_by_position():
    # A station's humidity against a (station, time) array: NumPy would
    # pair the three humidities with the three times.
    xr, ts, hr = weather()
    ds = zyr_ah.tshr(ts, hr)
    for i, station in enumerate(ts.station.values):
        want = zyr_ah.tshr(ts.values[i], float(hr.values[i]))
        assert_same_bits(ds.th.sel(station=station).values, want.th, station)
    # The same humidities by time (hr's dim named time) go with the times.
    by_time = zyr_ah.tshr(ts, hr.rename(station="time").assign_coords(time=ts.time))
    assert_same_bits(by_time.th.values, zyr_ah.tshr(ts.values, hr.values).th)
    # Coords in another order are aligned by label; an array without dims is refused.
    shuffled = zyr_ah.tshr(ts, hr.isel(station=[2, 0, 1]))
    assert_same_bits(shuffled.th.values, ds.th.values)
    with pytest.raises(TypeError, match="hr: an array without named dims"):
        zyr_ah.tshr(ts, hr.values)
    with pytest.raises(ValueError, match="coords of hr are not those of ts"):
        zyr_ah.tshr(ts, hr.isel(station=[0, 1]))


def test_xarray_errors_name_the_coords():
    xr, ts, hr = weather()
    with pytest.raises(zyr_ah.ZyrAhError, match=r"at station='OSL', time=.*2024-07-01.*impossible"):
        zyr_ah.tshr(ts, hr.where(hr.station != "OSL", 60.0), errors="raise")
