#!/usr/bin/env bash
# Builds in release mode and runs one benchmark of bench/:
#   ./scripts/bench.sh NAME        (json, list, grid, import, history, startup, day, startup-win)
# Its last line reads "NAME ratio=<x> memory_ratio=<y>" (some add further figures; startup prints
# "startup ratio=<x> ms=<y>", startup-win "startup_win ratio=<x> ms=<y>"). Benchmarks that need the database get a throw-away cluster of their
# own; startup needs none and runs under Xvfb, the way the program meets a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?usage: bench.sh NAME}

if [ "$name" = startup-win ]; then
  # The Windows build's start under Wine and Xvfb: from starting the program to the end of the
  # menu window's first paint, against a Qt Widgets program that shows one empty window of the
  # same size, built the same way (Release, same Qt DLLs). Both pay Wine's own start; the median
  # of 20 alternating runs, after two unmeasured runs each.
  "$root/scripts/windows/build.sh" wik_startup_ours wik_startup_minimal >/dev/null
  . "$root/scripts/windows/wine_env.sh"
  build=$root/build-win
  work=$(mktemp -d /tmp/wik-benchwin.XXXXXX)
  trap 'wineserver -k 2>/dev/null || true; xvfb_stop; rm -rf "$work"' EXIT
  trap 'exit 130' INT TERM
  export HOME=$work/home
  mkdir -p "$HOME"
  wine_setup "$work/prefix"
  xvfb_start 1400x900x24
  unset QT_QPA_PLATFORM
  python3 - "$build/bench/startup/wik_startup_ours.exe" "$build/bench/startup/wik_startup_minimal.exe" <<'PY'
import os, statistics, subprocess, sys, time
ours, minimal = sys.argv[1], sys.argv[2]
env = dict(os.environ, WIK_STARTUP_SPAWN_NS="0")
# One Wine server for all runs, as on a desktop where Windows is already up.
server = subprocess.Popen(["wineserver", "-p"])
def once(exe):
    start = time.monotonic()
    # Each run is ended after 60 s, so that a program that never paints cannot hang the benchmark.
    p = subprocess.Popen(["timeout", "-k", "5", "60", "wine", exe], stdout=subprocess.PIPE, env=env, text=True)
    line = p.stdout.readline()
    ms = (time.monotonic() - start) * 1000
    p.wait()
    if not line.strip():
        subprocess.run(["wineserver", "-k"])
        sys.exit(f"{exe} painted no window within 60 s (status {p.returncode})")
    return ms, line.split()[1]
for exe in (ours, minimal, ours, minimal):
    once(exe)
times = {ours: [], minimal: []}
for _ in range(20):
    for exe in (ours, minimal):
        ms, window = once(exe)
        times[exe].append(ms)
o, m = statistics.median(times[ours]), statistics.median(times[minimal])
print(f"ours (menu window): median {o:.1f} ms, min {min(times[ours]):.1f}, max {max(times[ours]):.1f}")
print(f"minimal window:     median {m:.1f} ms, min {min(times[minimal]):.1f}, max {max(times[minimal]):.1f}")
subprocess.run(["wineserver", "-k"])
server.wait()
print(f"startup_win ratio={o / m:.2f} ms={o:.0f}")
PY
  exit 0
fi
"$root/scripts/deps.sh"
build=$root/build-release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "bench_$name" >/dev/null
exe=$(find "$build/bench" -type f -name "bench_$name" -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "no benchmark bench_$name" >&2; exit 2; }

if [ "$name" = startup ]; then
  exec env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1400x900x24 -nolisten tcp" "$exe"
fi

work=$(mktemp -d /tmp/wik-bench.XXXXXX)
chmod 755 "$work"
cleanup() { "$root/scripts/pg_cluster.sh" stop "$work/pg" || true; rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

password="zelto-bench-$RANDOM"
port=$("$root/scripts/pg_cluster.sh" start "$work/pg" ssl)
"$root/scripts/load_schema.sh" "$port" "$password"
export WIK_TEST_PGHOST=127.0.0.1 WIK_TEST_PGPORT=$port WIK_TEST_PGSUPERUSER=postgres \
  WIK_TEST_ZELTO_PASSWORD=$password WIK_TEST_ROOT=$root WIK_BENCH_WORK=$work \
  QT_QPA_PLATFORM=offscreen
"$exe"
