#!/usr/bin/env bash
# Installs the Debian packages the suite needs (only those missing), then
# configures and builds it. Quick when nothing changed.
#   scripts/setup.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done < "$root/scripts/packages.txt"

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Please run as root or install sudo: apt-get install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
mkdir -p "$build"
log="$build/setup.log"
# The build's own chatter goes to a log; a failure shows its end.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
elif (($#)); then
  cmake "$build" "$@" >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
fi
echo "Building in $build"
cmake --build "$build" -j "$jobs" >"$log" 2>&1 || { grep -E 'error|Error' "$log" | head -40; tail -20 "$log"; exit 1; }
