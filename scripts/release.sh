#!/usr/bin/env bash
# Builds the Windows release bundle for spreadsheet users from clean builds of
# both DLLs:
#
#   scripts/release.sh [OUTDIR]      OUTDIR/zyr_ah-<version>-windows.zip (default out/release)
#
#   x86/zyr_ah.dll, x86/libzyr_ah.dll.a   32-bit DLL (32-bit Office), import library
#   x86/zyr_ah_app.dll                    its checked states, units and words (app/zyr_app.h)
#   x86/zyr-ah.exe                        the command-line tool, 32-bit
#   x64/...                               the same, 64-bit (64-bit Office)
#   include/zyr_ah.h, include/zyr_app.h, zyr_ah.def, zyr_ah_app.def, ZyrAh.bas,
#   LICENSE.txt, README.txt (the guide)
#   SHA256SUMS.txt                        checksums of all the other files
#
# The version is the one of project() in CMakeLists.txt.  The same sources
# give the same archive, byte for byte: the DLLs and import libraries carry no
# time stamp, symbol table or build path, and the archive has a fixed order, fixed modes and
# one time stamp, $SOURCE_DATE_EPOCH or else the time of the last commit.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-out/release}
scripts/deps.sh python3 g++-mingw-w64-i686 g++-mingw-w64-x86-64

version=$(sed -n 's/^project(zyr_ah VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "release: no version in project() of CMakeLists.txt" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)}  # else 2026-01-01
name=zyr_ah-$version-windows
stage=$out/$name

rm -rf "$stage" "$out/$name.zip"
for arch in x86:i686 x64:x86_64; do
  dir=${arch%%:*} build=$out/build-${arch%%:*}
  rm -rf "$build"  # a clean build each time
  cmake -S . -B "$build" --toolchain "$PWD/cmake/toolchains/${arch#*:}-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZYR_AH_BUILD_TESTS=OFF -DZYR_AH_BUILD_TOOLS=ON >/dev/null
  cmake --build "$build" -j"${ZYR_AH_JOBS:-$(nproc)}" --target zyr_ah zyr_ah_app_dll zyr-ah >/dev/null
  mkdir -p "$stage/$dir"
  cp "$build/zyr_ah.dll" "$build/libzyr_ah.dll.a" "$build/zyr_ah_app.dll" "$build/cli/zyr-ah.exe" "$stage/$dir/"
done
mkdir -p "$stage/include"
cp include/zyr_ah.h app/zyr_app.h "$stage/include/"
cp src/api/zyr_ah.def windows/zyr_ah_app.def "$stage/"
# Text for Notepad and the VBA editor: CRLF line ends (the editor's import
# misreads a module without them).
crlf() { sed 's/\r*$/\r/' "$1" > "$2"; }
crlf LICENSE "$stage/LICENSE.txt"
crlf examples/vba/ZyrAh.bas "$stage/ZyrAh.bas"
crlf windows/bundle-README.txt "$stage/README.txt"
sed -i "s/@VERSION@/$version/g" "$stage/README.txt"
(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs sha256sum) > "$out/SHA256SUMS.txt"
mv "$out/SHA256SUMS.txt" "$stage/"

python3 - "$stage" "$out/$name.zip" "$epoch" <<'EOF'
import os, sys, time, zipfile
stage, archive, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
names = sorted(os.path.relpath(os.path.join(d, f), stage).replace(os.sep, "/")
               for d, _, files in os.walk(stage) for f in files)
with zipfile.ZipFile(archive, "w") as z:
    for name in names:
        info = zipfile.ZipInfo(name, stamp)
        info.create_system = 3                # Unix, so that the mode below counts
        info.external_attr = 0o100644 << 16   # a plain file, rw-r--r--
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(stage, name), "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
EOF
echo "release: $out/$name.zip"
(cd "$out" && sha256sum "$name.zip")
