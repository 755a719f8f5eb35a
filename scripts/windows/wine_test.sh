#!/usr/bin/env bash
# Runs one test program of the Windows build under Wine for CTest (the build's
# CMAKE_CROSSCOMPILING_EMULATOR). The program's output goes through a file and is passed on when
# it ends: a Wine process that it starts on the way (the desktop process, a service) lives on
# after it with its output inherited, and CTest counts a test as running, holding one of its
# slots, until the test's output pipe closes, which would then be the end of the whole run.
#   wine_test.sh PROGRAM.exe [ARGS...]
set -u
log=$(mktemp /tmp/wik-winetest.XXXXXX)
trap 'rm -f "$log"' EXIT
rc=0
wine "$@" >"$log" 2>&1 </dev/null || rc=$?
cat "$log"
exit $rc
