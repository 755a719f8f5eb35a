#!/usr/bin/env bash
# Builds the Windows packages of wImportKalvoro from a Release cross-build, with the connection
# settings compiled in exactly as scripts/package.sh takes them (the same options, environment
# variables, defaults and refusal of empty passwords):
#   ./scripts/package-windows.sh [--catalog-host HOST] [--catalog-port PORT] [--db-user USER]
#                                [--catalog-password PW] [--company-password PW] [--build-dir DIR]
#                                [--allow-empty-passwords]
# Makes dist/wImportKalvoro-<version>-win64.zip (the program folder: the .exe, the DLLs it loads,
# Qt's windows platform and style plugins) and dist/wImportKalvoro-<version>-setup.exe (a 64-bit
# NSIS installer with a Start-menu entry and an uninstaller; /S installs silently). The build goes
# to build-package-win/ (or DIR), a folder only its owner can enter; the passwords leave its CMake
# cache once the packages are made. The last line printed gives the zip and its size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

package_build_dir=$root/build-package-win
. "$root/scripts/package_settings.sh"

"$root/scripts/windows/deps.sh"
mingw=x86_64-w64-mingw32

(umask 077 && mkdir -p "$build")
chmod go-rwx "$build"
# The installer script names the staged files by this path from its own folder.
build=$(cd "$build" && pwd)
settings=$(mktemp "$build/settings.XXXXXX.cmake")
trap 'rm -f "$settings"' EXIT
chmod 600 "$settings"
settings_cmake >"$settings"

echo "Configuring the Windows Release build in $build (catalog $host:$port, user $user)..."
cmake -S "$root" -B "$build" -G Ninja -C "$settings" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DWIK_BUILD_TESTS=OFF -DWIK_BUILD_BENCH=OFF -DWIK_USE_CCACHE=OFF >/dev/null
rm -f "$settings"
cmake --build "$build" -j 2 --target wImportKalvoro
# The passwords leave the cache; the next run of this script writes them again.
sed -i -e '/^ZELTO_CATALOG_PASSWORD:/d' -e '/^ZELTO_COMPANY_PASSWORD:/d' "$build/CMakeCache.txt"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=wImportKalvoro-$version
stage=$build/stage/wImportKalvoro
rm -rf "$build/stage"
mkdir -p "$stage/platforms" "$stage/styles"

# The DLL folders: the libraries' own and the cross compiler's run-time.
prefixes=$("$root/scripts/windows/deps.sh" --prefix)
qt=${prefixes%%;*}
dll_dirs=()
for p in ${prefixes//;/ }; do dll_dirs+=("$p/bin" "$p/lib"); done
dll_dirs+=("$(dirname "$($mingw-g++-posix -print-file-name=libstdc++-6.dll)")"
           "$(dirname "$($mingw-gcc-posix -print-file-name=libwinpthread-1.dll)")")

cp "$build/app/wImportKalvoro.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# There is no windeployqt here: the DLLs come from following the imports of the program and its
# plugins, and of every DLL found that way, skipping the system's own.
# DLL names are compared regardless of case, as Windows does (libpq's import library says LIBPQ.dll).
find_dll() {
  local d f
  for d in "${dll_dirs[@]}"; do
    [ -d "$d" ] || continue
    f=$(find "$d" -maxdepth 1 -iname "$1" -print -quit)
    [ -n "$f" ] && { echo "$f"; return; }
  done
  return 0 # a system DLL: nothing to copy
}
queue=("$stage/wImportKalvoro.exe" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $($mingw-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    found=$(find_dll "$dll")
    [ -n "$found" ] || continue
    [ -f "$stage/${found##*/}" ] && continue
    cp "$found" "$stage/"
    queue+=("$stage/${found##*/}")
  done
done
find "$stage" -name '*.exe' -o -name '*.dll' | xargs $mingw-strip --strip-unneeded

mkdir -p "$root/dist"
zip=$root/dist/$name-win64.zip
setup=$root/dist/$name-setup.exe
rm -f "$zip" "$setup"
(cd "$build/stage" && zip -qr9 "$zip" wImportKalvoro)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$root/packaging/windows/wimportkalvoro.ico" \
  -DOUTFILE="$setup" "$root/packaging/windows/installer.nsi"
echo "$setup"
echo "$zip $(du -k "$zip" | awk '{printf "%.1f MB", $1 / 1024}')"
