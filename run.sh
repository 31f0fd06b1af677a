#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: on the given
# file, else on the sample project.
set -euo pipefail
here="$PWD"
cd "$(dirname "$0")"
args=()
for arg in "$@"; do
  # A file named from where the script was called stays that file.
  if [[ "$arg" != /* && "$arg" != -* && -e "$here/$arg" ]]; then arg="$here/$arg"; fi
  args+=("$arg")
done
if [ "${#args[@]}" -eq 0 ]; then args=("$PWD/samples/Sample.vxd"); fi
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target lumora
# File managers show projects as such and open them with this program.
./tools/register-desktop.sh build/src/app/lumora || echo "run.sh: the desktop registration failed; the program runs without it" >&2
exec ./build/src/app/lumora "${args[@]}"
