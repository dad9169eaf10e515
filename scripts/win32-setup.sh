#!/usr/bin/env bash
# Prepares a Debian 12 machine (as root) to build the Windows DLLs and run the
# Windows host tests, and runs Windows programs for those tests.
#
#   scripts/win32-setup.sh                     install and prepare; idempotent
#   scripts/win32-setup.sh run32 EXE [ARGS]    run a 32-bit Windows program under Wine
#   scripts/win32-setup.sh run64 EXE [ARGS]    run a 64-bit Windows program under wine64
#   scripts/win32-setup.sh stop                stop the Wine servers of both prefixes
#
# run32/run64 return the program's exit code, or 77 (the tests' "skipped")
# when Wine or its prefix is not there.
#
# Why it looks the way it does:
# - Machines whose kernel runs no 32-bit code need the 32-bit Wine loader to
#   run under qemu-user, registered in binfmt_misc.  Debian 12's own qemu-user
#   (7.2) lacks MAP_FIXED_NOREPLACE, which turns Wine's address-space
#   reservation into tens of thousands of failing mmap calls: minutes per
#   process.  qemu >= 8.1 from bookworm-backports starts one in well under a
#   second, so that package is fetched with apt-get under a private apt state
#   (the system's sources stay as they are) and only its static qemu-i386 is
#   used.  Where 32-bit code runs natively, none of this happens.
# - Wine's services inherit the stdio of the process that boots a session and
#   keep it open; a run whose output is a pipe (ctest) would then wait for
#   them.  So each run boots the session first with stdio on /dev/null.
#
# Environment: ZYR_WINE_HOME (state: qemu, prefixes; default
# ~/.cache/zyr_ah-wine), ZYR_WINE_TIMEOUT (seconds per run, default 300).
set -uo pipefail

STATE=${ZYR_WINE_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/zyr_ah-wine}
PREFIX32=$STATE/prefix32
PREFIX64=$STATE/prefix64
QEMU=$STATE/qemu-i386
TIMEOUT=${ZYR_WINE_TIMEOUT:-300}
BINFMT=/proc/sys/fs/binfmt_misc
I386_MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
I386_MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
I386_MAGIC_HEX=7f454c4601010100000000000000000002000300
PKGS=(wine wine32:i386 wine64 g++-mingw-w64-i686 g++-mingw-w64-x86-64)

log() { printf 'win32-setup: %s\n' "$*" >&2; }
die() { log "ERROR: $*"; exit 1; }

wine_env() {   # $1 = 32 | 64
  if [[ $1 == 32 ]]; then export WINEPREFIX=$PREFIX32 WINEARCH=win32
  else export WINEPREFIX=$PREFIX64 WINEARCH=win64; fi
  export WINEDEBUG=${WINEDEBUG:--all}
  # no Mono/Gecko installers, no menu entries, a crash ends the process
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
  unset DISPLAY WAYLAND_DISPLAY
}

# Debian puts the 64-bit loader beside the 32-bit one, not on PATH
wine_cmd() { [[ $1 == 32 ]] && echo /usr/lib/wine/wine || echo /usr/lib/wine/wine64; }

# ------------------------------------------------------------------ qemu
qemu_version_ok() {   # $1 = qemu-i386; true if >= 8.1
  local v; v=$("$1" --version 2>/dev/null | sed -n '1s/.*version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
  [[ -n $v ]] || return 1
  set -- $v
  (( $1 > 8 || ($1 == 8 && $2 >= 1) ))
}

# Interpreter registered for i386 ELF in binfmt_misc, empty if none.
i386_interp() {
  local f
  for f in "$BINFMT"/*; do
    [[ -f $f ]] || continue
    grep -qx enabled "$f" 2>/dev/null && grep -qx "magic $I386_MAGIC_HEX" "$f" 2>/dev/null \
      && sed -n 's/^interpreter //p' "$f" && return
  done
}

# True if a minimal static i386 ELF (exit(42) by int 0x80) runs, natively or
# through whatever binfmt_misc has registered.
i386_runs() {
  local f; f=$(mktemp) || return 1
  printf '\x7fELF\x01\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x03\0\x01\0\0\0\x54\x80\x04\x08\x34\0\0\0'\
'\0\0\0\0\0\0\0\0\x34\0\x20\0\x01\0\0\0\0\0\0\0'\
'\x01\0\0\0\0\0\0\0\0\x80\x04\x08\0\x80\x04\x08\x60\0\0\0\x60\0\0\0\x05\0\0\0\0\x10\0\0'\
'\xb8\x01\0\0\0\xbb\x2a\0\0\0\xcd\x80' > "$f"
  chmod 755 "$f"
  "$f" 2>/dev/null; local rc=$?
  rm -f "$f"
  (( rc == 42 ))
}

setup_qemu() {
  local cur; cur=$(i386_interp)
  if [[ -n $cur ]]; then
    qemu_version_ok "$cur" && return 0
    die "i386 ELF is registered in binfmt_misc to $cur, which is older than qemu 8.1 and makes 32-bit Wine unusably slow; unregister it (echo -1 > $BINFMT/<entry>) and re-run"
  fi
  i386_runs && { log "32-bit code runs natively: no qemu needed"; return 0; }
  if ! qemu_version_ok "$QEMU"; then
    local code mirror apt=$STATE/apt
    code=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [[ -n $code ]] || die "cannot tell the Debian codename"
    # the main archive this machine already uses
    mirror=$({ sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null
               sed -n -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+).*/\2/p' \
                 /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
             } | tr ' ' '\n' | grep -v -E 'security|^$' | head -n 1)
    [[ -n $mirror ]] || die "no Debian archive in the apt sources"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/dl"
    echo "deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $code-backports main" \
      > "$apt/sources.list"
    local o=(-q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
    log "fetching qemu-user from $code-backports"
    apt-get "${o[@]}" update >&2 || die "apt-get update of $code-backports failed"
    rm -f "$apt"/dl/*.deb
    (cd "$apt/dl" && apt-get "${o[@]}" download "qemu-user/$code-backports" >&2) \
      || die "apt-get download qemu-user failed"
    dpkg-deb --fsys-tarfile "$apt"/dl/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 > "$QEMU.tmp" \
      && chmod 755 "$QEMU.tmp" && qemu_version_ok "$QEMU.tmp" || die "no usable qemu-i386 in the package"
    mv -f "$QEMU.tmp" "$QEMU"
    rm -f "$apt"/dl/*.deb
  fi
  [[ -e $BINFMT/register ]] || mount -t binfmt_misc binfmt_misc "$BINFMT" || die "cannot mount binfmt_misc"
  # F: the interpreter is opened now, so it works in any mount namespace
  printf '%s' ":zyr-qemu-i386:M::$I386_MAGIC:$I386_MASK:$QEMU:OCF" > "$BINFMT/register" \
    || die "cannot register qemu-i386 in binfmt_misc"
  log "registered $QEMU for i386 ELF"
}

# ------------------------------------------------------------------ prefixes
make_prefix() {   # $1 = 32 | 64
  local pfx; wine_env "$1"; pfx=$WINEPREFIX
  [[ -f $pfx/.ok ]] && return 0
  wineserver -k 2>/dev/null; rm -rf "$pfx"
  mkdir -p "$pfx" || return 1
  timeout 900 "$(wine_cmd "$1")" wineboot -i </dev/null || return 1
  # the registry reaches the disk when the server exits
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  [[ -f $pfx/system.reg ]] && : > "$pfx/.ok"
}

cmd_setup() {
  [[ $(id -u) == 0 ]] || die "setup must run as root"
  mkdir -p "$STATE" || die "cannot create $STATE"
  local t0=$SECONDS p missing=()
  setup_qemu
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 || die "dpkg --add-architecture i386 failed"
  for p in "${PKGS[@]}"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) == installed ]] || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    apt-get update -q >&2 || die "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      -o Dpkg::Options::=--force-unsafe-io "${missing[@]}" >&2 || die "apt-get install failed"
  fi
  log "packages ready ($((SECONDS - t0)) s)"
  # the two prefixes are independent: build them side by side
  make_prefix 32 > "$STATE/prefix32.log" 2>&1 & local b32=$!
  make_prefix 64 > "$STATE/prefix64.log" 2>&1 & local b64=$!
  wait "$b32" || { cat "$STATE/prefix32.log" >&2; die "creating the 32-bit prefix failed"; }
  wait "$b64" || { cat "$STATE/prefix64.log" >&2; die "creating the 64-bit prefix failed"; }
  log "Wine prefixes ready in $STATE (setup took $((SECONDS - t0)) s)"
}

# ------------------------------------------------------------------ run
cmd_run() {   # $1 = 32 | 64, then EXE [ARGS]
  local bits=$1; shift
  (( $# >= 1 )) || die "usage: $0 run$bits EXE [ARGS...]"
  local wine; wine=$(wine_cmd "$bits")
  [[ -x $wine ]] || { echo "SKIPPED: $wine is not installed (scripts/win32-setup.sh sets it up)"; exit 77; }
  wine_env "$bits"
  [[ -f $WINEPREFIX/.ok ]] || { echo "SKIPPED: no Wine prefix at $WINEPREFIX (run scripts/win32-setup.sh)"; exit 77; }
  if [[ $bits == 32 ]] && ! i386_runs; then
    echo "SKIPPED: this machine cannot run 32-bit code (run scripts/win32-setup.sh)"; exit 77
  fi
  # Boot the session with stdio on /dev/null (see top), under a lock so that
  # parallel runs share one server; it lingers a minute for the next run.
  exec 8>>"$STATE/session$bits.lock"; flock 8
  if wineserver -p60 </dev/null >/dev/null 2>&1 8>&-; then
    timeout 600 "$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1 8>&-
  fi
  exec 8>&-
  local exe; exe=$(readlink -f "$1"); shift
  timeout -k 10 "$TIMEOUT" "$wine" "$exe" "$@"
}

cmd_stop() {
  local b
  for b in 32 64; do ( wine_env $b; wineserver -k 2>/dev/null; wineserver -w 2>/dev/null ); done
  return 0
}

case ${1:-setup} in
  setup) cmd_setup ;;
  run32) shift; cmd_run 32 "$@" ;;
  run64) shift; cmd_run 64 "$@" ;;
  stop)  cmd_stop ;;
  *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
