"""A typed user of zyr_ah, checked by mypy (test_typing.py): numbers give
floats, arrays give arrays, mixtures and charts are typed.  It must pass
`mypy --strict`; it is also run, so that its assertions hold."""
import numpy as np
from numpy.typing import NDArray

import zyr_ah

wet_bulb: float = zyr_ah.tshr(20, 0.5).th
ok: bool = zyr_ah.tshr(20.0, 0.5, altitude=300).status
kind: str = zyr_ah.tshr(20, 0.5).verdict.kind
column: NDArray[np.float64] = zyr_ah.tshr(np.array([20.0, 25.0]), 0.5, workers=None).th
statuses: NDArray[np.bool_] = zyr_ah.hrh([0.5, 0.6], 50.0).status
saturation: float = zyr_ah.psat(25)
saturations: NDArray[np.float64] = zyr_ah.psat([0.0, 25.0])
mixed: float = zyr_ah.mix({"ts": 30, "hr": 0.4}, {"ts": 10, "hr": 0.8}, flow1=1, flow2=3).ts
density = zyr_ah.tshr(20, 0.5, more=True).rho
assert density is not None and density > 1
svg: str = zyr_ah.chart(zyr_ah.tshr(np.array([20.0, 30.0]), 0.5), process="arrow").svg
assert isinstance(wet_bulb, float) and isinstance(column, np.ndarray) and svg.startswith("<")
