# Sourced by the Windows scripts: Wine set up to run the Windows build.
#   wine_setup PREFIX    a 64-bit Wine prefix that reports Windows 10 (Qt 6 needs it), made on first
#                        use; the DLLs of the Windows libraries and of the compiler's run-time on
#                        Wine's search path, Qt's plugins found through QT_PLUGIN_PATH
#   wine_path PATH       PATH as a Windows path (C:\... inside the prefix's drive_c, Z:\... elsewhere)
#   xvfb_start           an X server of its own (the first free display number) for the programs
#                        that show windows; DISPLAY names it. xvfb_stop ends it.
# Every Wine start here is bounded by a time-out (WIK_WINE_TIMEOUT seconds, default 300), so that a
# Wine that waits for something that never comes ends the run with a message instead of hanging.
wine_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_timeout=${WIK_WINE_TIMEOUT:-300}

# No Wine process is started here, nor anywhere in wine_setup once the prefix exists: the first
# Wine program of a Wine server starts the server's desktop process (explorer.exe /desktop), which
# takes the X display from that program's DISPLAY for good. A `winepath` run before the X server is
# up would leave a server whose windows never reach the screen: nothing paints, a picture of the
# screen shows the bare background. Every prefix maps Z: to / and C: to its drive_c.
wine_path() {
  local p=$1
  [ "${p#/}" != "$p" ] || p=$PWD/$p
  case $p in
    "${WINEPREFIX:-/nonexistent}"/drive_c) p=C:/ ;;
    "${WINEPREFIX:-/nonexistent}"/drive_c/*) p=C:${p#"$WINEPREFIX"/drive_c} ;;
    *) p=Z:$p ;;
  esac
  printf '%s\n' "${p//\//\\}"
}

# The folders holding the DLLs the build links against: the libraries' bin folders and the
# cross compiler's own run-time (libstdc++, libgcc, winpthread).
wine_dll_dirs() {
  local prefixes p
  prefixes=$("$wine_root/scripts/windows/deps.sh" --prefix)
  for p in ${prefixes//;/ }; do
    echo "$p/bin"
    echo "$p/lib"
  done
  dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
  dirname "$(x86_64-w64-mingw32-gcc-posix -print-file-name=libwinpthread-1.dll)"
}

# wine_run SECONDS COMMAND...: runs a Wine command, ended (with the whole Wine server) after SECONDS.
wine_run() {
  local limit=$1 rc=0
  shift
  timeout -k 10 "$limit" "$@" || rc=$?
  if [ $rc = 124 ] || [ $rc = 137 ]; then
    echo "wine: '$*' did not end within $limit s; stopped" >&2
    wineserver -k 2>/dev/null || true
  fi
  return $rc
}

wine_setup() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  # No offers to install Mono or Gecko: nothing here needs .NET or the HTML engine.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/.wik-ready" ]; then
    mkdir -p "$WINEPREFIX"
    if ! wine_run "$wine_timeout" wineboot -i >/dev/null 2>&1 \
       || ! wine_run "$wine_timeout" wine winecfg /v win10 >/dev/null 2>&1 \
       || ! wine_run "$wine_timeout" wineserver -w; then
      echo "wine: could not set up the Wine prefix $WINEPREFIX" >&2
      return 1
    fi
    # Debian's Wine leaves its own fonts (fonts-wine: MS Sans Serif, Tahoma, ...) out of a new
    # prefix, so programs would see only the machine's fontconfig families; Windows has these in
    # its Fonts folder, and so does the prefix.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    touch "$WINEPREFIX/.wik-ready"
  fi
  local dirs=() d
  while read -r d; do
    [ -d "$d" ] && dirs+=("$(wine_path "$d")")
  done < <(wine_dll_dirs)
  WINEPATH=$(IFS=';'; echo "${dirs[*]}")
  export WINEPATH
  local qt=${WIK_WIN_QT:-$("$wine_root/scripts/windows/deps.sh" --prefix | cut -d';' -f1)}
  QT_PLUGIN_PATH=$(wine_path "$qt/plugins")
  export QT_PLUGIN_PATH
}

xvfb_pid=
xvfb_start() {
  local size=${1:-1400x900x24} fifo number
  fifo=$(mktemp -u /tmp/wik-xvfb.XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  number=$(timeout 30 head -n 1 "$fifo" || true)
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    xvfb_stop
    return 1
  fi
  export DISPLAY=:$number
}
xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
