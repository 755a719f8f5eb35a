#!/usr/bin/env bash
# Cross-builds the program, its tests, the demo driver and the start-up benchmark's programs for
# 64-bit Windows in build-win/ (CMake preset "windows": Release, cmake/toolchain-mingw64.cmake),
# after building the Windows libraries where they are missing.
#   ./scripts/windows/build.sh [TARGET...]     all targets, or only these
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
"$root/scripts/windows/deps.sh"
cmake --preset windows >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-win -j 2 "${targets[@]}"
