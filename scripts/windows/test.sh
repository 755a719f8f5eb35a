#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the pure ones (no database; Qt's offscreen platform)
# and the database tests against two throw-away clusters on loopback, one with TLS and one
# without, as scripts/test.sh does for the Linux build. Wine gets a new prefix and a home folder
# of its own for each run, both removed afterwards; each test program is ended after its CTest
# time-out (600 s).
#   ./scripts/windows/test.sh                all tests built for Windows
#   ./scripts/windows/test.sh -- -L pure     anything after -- goes to ctest
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
ctest_args=()
if [ "${1:-}" = -- ]; then shift; ctest_args=("$@"); fi

"$root/scripts/windows/build.sh"
. "$root/scripts/windows/wine_env.sh"
build=$root/build-win

work=$(mktemp -d /tmp/wik-wintest.XXXXXX)
chmod 755 "$work"
cleanup() {
  "$root/scripts/pg_cluster.sh" stop "$work/pg" || true
  "$root/scripts/pg_cluster.sh" stop "$work/pgplain" || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export HOME=$work/home
mkdir -p "$HOME"
wine_setup "$work/wineprefix"

password="zelto-test-$RANDOM$RANDOM"
port=$("$root/scripts/pg_cluster.sh" start "$work/pg" ssl)
plain_port=$("$root/scripts/pg_cluster.sh" start "$work/pgplain" plain)
"$root/scripts/load_schema.sh" "$port" "$password"
"$root/scripts/load_schema.sh" "$plain_port" "$password"

export WIK_TEST_PGHOST=127.0.0.1 WIK_TEST_PGPORT=$port WIK_TEST_PGPORT_PLAIN=$plain_port
export WIK_TEST_PGSUPERUSER=postgres WIK_TEST_ZELTO_PASSWORD=$password WIK_TEST_PGDATA=$work/pg
export WIK_TEST_ROOT=$root WIK_TEST_REQUIRE_DB=1
export QT_QPA_PLATFORM=offscreen
# Qt's offscreen platform on Windows reads its fonts from one folder: the free families the Linux
# tests use, as the Windows program would find its own in C:\Windows\Fonts.
mkdir -p "$work/fonts"
ln -s /usr/share/fonts/truetype/liberation2/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf "$work/fonts/" 2>/dev/null || true
QT_QPA_FONTDIR=$(wine_path "$work/fonts")
export QT_QPA_FONTDIR

# Each test program writes its results here, so the test cases that skipped under Wine can be
# listed as for the Linux runs.
GTEST_OUTPUT="xml:$(wine_path "$work/results")\\"
export GTEST_OUTPUT
. "$root/scripts/report_skips.sh"

cd "$build"
status=0
ctest --output-on-failure --no-tests=error -j2 --timeout 900 "${ctest_args[@]}" || status=$?
report_skips "$work/results"
exit $status
