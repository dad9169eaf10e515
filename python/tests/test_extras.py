"""What the package adds to the calculators: more=True, mix over arrays, the
chart, workers= and Ctrl-C, the type hints under mypy."""
import os
import signal
import subprocess
import sys
import textwrap
import time
import xml.etree.ElementTree as ET
from pathlib import Path

import numpy as np
import pytest
from conftest import SYMBOLS, assert_same_bits

import zyr_ah


def test_more_gives_the_five_values_from_the_state():
    ts, hr, p = np.array([-10.0, 20.0, 35.0]), np.array([0.9, 0.5, 0.2]), np.array([101325.0, 90000.0, 70000.0])
    s = zyr_ah.tshr(ts, hr, p, more=True)
    ps = zyr_ah.psat(ts)
    assert_same_bits(s.p, p, "p")
    assert_same_bits(s.pv, s.hr * ps, "pv")
    assert_same_bits(s.mu, s.om / zyr_ah.humspe(ps, p), "mu")
    assert_same_bits(s.rho, (1 + s.om) / s.v, "rho")
    assert_same_bits(s.dv, s.om / s.v, "dv")
    plain = zyr_ah.tshr(ts, hr, p)
    assert plain.rho is None and plain.to_frame().columns.tolist() == [*SYMBOLS, "status", "verdict"]
    # In I-P units, and NaN where the state has no numbers.
    ip = zyr_ah.tshr([68.0, 68.0], [0.5, 50], units="IP", more=True)
    assert_same_bits(ip.rho[:1], [(1 + ip.om[0]) / ip.v[0]])
    assert 0.07 < ip.rho[0] < 0.08 and np.isnan([ip.p[1], ip.pv[1], ip.mu[1], ip.rho[1], ip.dv[1]]).all()


def test_mix_over_arrays_is_each_mixture_alone(rng):
    ts1, hr1 = rng.uniform(-5, 40, 40), rng.uniform(0.1, 1, 40)
    om2, h2 = rng.uniform(0.001, 0.02, 40), rng.uniform(10, 80, 40)
    flow1 = rng.uniform(0, 5, 40)
    m = zyr_ah.mix({"ts": ts1, "hr": hr1}, {"om": om2, "h": h2}, flow1=flow1, flow2=2.0, p=95000, workers=3)
    for i in range(40):
        one = zyr_ah.mix({"hr": hr1[i], "ts": ts1[i]}, {"om": om2[i], "h": h2[i]}, flow1=flow1[i], flow2=2.0,
                         p=95000)
        assert one.verdict == m.verdict[i] and one.status == m.status[i]
        assert_same_bits([getattr(one, k) for k in SYMBOLS], [getattr(m, k)[i] for k in SYMBOLS], f"mixture {i}")
    # The mixture is omh of the flow-weighted means (flows 1 and 3: scaled exactly).
    a, b = zyr_ah.tshr(30, 0.4), zyr_ah.tshr(10, 0.8)
    want = zyr_ah.omh((a.om + 3 * b.om) / 4, (a.h + 3 * b.h) / 4, check=False)
    got = zyr_ah.mix({"ts": 30, "hr": 0.4}, {"ts": 10, "hr": 0.8}, flow1=1, flow2=3)
    assert_same_bits([getattr(got, k) for k in SYMBOLS], [getattr(want, k) for k in SYMBOLS], "mixture")


def test_mix_refuses_what_is_no_stream_or_no_flow():
    with pytest.raises(ValueError, match="first: its two properties must be a calculator's pair"):
        zyr_ah.mix({"ts": 30, "zz": 1}, {"ts": 10, "hr": 0.8})
    with pytest.raises(TypeError, match="second: a mapping of two properties"):
        zyr_ah.mix({"ts": 30, "hr": 0.4}, (10, 0.8))
    m = zyr_ah.mix({"ts": 30, "hr": 0.4}, {"ts": 10, "hr": [0.8, 80]}, flow1=[-1, 1])
    assert list(m.status) == [False, False]
    assert [f["code"] for f in m.verdict[0].findings] == ["flow_invalid"]
    assert {f.get("stream") for f in m.verdict[1].findings} == {2}
    with pytest.raises(zyr_ah.ZyrAhError, match=r"mix\(\{'ts': 30.0, 'hr': 0.4\}.*flow1=-1.0.*at index \(0,\)"):
        zyr_ah.mix({"ts": 30, "hr": 0.4}, {"ts": 10, "hr": [0.8, 80]}, flow1=[-1, 1], errors="raise")


def test_the_chart_marks_states_and_processes(tmp_path):
    pd = pytest.importorskip("pandas")
    s = zyr_ah.tshr(pd.Series([30.0, 24.0, 14.0], index=["outdoor", "mixed", "coil"]), [0.4, 0.5, 0.95])
    c = zyr_ah.chart(s, process="arrow")
    root = ET.fromstring(c.svg)
    assert root.tag.endswith("svg") and c._repr_svg_() is c.svg
    texts = [t.text for t in root.iter() if t.tag.endswith("text")]
    assert {"outdoor", "mixed", "coil"} <= set(texts)
    plain = zyr_ah.chart(s.to_frame(), labels=["a", "b", "c"], lines="none")
    assert len(plain.svg) < len(c.svg) and "outdoor" not in plain.svg
    c.save(tmp_path / "air.svg")
    assert (tmp_path / "air.svg").read_text(encoding="utf-8") == c.svg
    # A state off the chart is left out, with a warning naming it.
    with pytest.warns(UserWarning, match="'hot' .* lies outside the chart; not drawn, nor the process to it"):
        off = zyr_ah.chart(zyr_ah.tshr([20.0, 70.0], 0.5), labels=["room", "hot"], process="line")
    assert off.notes and "hot" not in [t.text for t in ET.fromstring(off.svg).iter() if t.tag.endswith("text")]
    for kwargs, error in [(dict(ts_min=40, ts_max=20), ValueError), (dict(lines="hr,zz"), ValueError),
                          (dict(process=["line"]), ValueError), (dict(width=100), ValueError)]:
        with pytest.raises(error):
            zyr_ah.chart(s, **kwargs)


@pytest.mark.parametrize("workers", [None, -1, 1, 3, 2**31, 10**30])
def test_workers_none_or_minus_one_is_every_cpu_and_any_count_is_capped(workers, rng):
    ts = rng.uniform(-10, 40, 5000)
    one = zyr_ah.tshr(ts, 0.5)
    assert_same_bits(zyr_ah.tshr(ts, 0.5, workers=workers).th, one.th, f"workers={workers}")


@pytest.mark.parametrize("workers, error, message", [
    (0, ValueError, "at least 1, or None or -1"), (-2, ValueError, "at least 1"),
    (1.5, TypeError, "whole number"), ("4", TypeError, "whole number"), (True, TypeError, "whole number")])
def test_bad_workers_are_refused_in_words(workers, error, message):
    with pytest.raises(error, match=message):
        zyr_ah.tshr(20, 0.5, workers=workers)


def test_ctrl_c_stops_a_long_call_well_before_its_end():
    # Measured against the same call run to its end in the same process, so
    # that a busy machine slows both: an interrupt honoured only when the
    # call returns would take most of a whole call.
    child = subprocess.Popen(
        [sys.executable, "-c", textwrap.dedent("""
            import numpy as np, sys, time, zyr_ah
            ts = np.linspace(-20, 50, 5_000_000)
            t0 = time.monotonic()
            zyr_ah.tshr(ts, 0.5, workers=2)
            print(time.monotonic() - t0, flush=True)
            print("go", flush=True)
            zyr_ah.tshr(ts, 0.5, workers=2)
            print("finished", flush=True)
            """)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        whole = float(child.stdout.readline())
        assert child.stdout.readline() == "go\n"
        time.sleep(0.1)
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = child.communicate(timeout=30 + 2 * whole)
        took = time.monotonic() - sent
    finally:
        child.kill()
    assert "KeyboardInterrupt" in err and "finished" not in out
    assert took < whole / 3, f"{took:.2f} s after SIGINT, a whole call {whole:.2f} s"


def test_the_typed_example_passes_mypy(tmp_path):
    pytest.importorskip("mypy")
    example = Path(__file__).parent / "typed" / "example.py"
    subprocess.run([sys.executable, str(example)], check=True)  # it holds when run
    env = dict(os.environ, MYPY_CACHE_DIR=str(tmp_path / "cache"))  # shared by both runs
    run = subprocess.run([sys.executable, "-m", "mypy", "--strict", str(example)],
                         capture_output=True, text=True, env=env)
    assert run.returncode == 0, run.stdout + run.stderr
    # And mypy would see a float taken for an array, and the reverse.
    wrong = tmp_path / "wrong.py"
    wrong.write_text("import numpy as np\nimport zyr_ah\n"
                     "x: float = zyr_ah.tshr(np.array([20.0]), 0.5).th\n"
                     "y: bool = zyr_ah.tshr([20.0], 0.5).status\n", encoding="utf-8")
    run = subprocess.run([sys.executable, "-m", "mypy", str(wrong)], capture_output=True, text=True, env=env)
    assert run.stdout.count("Incompatible types in assignment") == 2, run.stdout


def test_tab_completion_lists_the_api_only():
    names = dir(zyr_ah)
    assert set(names) == set(zyr_ah.__all__) | {"__version__"}
    for name in ("np", "inspect", "textwrap", "NamedTuple", "Layout", "json", "os"):
        assert name not in names
    assert all(hasattr(zyr_ah, name) for name in zyr_ah.__all__)
