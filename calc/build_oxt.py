"""build_oxt.py OUT.oxt VERSION CORE_MODULE [UNOIDL_WRITE]

Packs the Calc extension: the component (zyr_ah_calc.py), its interface's
type library (XZyrAh.idl through LibreOffice's unoidl-write), the function
descriptions (CalcAddIns.xcu), and under pythonpath/ the zyr_ah Python
package (python/src/zyr_ah) with CORE_MODULE, its extension module built
for LibreOffice's Python on this platform.  The archive has a fixed order
and time stamp.  LibreOffice puts an extension's pythonpath/ on sys.path
before it loads the component, so nothing else is installed."""
import os
import subprocess
import sys
import sysconfig
import tempfile
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
PACKAGE = HERE.parent / "python" / "src" / "zyr_ah"
OFFICE = Path("/usr/lib/libreoffice")
STAMP = (2026, 1, 1, 0, 0, 0)


def type_library(unoidl_write, out):
    registries = [OFFICE / "program" / "types.rdb", OFFICE / "program" / "types" / "offapi.rdb"]
    subprocess.run([unoidl_write, *map(str, registries), str(HERE / "XZyrAh.idl"), str(out)], check=True)


def platform():
    """The extension's platform, as LibreOffice names it."""
    machine = {"x86_64": "x86_64", "amd64": "x86_64", "aarch64": "aarch64", "arm64": "aarch64"}
    system = {"linux": "linux", "darwin": "macosx", "win32": "windows"}[sys.platform]
    arch = machine.get(sysconfig.get_platform().split("-")[-1].lower(), "x86_64")
    return "%s_%s" % (system, arch)


def main(out, version, core, unoidl_write="/usr/lib/libreoffice/sdk/bin/unoidl-write"):
    files = {}
    with tempfile.TemporaryDirectory() as tmp:
        rdb = Path(tmp) / "XZyrAh.rdb"
        type_library(unoidl_write, rdb)
        files["XZyrAh.rdb"] = rdb.read_bytes()
    files["META-INF/manifest.xml"] = (HERE / "META-INF" / "manifest.xml").read_bytes()
    files["description.xml"] = ((HERE / "description.xml").read_text().replace("@VERSION@", version)
                                .replace("@PLATFORM@", platform()).encode())
    for name in ("zyr_ah_calc.py", "CalcAddIns.xcu"):
        files[name] = (HERE / name).read_bytes()
    for path in sorted(PACKAGE.iterdir()):
        if path.is_file() and path.suffix in (".py", ".pyi") or path.name == "py.typed":
            files["pythonpath/zyr_ah/" + path.name] = path.read_bytes()
    files["pythonpath/zyr_ah/" + Path(core).name] = Path(core).read_bytes()
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with zipfile.ZipFile(out, "w") as z:
        # The manifest first, as in every LibreOffice package.
        for name in sorted(files, key=lambda n: (n != "META-INF/manifest.xml", n)):
            info = zipfile.ZipInfo(name, STAMP)
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, files[name], compresslevel=9)


if __name__ == "__main__":
    main(*sys.argv[1:])
