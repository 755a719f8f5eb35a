#!/usr/bin/env bash
# Renders windows of the program under Xvfb to PNGs, against the demo setup (its own cluster and
# order service, started and stopped here), at the design scale and scaled to 150% and 200%
# (QT_SCALE_FACTOR, as on a monitor of 144 or 192 dots per inch).
#   ./scripts/screenshot.sh [--scales "100 150 200"] WINDOW...
#        WINDOW: menu login menu-signed-in workbench workbench-filter workbench-dropdown
#                workbench-datetree workbench-search workbench-custom workbench-panel viewer
#                message error;
#        "all" for every one
# The PNGs go to out/WINDOW.png (100%), out/scale-150/WINDOW.png and out/scale-200/WINDOW.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scales="100 150 200"
if [ "${1:-}" = --scales ]; then
  scales=${2:?--scales needs a list, e.g. \"100 200\"}
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: screenshot.sh [--scales \"100 150 200\"] WINDOW..." >&2; exit 2; }
"$root/scripts/deps.sh"
. "$root/scripts/demo_env.sh"
demo=$(mktemp -d /tmp/wik-screens.XXXXXX)
build=$root/build-demo
trap 'demo_stop "$demo"; rm -rf "$demo"' EXIT
trap 'exit 130' INT TERM
demo_start "$demo"
demo_build "$build" "$DEMO_PG_PORT" wik_screenshot >/dev/null
demo_service_start "$demo" "$build"
windows=("$@")
[ "$1" = all ] && windows=(menu login menu-signed-in workbench workbench-filter workbench-dropdown
  workbench-datetree workbench-search workbench-custom workbench-panel viewer message error)
for scale in $scales; do
  out=$root/out
  [ "$scale" = 100 ] || out=$root/out/scale-$scale
  mkdir -p "$out"
  factor=$(awk "BEGIN { print $scale / 100 }")
  # A screen large enough for the workbench at that scale.
  screen="$((1600 * scale / 100))x$((1000 * scale / 100))x24"
  for w in "${windows[@]}"; do
    # Each window in a fresh home, so that no saved login of an earlier run shows.
    home=$(mktemp -d "$demo/home.XXXX")
    HOME=$home XDG_DATA_HOME=$home/.local/share QT_SCALE_FACTOR=$factor \
      xvfb-run -a -s "-screen 0 $screen" "$build/tools/screenshots/wik_screenshot" "$w" "$out/$w.png"
    echo "$out/$w.png"
  done
done
