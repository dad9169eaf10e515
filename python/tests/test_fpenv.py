"""precision= and rounding=: the library's arithmetic under the x87 control
word asked for, on every thread of the call, and the caller's own word back
afterwards; by default the calling thread's word."""
import json
import os
import struct

import numpy as np
import pytest
from conftest import (CW53, CW64, RC, X86, SYMBOLS, assert_same_bits, assert_states_match, control_word,
                      current_control_word, random_air)

import zyr_ah

pytestmark = pytest.mark.skipif(not X86, reason="the x87 control word exists on x86 only")


# Figures the library's own tests pin at 64 and at 53 bits.
@pytest.mark.parametrize("f, x, at64, at53", [
    (zyr_ah.psat, 0.0, 611.2234388984114, 611.2234388984109),
    (zyr_ah.psat, 25.0, 3168.3990164394713, 3168.399016439472),
    # psat(0) at 64 bits is the ice branch's boundary; at 53 bits it lies above
    # the 53-bit psat(0), on the water branch.
    (zyr_ah.tsat, 611.2234388984114, 2.787784605138249e-16, 3.159227836054298e-16),
])
def test_pinned_figures_at_64_and_53_bits(f, x, at64, at53):
    assert f(x) == at64
    assert f(x, precision=64) == at64
    assert f(x, precision=53) == at53
    assert_same_bits(f([x, x], precision=53, workers=2), [at53, at53])


def test_a_cancellation_that_53_bits_make_exact():
    # 1.006 * 25 exceeds the double 25.15 at 64 bits: a negative humidity
    # ratio, and tsh fails; at 53 bits the ratio is exactly zero: dry air.
    assert zyr_ah.tsh(25, 25.15).status is False
    s = zyr_ah.tsh(25, 25.15, precision=53)
    assert s.status is True and s.ts == 25.0 and s.om == 0.0 and s.hr == 0.0


SETTINGS = [(53, None), (53, "up"), (64, "down"), (64, "zero"), (None, "up"), (53, "zero")]


def word(precision, rounding):
    return (CW53 if precision == 53 else CW64) | RC[rounding or "nearest"]


@pytest.mark.parametrize("precision, rounding", SETTINGS)
def test_every_function_equals_the_library_under_that_word(ref, rng, precision, rounding):
    air, p = random_air(ref, rng, 200)
    changed = 0
    for name, (a, b) in zyr_ah.CALCULATORS.items():
        with control_word(word(precision, rounding)):
            want = ref.states(name, air[a], air[b], p)
        got = getattr(zyr_ah, name)(air[a], air[b], p, precision=precision, rounding=rounding, workers=3,
                                    check=False)
        assert_states_match(got, *want, f"{name} precision={precision} rounding={rounding}")
        changed += int((got.th != getattr(zyr_ah, name)(air[a], air[b], p, check=False).th).sum())
    for name, args in (("psat", (air["ts"],)), ("tsat", (p * air["om"],)), ("humspe", (air["hr"] * 3000, p)),
                       ("enthalp", (air["ts"], air["om"]))):
        with control_word(word(precision, rounding)):
            want = ref.function(name, *args)
        assert_same_bits(getattr(zyr_ah, name)(*args, precision=precision, rounding=rounding, workers=2), want,
                         f"{name} precision={precision} rounding={rounding}")
    assert changed > 0, "the setting changed no result"


def test_by_default_every_worker_runs_under_the_calling_threads_word(ref, rng):
    air, p = random_air(ref, rng, 2000)
    for cw in (CW53, CW64 | RC["up"]):
        with control_word(cw):
            want = ref.states("hrh", air["hr"], air["h"], p)
            got = zyr_ah.hrh(air["hr"], air["h"], p, workers=4, check=False)
        assert_states_match(got, *want, f"hrh under {cw:#06x}")
        assert (got.ts != zyr_ah.hrh(air["hr"], air["h"], p, workers=4, check=False).ts).any()


@pytest.mark.parametrize("caller", [CW64, CW53, CW64 | RC["zero"],
                                    0x0372])  # invalid, division by zero and overflow unmasked
def test_the_callers_word_is_back_afterwards_and_no_exception_traps(caller):
    with control_word(caller):
        s = zyr_ah.tshr([20, 25, 25], [0.5, np.nan, 0.0], precision=53, rounding="up", workers=3, check=False)
        # log 0, log of a negative number, a NaN compared: all masked in the call
        t = zyr_ah.tsat([0.0, -5.0, np.nan])
        p = zyr_ah.psat(-275.0, precision=64, rounding="nearest")  # overflows
        assert current_control_word() == caller
    assert s.status.all() and np.isnan(s.h[1]) and np.isnan(s.tr[2])
    assert np.isnan(t).all() and p == np.inf


def test_without_an_x87_unit_precision_and_rounding_are_refused(monkeypatch):
    monkeypatch.setattr(zyr_ah._core, "HAS_X87", False)
    for kwargs in (dict(precision=53), dict(precision=64), dict(rounding="nearest")):
        with pytest.raises(NotImplementedError, match="x87 control word"):
            zyr_ah.psat(20, **kwargs)
    assert zyr_ah.psat(25) == 3168.3990164394713  # the platform's own arithmetic still runs


# ---- Published cases (optional) ---------------------------------------------

def _double(hex_bits):
    return struct.unpack(">d", bytes.fromhex(hex_bits))[0]


def _same(got, want_hex):
    """Exact bits; any NaN matches any NaN."""
    want = _double(want_hex)
    return (np.isnan(got) and np.isnan(want)) or struct.pack(">d", got) == bytes.fromhex(want_hex)


@pytest.mark.skipif(not os.environ.get("ZYR_AH_VECTORS"), reason="ZYR_AH_VECTORS names no file of published cases")
def test_published_cases_under_their_control_words():
    """Each case names its function, arguments (exact bits), x87 control word
    and expected results; run through the package with precision= and
    rounding= set from that word.  Cases that share one variable between
    several outputs cannot be expressed here and are left out."""
    with open(os.environ["ZYR_AH_VECTORS"], encoding="utf-8") as f:
        cases = [c for c in json.load(f) if "fn" in c]
    tally, failures = {}, []
    for c in cases:
        name, cw = c["fn"].removeprefix("zyr_"), int(c["cw"], 16)
        if c.get("alias", list(range(7))) != list(range(7)):
            continue
        precision = {0x0300: 64, 0x0200: 53}[cw & 0x0300]
        rounding = next(r for r, bits in RC.items() if bits == cw & 0x0C00)
        args = [_double(a[0]) for a in c["args"]]
        if name in zyr_ah.CALCULATORS:
            s = getattr(zyr_ah, name)(*args, precision=precision, rounding=rounding, check=False)
            good = s.status == (c["status"] != 0) and (
                not s.status or all(_same(getattr(s, sym), v[0]) for sym, v in zip(SYMBOLS, c["vars"])))
        else:
            good = _same(getattr(zyr_ah, name)(*args, precision=precision, rounding=rounding), c["ret"][0])
        key = f"{precision} bits"
        n, exact = tally.get(key, (0, 0))
        tally[key] = (n + 1, exact + good)
        if not good:
            failures.append((c["id"], c["fn"], c["cw"]))
    print("published cases, exact/run: " + ", ".join(f"{k}: {e}/{n}" for k, (n, e) in sorted(tally.items())))
    assert not failures, failures[:20]
