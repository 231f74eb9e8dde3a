#!/usr/bin/env bash
# Installs the Debian packages the suite needs (only those missing), then
# configures and builds it through a preset of CMakePresets.json. Quick when
# nothing changed.
#   scripts/setup.sh [--preset NAME] [BUILD_DIR] [extra cmake arguments...]
# NAME is "default" unless given (build/, RelWithDebInfo, warnings as errors;
# "asan", "bench" and "fuzz" are the others). BUILD_DIR takes the place of the
# preset's own folder; extra arguments override the preset's settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=default
if [[ "${1:-}" == --preset ]]; then
  preset=${2:?name a preset of CMakePresets.json}
  shift 2
fi
build=
if [[ -n "${1:-}" && "$1" != -* ]]; then
  build=$(realpath -m "$1")
  shift
fi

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

# The build's own chatter goes to a log in the build folder; a failure shows
# its end. Configuring again is quick and keeps the folder on its preset.
configure=(cmake -S "$root" --preset "$preset")
[[ -n "$build" ]] && configure+=(-B "$build")
configured=$(mktemp)
trap 'rm -f "$configured"' EXIT
"${configure[@]}" "$@" >"$configured" 2>&1 || { tail -40 "$configured"; exit 1; }
build=$(sed -n 's/^-- Build files have been written to: //p' "$configured" | tail -1)
log="$build/setup.log"
mv "$configured" "$log"
echo "Building in $build"
cmake --build "$build" -j "$(nproc)" >>"$log" 2>&1 ||
  { grep -E 'error|Error' "$log" | head -40; tail -20 "$log"; exit 1; }
