#!/usr/bin/env bash
# Starts wImportKalvoro on a ready demo setup: a private PostgreSQL cluster holding the catalog and
# the demo company (whose order log already has a few orders), and the demo order service with
# pending orders. With a graphical display the program starts for a person to use. Without one,
# the road of one order is driven through the program's windows under Xvfb: sign-in, workbench,
# retrieval, search, import with confirmation, JSON viewer; one line per step, read back from the
# database and the service, and a picture per step in out/demo-N-STEP.png. Exits 0 only when
# every step did what it should. The cluster and the service stop when the script ends.
#   ./scripts/demo.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh"
. "$root/scripts/demo_env.sh"

demo=$root/.demo
build=$root/build-demo
cleanup() { demo_stop "$demo"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "Starting the demo PostgreSQL cluster..."
demo_start "$demo"
headless=yes
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then headless=; fi
echo "Building in build-demo/ with the connection settings of the demo cluster (port $DEMO_PG_PORT)..."
demo_build "$build" "$DEMO_PG_PORT" ${headless:+wik_demo_driver}
demo_service_start "$demo" "$build"
echo "Demo order service on http://127.0.0.1:$DEMO_SERVICE_PORT/api (user kalvoro, password demo)"

if [ -z "$headless" ]; then
  cat <<TXT

  Sign in with   Company: Demo    UserName: operator    Password: demo

TXT
  "$build/app/wImportKalvoro"
  exit
fi

# No graphical display: the road of one order, driven through the program's own windows under
# Xvfb, in a home of its own (no saved login of the person running it is read or written).
echo "No graphical display: the road of one order, driven through the windows under Xvfb."
home=$demo/home
rm -rf "$home" && mkdir -p "$home"
mkdir -p "$root/out"
rm -f "$root"/out/demo-*.png
rc=0
HOME=$home XDG_DATA_HOME=$home/.local/share xvfb-run -a -s "-screen 0 1400x900x24 -nolisten tcp" \
  timeout 300 "$build/tools/demo/driven/wImportKalvoro" --pg-port "$DEMO_PG_PORT" --service-dir "$demo" --out "$root/out" || rc=$?
echo "Pictures of each step: $(cd "$root" && ls out/demo-*.png 2>/dev/null | tr '\n' ' ')"
if [ "$rc" -ne 0 ]; then
  echo "The demo failed (exit status $rc)." >&2
  exit 1
fi
echo "The demo went through every step."
