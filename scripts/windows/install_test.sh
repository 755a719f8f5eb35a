#!/usr/bin/env bash
# Checks a Windows installer under Wine: installs it silently into a new Wine prefix, checks that
# the program's files, its Start-menu entry and its uninstaller arrived, starts the installed
# program under Xvfb until its menu window shows (a picture of the screen goes to
# out/win/installed-menu.png), then uninstalls it silently and checks that the files are gone.
# The Wine prefix, Wine's home folder and the X server are its own, made for the run and removed
# after it; every Wine start has a time-out.
#   ./scripts/windows/install_test.sh dist/wImportKalvoro-<version>-setup.exe
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$root/scripts/windows/wine_env.sh"

work=$(mktemp -d /tmp/wik-wininstall.XXXXXX)
cleanup() { wineserver -k 2>/dev/null || true; xvfb_stop; rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
export HOME=$work/home
mkdir -p "$HOME"
wine_setup "$work/prefix"
# The installed program finds its DLLs beside it, not through the build's search path.
unset WINEPATH QT_PLUGIN_PATH

fail() { echo "install check: $*" >&2; exit 1; }
installed="$WINEPREFIX/drive_c/Program Files/wImportKalvoro"
wine_run 300 wine "$setup" /S || fail "the installer did not finish (status $?)"
wine_run 120 wineserver -w || true
for f in wImportKalvoro.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll libpq.dll; do
  [ -f "$installed/$f" ] || fail "$f was not installed"
done
link="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/wImportKalvoro.lnk"
[ -f "$link" ] || fail "no Start-menu entry"
echo "installed: $(cd "$installed" && find . -type f | wc -l) files in C:\\Program Files\\wImportKalvoro, Start-menu entry there"

mkdir -p "$root/out/win"
xvfb_start 1024x768x24 || fail "no X server"
wine "$installed/wImportKalvoro.exe" &
program=$!
if ! timeout 120 xdotool search --sync --onlyvisible --name "^fMenuImportKalvoro$" >/dev/null; then
  import -window root "$root/out/win/installed-failed.png" || true
  kill $program 2>/dev/null || true
  fail "the installed program showed no menu window within 120 s (out/win/installed-failed.png)"
fi
sleep 2
import -window root "$root/out/win/installed-menu.png"
wineserver -k 2>/dev/null || true
wait $program 2>/dev/null || true
xvfb_stop
echo "started: the menu window showed (out/win/installed-menu.png)"

wine_run 300 wine "$installed/uninstall.exe" /S _?="$(wine_path "$installed")" || fail "the uninstaller did not finish"
wine_run 120 wineserver -w || true
[ ! -f "$installed/wImportKalvoro.exe" ] || fail "the uninstaller left the program"
[ ! -f "$link" ] || fail "the uninstaller left the Start-menu entry"
echo "uninstalled: the program and its Start-menu entry are gone"
