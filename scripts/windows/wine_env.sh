# Sourced by the Windows scripts: Wine set up to run the Windows build.
#   wine_setup PREFIX    a 64-bit Wine prefix that reports Windows 10 (Qt 6 needs it), made on first
#                        use; the DLLs of the Windows libraries and of the compiler's run-time on
#                        Wine's search path, Qt's plugins found through QT_PLUGIN_PATH
#   wine_path PATH       PATH as a Windows path (Z:\...)
wine_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

wine_path() { winepath -w "$1" 2>/dev/null; }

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

wine_setup() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  # No offers to install Mono or Gecko: nothing here needs .NET or the HTML engine.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/.wik-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wine winecfg /v win10 >/dev/null 2>&1
    wineserver -w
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
