#!/usr/bin/env bash
# The road of one order with the Windows build, under Wine and Xvfb: the demo driver (tools/demo)
# built for Windows with the demo cluster's connection settings, against the demo cluster and the
# demo order service of scripts/demo.sh (both run on this machine, on loopback). Each step prints
# its line as in scripts/demo.sh and leaves a picture in out/win/demo-N-STEP.png. Exits 0 only when
# every step did what it should.
#   ./scripts/windows/demo.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
"$root/scripts/deps.sh"
"$root/scripts/windows/deps.sh"
. "$root/scripts/demo_env.sh"
. "$root/scripts/windows/wine_env.sh"

demo=$root/.demo-win
build=$root/build-win-demo
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  xvfb_stop
  demo_stop "$demo"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "Starting the demo PostgreSQL cluster..."
demo_start "$demo"
# The demo order service is a program of this machine; it is all that is built for Linux here.
demo_configure "$root/build-demo" "$DEMO_PG_PORT"
cmake --build "$root/build-demo" --target kalvoro_demo_service >/dev/null
demo_service_start "$demo" "$root/build-demo"
echo "Building the Windows demo driver in build-win-demo/ (catalog port $DEMO_PG_PORT)..."
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DWIK_BUILD_TESTS=OFF -DWIK_BUILD_BENCH=OFF \
  -DZELTO_CATALOG_HOST=127.0.0.1 -DZELTO_CATALOG_PORT="$DEMO_PG_PORT" -DZELTO_DB_USER=zelto \
  -DZELTO_CATALOG_PASSWORD="$DEMO_ZELTO_PASSWORD" -DZELTO_COMPANY_PASSWORD="$DEMO_ZELTO_PASSWORD" >/dev/null
cmake --build "$build" -j 2 --target wik_demo_driver

wine_setup "$build/wineprefix"
# No saved login of an earlier run.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/ZeltoPalun.json
mkdir -p "$root/out/win"
rm -f "$root"/out/win/demo-*.png
# The X server comes up before the first Wine program of the run starts the Wine server (one left
# over from an interrupted run of this prefix would keep its windows off this X server).
wineserver -k 2>/dev/null || true
xvfb_start 1400x900x24
rc=0
wine_run "${WIK_DEMO_TIMEOUT:-300}" wine "$build/tools/demo/driven/wImportKalvoro.exe" --pg-port "$DEMO_PG_PORT" \
  --service-dir "$(wine_path "$demo")" --out "$(wine_path "$root/out/win")" || rc=$?
echo "Pictures of each step: $(ls out/win/demo-*.png 2>/dev/null | tr '\n' ' ')"
if [ "$rc" -ne 0 ]; then
  echo "The demo failed under Wine (exit status $rc)." >&2
  exit 1
fi
echo "The demo went through every step under Wine."
