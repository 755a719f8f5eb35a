#!/usr/bin/env bash
# Builds the Debian package wimportkalvoro from a Release build with the given connection
# settings, which are compiled into the program:
#   ./scripts/package.sh [--catalog-host HOST] [--catalog-port PORT] [--db-user USER]
#                        [--catalog-password PW] [--company-password PW] [--build-dir DIR]
#                        [--allow-empty-passwords]
# Each setting left out comes from the environment variable of the same name as the CMake
# setting (ZELTO_CATALOG_HOST, ZELTO_CATALOG_PORT, ZELTO_DB_USER, ZELTO_CATALOG_PASSWORD,
# ZELTO_COMPANY_PASSWORD), else from the default (127.0.0.1, 5432, zelto, empty, empty).
# Prefer the environment for the passwords: options show in the process list.
# An empty password is refused unless --allow-empty-passwords is given: a package that cannot
# sign anyone in should not be made by accident.
# The build goes to build-package/ (or DIR), a folder only its owner can enter; once the package
# is made, the passwords are removed from its CMake cache. The last line printed is the path of
# the .deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

package_build_dir=$root/build-package
. "$root/scripts/package_settings.sh"

"$root/scripts/deps.sh"

# The build folder holds the passwords (in the cache while the build runs, scrambled in the
# program): only its owner may enter it.
(umask 077 && mkdir -p "$build")
chmod go-rwx "$build"
settings=$(mktemp "$build/settings.XXXXXX.cmake")
trap 'rm -f "$settings"' EXIT
chmod 600 "$settings"
# The hardening flags Debian builds its own packages with, without its -O2 -g (Release's
# optimisation stays; the debug information would only be stripped again).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed -e 's/\(^\| \)-g\( \|$\)/ /' -e 's/\(^\| \)-O2\( \|$\)/ /' -e 's/-ffile-prefix-map=[^ ]*//')"
ldflags=$(dpkg-buildflags --get LDFLAGS)
{
  settings_cmake
  echo "set(CMAKE_CXX_FLAGS $(cmake_quote "$cxxflags") CACHE STRING \"\" FORCE)"
  echo "set(CMAKE_EXE_LINKER_FLAGS $(cmake_quote "$ldflags") CACHE STRING \"\" FORCE)"
} >"$settings"

echo "Configuring the Release build in $build (catalog $host:$port, user $user)..."
cmake -S "$root" -B "$build" -G Ninja -C "$settings" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DWIK_BUILD_TESTS=OFF -DWIK_BUILD_BENCH=OFF -DWIK_USE_CCACHE=OFF >/dev/null
rm -f "$settings"
cmake --build "$build" -j 2 --target wImportKalvoro wik_package_changelog

# Only the package's own targets are built; cpack installs from the build tree as it stands.
rm -f "$build"/wimportkalvoro_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/wimportkalvoro_*.deb)
# The passwords leave the cache; the next run of this script writes them again.
sed -i -e '/^ZELTO_CATALOG_PASSWORD:/d' -e '/^ZELTO_COMPANY_PASSWORD:/d' "$build/CMakeCache.txt"
echo "$deb"
