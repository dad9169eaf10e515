"""Beyond one machine: a dask DataFrame's partitions through zyr_ah.frame on
a LocalCluster of worker processes give the in-process frame, and an error
in a partition names its row by the frame's own label."""
import numpy as np
import pytest

import zyr_ah

pd = pytest.importorskip("pandas")
dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as c, \
            distributed.Client(c) as client:
        yield client


def stations(rows_each=48):
    """Hourly weather of three stations, one after another, on a time index
    (dask takes no MultiIndex)."""
    index = pd.date_range("2024-01-01", periods=3 * rows_each, freq="H", name="time")
    rng = np.random.default_rng(7)
    return pd.DataFrame({"ts": rng.uniform(-15, 35, len(index)), "rh": rng.uniform(0.1, 1, len(index)),
                         "altitude": np.repeat([34.0, 94.0, 21.0], rows_each)}, index=index)


def test_map_partitions_on_processes_gives_the_in_process_frame(client):
    df = stations()
    want = zyr_ah.frame(df, "tshr", hr="rh", altitude="altitude", more=True)
    ddf = dd.from_pandas(df, npartitions=4)
    got = ddf.map_partitions(zyr_ah.frame, "tshr", hr="rh", altitude="altitude", more=True,
                             meta=want.iloc[:0]).compute()
    assert got.index.equals(df.index)
    numbers = [c for c in want.columns if c != "verdict"]
    assert got[numbers].equals(want[numbers])  # NaN where NaN, every value equal
    assert list(got.verdict) == list(want.verdict)


def test_an_error_in_a_partition_names_the_frames_label(client):
    df = stations(8)
    df.loc["2024-01-01 21:00", "rh"] = 45.0  # a percentage, in the last partition
    ddf = dd.from_pandas(df, npartitions=3)
    with pytest.raises(zyr_ah.ZyrAhError, match=r"at Timestamp\('2024-01-01 21:00:00'.*\): impossible"):
        ddf.map_partitions(zyr_ah.frame, "tshr", hr="rh", errors="raise",
                           meta=zyr_ah.frame(df.iloc[:0], "tshr", hr="rh")).compute()
