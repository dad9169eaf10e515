#!/usr/bin/env bash
# Installs the Debian packages that building and testing need.  Idempotent:
# it only touches apt when something is missing.  Extra package names may be
# given as arguments.
set -euo pipefail
pkgs=(g++ gcc cmake make libgtest-dev libbenchmark-dev python3 libmpfr-dev libcli11-dev pkgconf "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  ${SUDO:-} apt-get update -qq
  ${SUDO:-} apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
