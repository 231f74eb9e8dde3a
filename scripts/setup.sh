#!/usr/bin/env bash
# Installs the Debian packages the suite needs (only those missing), then
# configures and builds it through a preset of CMakePresets.json. Quick when
# nothing changed.
#   scripts/setup.sh [--preset NAME] [BUILD_DIR] [extra cmake arguments...]
# NAME is "default" unless given (build/, RelWithDebInfo, warnings as errors;
# "debug", "asan", "bench", "fuzz" and "package" are the others, each in
# build-NAME/). CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs. BUILD_DIR takes the place of the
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

# A tree configured before the presets used Ninja keeps its old generator in
# its cache, which CMake refuses to change: such a cache is dropped (the build
# starts over once).
tree=${build:-$root/build}
[[ -z "$build" && "$preset" != default ]] && tree="$root/build-$preset"
if [[ -f "$tree/CMakeCache.txt" ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$tree/CMakeCache.txt"; then
  echo "Starting $tree over with the Ninja generator"
  rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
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

# On a terminal the build's progress shows on one line, as Ninja counts it.
progress() {
  if [[ -t 1 ]]; then
    awk '/^\[[0-9]+\/[0-9]+\]/ { printf "\r  build step %s", substr($1, 2, length($1) - 2); fflush() }
         END { if (NR) printf "\r\033[K" }'
  else
    cat >/dev/null
  fi
}
echo "Building in $build (the first time takes about two minutes; the build's output: $log)"
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" 2>&1 | tee -a "$log" | progress ||
  { grep -E 'error|Error' "$log" | head -40; tail -20 "$log"; exit 1; }
