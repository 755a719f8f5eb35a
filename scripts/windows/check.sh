#!/usr/bin/env bash
# The Windows part of the test suite (scripts/test.sh runs it after the Linux runs): the Windows
# libraries (built once, then taken from their cache), the cross-build and its tests under Wine
# (scripts/windows/test.sh), the packages (scripts/package-windows.sh, with test connection
# settings), the installer under Wine (scripts/windows/install_test.sh) and the road of one order
# through the Windows program's windows (scripts/windows/demo.sh). Installs the Debian packages it
# needs itself. Stops at the first step that fails, naming it.
#   ./scripts/windows/check.sh [CTEST ARGS...]    arguments go to the ctest of the Wine tests
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

failed() { echo "== Windows: $1 failed" >&2; exit 1; }
# step TITLE: starts a step; the time of the one before is printed.
step_title= step_started=
step() {
  [ -z "$step_title" ] || echo "   ($step_title: $((SECONDS - step_started)) s)"
  step_title=$1 step_started=$SECONDS
  [ -z "$step_title" ] || echo "-- $step_title"
}

step "the Windows libraries (scripts/windows/deps.sh)"
"$root/scripts/windows/deps.sh" || failed "building the Windows libraries (scripts/windows/deps.sh)"

step "the Windows build and its tests under Wine (scripts/windows/test.sh)"
"$root/scripts/windows/test.sh" -- "$@" || failed "the Windows build or its tests under Wine (scripts/windows/test.sh)"

step "the Windows packages (scripts/package-windows.sh)"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
ZELTO_CATALOG_HOST=catalog.example.lan ZELTO_DB_USER=zelto_package_check \
  ZELTO_CATALOG_PASSWORD=Catalog-Secret-4711 ZELTO_COMPANY_PASSWORD=Company-Secret-0815 \
  "$root/scripts/package-windows.sh" --build-dir "$root/build-win/package" >"$out" 2>&1 \
  || { cat "$out"; failed "making the Windows packages (scripts/package-windows.sh)"; }
tail -n 3 "$out"
setup=$(grep -- '-setup\.exe$' "$out" | tail -n 1)
[ -f "$setup" ] || failed "making the Windows packages: no installer named in its output"

step "the installer under Wine (scripts/windows/install_test.sh)"
"$root/scripts/windows/install_test.sh" "$setup" || failed "the installer check under Wine (scripts/windows/install_test.sh)"

step "the road of one order under Wine (scripts/windows/demo.sh)"
# Bounded as a whole (its builds included), so that a demo that waits for a window that never
# comes ends the run; the demo's own Wine run has a shorter limit inside.
timeout -k 30 1200 "$root/scripts/windows/demo.sh" \
  || failed "the road of one order under Wine (scripts/windows/demo.sh; pictures in out/win/)"
step ""
