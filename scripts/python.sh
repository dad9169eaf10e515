#!/usr/bin/env bash
# The Python package as a user gets it: builds the wheel with Debian's
# Python, installs it into a fresh virtual environment that sees the system's
# site packages (NumPy, pandas, pytest), and runs the package's tests there
# against the shared library of a CMake build of the same sources.
#   scripts/python.sh [BUILD_DIR]      # default build; needs BUILD_DIR/libzyr_ah.so
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build}" && pwd)
scripts/deps.sh python3-dev python3-venv python3-pip python3-setuptools python3-wheel python3-build \
  python3-pybind11 pybind11-dev python3-numpy python3-pandas python3-pytest python3-xarray python3-dask \
  python3-distributed mypy
# Debian's interpreter, whatever else is first on PATH: its site packages
# hold what the build and the tests need; no package index is reachable.
py=/usr/bin/python3
work=$build/python
rm -rf "$work"
"$py" -m build --no-isolation --wheel --outdir "$work/dist" python
"$py" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --no-index "$work"/dist/zyr_ah-*.whl
# The published cases, where this checkout has them beside it (optional).
vectors=$root/../shared/conformance/vectors.json
if [[ -f $vectors ]]; then export ZYR_AH_VECTORS=$vectors; fi
# From outside the source tree, so that the installed package is the one imported.
cd "$work"
ZYR_AH_LIBRARY=$build/libzyr_ah.so "$work/venv/bin/python" -m pytest -p no:cacheprovider -rP -q "$root/python/tests"
