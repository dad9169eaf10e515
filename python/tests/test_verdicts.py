"""The shared table of verdicts (tests/verdicts/cases.json) through the
package: each state's verdict, its kind and every finding with its code and
words, NaN where it has no numbers and the library's own where it has; the
same for each element of an array of the states."""
import json
from pathlib import Path

import numpy as np
import pytest
from conftest import SYMBOLS, assert_same_bits

import zyr_ah

CASES = json.loads((Path(__file__).resolve().parents[2] / "tests" / "verdicts" / "cases.json")
                   .read_text(encoding="utf-8"))["cases"]


def call(case, **extra):
    """The case through its calculator, its values as Python reads them."""
    units = case["units"].split("+")
    kwargs = dict(units=units[0].upper(), grains="grains" in units, inhg="inhg" in units,
                  check=case["policy"] != "raw", strict=case["policy"] == "strict")
    if "p" in case:
        kwargs["p"] = float(case["p"])
    if "altitude" in case:
        kwargs["altitude"] = float(case["altitude"])
    a, b = float(case["a"]), float(case["b"])
    return getattr(zyr_ah, case["pair"])(*extra.pop("values", (a, b)), **kwargs, **extra)


def test_the_table_has_every_kind_and_policy():
    assert len(CASES) >= 30
    assert {c["kind"] for c in CASES} == set(zyr_ah.KINDS)
    assert {c["policy"] for c in CASES} == {"checked", "strict", "raw"}


@pytest.mark.parametrize("case", CASES, ids=[c["name"] for c in CASES])
def test_each_case(case, ref):
    s = call(case)
    v = s.verdict
    assert v.kind == case["kind"]
    assert [[f["code"], f["text"]] for f in v.findings] == case["findings"]
    assert v.reason == "; ".join(text for _, text in case["findings"])
    assert s.status is case["numbers"]
    if not case["numbers"]:
        assert all(np.isnan(getattr(s, sym)) for sym in SYMBOLS)
    elif case["units"] == "si" and "altitude" not in case:
        out, status = ref.states(case["pair"], float(case["a"]), float(case["b"]), float(case.get("p", 101325)))
        assert int(status) == -1
        assert_same_bits([getattr(s, sym) for sym in SYMBOLS], out, "the library's numbers, bit for bit")


def test_the_table_as_one_array_of_states():
    # Element by element, each case's verdict in an array of its pair's
    # states under its settings: the same as alone.
    groups = {}
    for c in CASES:
        groups.setdefault((c["pair"], c["units"], c.get("p"), c.get("altitude"), c["policy"]), []).append(c)
    for cases in groups.values():
        a = np.array([float(c["a"]) for c in cases] * 2)
        b = np.array([float(c["b"]) for c in cases] * 2)
        s = call(cases[0], values=(a, b), workers=2)
        for i, c in enumerate(cases * 2):
            v = s.verdict[i]
            assert (v.kind, [[f["code"], f["text"]] for f in v.findings]) == (c["kind"], c["findings"]), c["name"]
            assert bool(s.status[i]) is c["numbers"], c["name"]


def test_the_table_as_labelled_rows():
    # Each group of cases as a pandas Series with the cases' names as its
    # index, in reverse order against the first input: the verdict of each
    # row is its case's, found by its label.
    pd = pytest.importorskip("pandas")
    groups = {}
    for c in CASES:
        groups.setdefault((c["pair"], c["units"], c.get("p"), c.get("altitude"), c["policy"]), []).append(c)
    for cases in groups.values():
        names = [c["name"] for c in cases]
        a = pd.Series([float(c["a"]) for c in cases], index=names)
        b = pd.Series([float(c["b"]) for c in cases], index=names)[::-1]
        s = call(cases[0], values=(a, b))
        assert list(s.verdict.index) == names
        for c in cases:
            v = s.verdict[c["name"]]
            assert (v.kind, [[f["code"], f["text"]] for f in v.findings]) == (c["kind"], c["findings"]), c["name"]
            assert bool(s.status[c["name"]]) is c["numbers"], c["name"]
