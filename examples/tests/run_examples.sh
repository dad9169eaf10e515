#!/bin/sh
# Runs the C examples as their users would, against a build or an installed tree.
#   run_examples.sh dynload EXE LIBRARY
#   run_examples.sh install BUILD_DIR STAGE LIBDIR
#   run_examples.sh cmake STAGE EXAMPLES_C_DIR WORK_DIR VERSION
#   run_examples.sh pkgconfig STAGE LIBDIR EXAMPLES_C_DIR WORK_DIR VERSION CC
set -eu

# expect OUTPUT PATTERN...: every extended regular expression matches a line.
expect() {
    out=$1; shift
    printf '%s\n' "$out"
    for pattern in "$@"; do
        printf '%s\n' "$out" | grep -Eq -- "$pattern" || { echo "FAIL: no line matches: $pattern" >&2; exit 1; }
    done
}

# Published figures: tshr(20, 0.5) has th 13.762, tr 9.2682, om 0.0072612;
# hrh(0.5, 50) has ts 24.882, th 17.764, om 0.0098088; psat(25) to the bit.
check_linked() {
    expect "$("$@")" \
        '^tshr\(20, 0.5\): ts 20 degC  th 13\.762[0-9]* degC  tr 9\.268[0-9]* degC  hr 0\.5  om 0\.007261[0-9]* ' \
        '^tsv\(20, 0.8\): no such state$'
}
check_dynload() {
    expect "$("$@")" \
        '^hrh\(0.5, 50\): ts 24\.88[0-9]* degC  th 17\.76[0-9]* degC  om 0\.009808[0-9]* kg/kg  h 50(\.0*)? kJ/kg$' \
        '^psat\(25\) = 3168\.3990164394713 Pa$'
}

case $1 in
dynload)
    check_dynload "$2" "$3"
    ;;
install)
    build=$2 stage=$3 libdir=$4
    rm -rf "$stage"
    cmake --install "$build" --prefix "$stage"
    for f in include/zyr_ah.h "$libdir/libzyr_ah.so" share/zyr_ah/zyr_ah.def share/doc/zyr_ah/LICENSE \
             "$libdir/pkgconfig/zyr_ah.pc" "$libdir/cmake/zyr_ah/zyr_ahConfig.cmake" \
             "$libdir/cmake/zyr_ah/zyr_ahConfigVersion.cmake" bin/zyr-ah; do
        test -e "$stage/$f" || { echo "FAIL: not installed: $f" >&2; exit 1; }
    done
    # The installed tool finds the installed library by its run path.
    expect "$(env -u LD_LIBRARY_PATH "$stage/bin/zyr-ah" tshr 20 0.5 --csv)" '^20,13\.762[0-9]*,9\.268'
    ;;
cmake)
    stage=$2 src=$3 work=$4 version=$5
    rm -rf "$work"
    cmake -S "$src" -B "$work" -DCMAKE_PREFIX_PATH="$stage" -DZYR_AH_VERSION_WANTED="$version"
    cmake --build "$work"
    check_linked "$work/linked"
    check_dynload "$work/dynload" "$(find "$stage" -name libzyr_ah.so)"
    # The version file refuses the next minor version (0.x may break the interface).
    next=$(echo "$version" | awk -F. '{ print $1 "." $2 + 1 }')
    if cmake -S "$src" -B "$work-next" -DCMAKE_PREFIX_PATH="$stage" -DZYR_AH_VERSION_WANTED="$next" >/dev/null 2>&1; then
        echo "FAIL: find_package(zyr_ah $next) accepted version $version" >&2
        exit 1
    fi
    ;;
pkgconfig)
    stage=$2 libdir=$3 src=$4 work=$5 version=$6 cc=$7
    PKG_CONFIG_PATH=$stage/$libdir/pkgconfig
    export PKG_CONFIG_PATH
    test "$(pkg-config --modversion zyr_ah)" = "$version" || { echo "FAIL: pkg-config version" >&2; exit 1; }
    rm -rf "$work" && mkdir -p "$work"
    # shellcheck disable=SC2046  # the flags are meant to split
    "$cc" -o "$work/linked" "$src/linked.c" $(pkg-config --cflags --libs zyr_ah) \
        -Wl,-rpath,"$(pkg-config --variable=libdir zyr_ah)"
    check_linked "$work/linked"
    ;;
*)
    echo "usage: see the top of $0" >&2
    exit 2
    ;;
esac
