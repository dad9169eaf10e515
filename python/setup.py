"""Builds the extension module zyr_ah._core with the project's own CMake
build (python/CMakeLists.txt), so that the library inside it is compiled with
exactly the rules and flags of the library's own build; setuptools only
packages the result.  The version is the one set in the root CMakeLists.txt.
"""
import hashlib
import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def version():
    if not (ROOT / "CMakeLists.txt").exists():
        # An sdist holds python/ alone, without the library's sources.
        raise SystemExit("zyr_ah builds from a checkout of the zyr_ah repository (python/ inside it): "
                         "pip install ./python, or python3 -m build --wheel python")
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(zyr_ah\s+VERSION\s+([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        # One CMake tree per interpreter: its cache records the Python it found.
        build = Path(self.build_temp).resolve() / f"cmake-{hashlib.sha1(sys.executable.encode()).hexdigest()[:8]}"
        config = [
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DZYR_AH_PY_OUTPUT_DIR={target.parent}",
            # The interpreter that runs this build is the one the module is for.
            f"-DPython_EXECUTABLE={sys.executable}",
            f"-DPYTHON_EXECUTABLE={sys.executable}",
        ]
        try:
            import pybind11
            if Path(pybind11.get_cmake_dir()).is_dir():
                config.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake finds a system-wide pybind11 (Debian: /usr/lib/cmake/pybind11)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run(["cmake", "-S", str(HERE), "-B", str(build), *config], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "_core", "--parallel", jobs], check=True)
        if not target.exists():
            raise RuntimeError(f"the CMake build did not produce {target}")


setup(
    version=version(),
    packages=["zyr_ah"],
    package_dir={"": "src"},
    package_data={"zyr_ah": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("zyr_ah._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
