#!/usr/bin/env bash
# Builds the libraries the Windows build links against, for x86_64-w64-mingw32, from Debian's
# source packages at pinned versions: qtbase (Core, Gui, Widgets, Test and the windows and offscreen
# platform plugins), OpenSSL (for libpq's TLS), libpq and libcurl (Schannel: Windows' own TLS and
# certificate store); and cpp-httplib's single header, which the tests' HTTPS server compiles in
# (Debian's own package is a compiled library for Linux). Installs the Debian packages it needs itself.
#   ./scripts/windows/deps.sh            builds what is missing; quiet when all is there
#   ./scripts/windows/deps.sh LIB...     only these of qtbase, openssl, libpq, curl, httplib (and what
#                                        they need)
#   ./scripts/windows/deps.sh --prefix   prints the install folders, ';'-separated, and builds nothing
# Each library goes to a folder of its own under WIK_WIN_CACHE (default /var/cache/wimportkalvoro-win),
# named by a hash of its version, its flags and the folders it was built against; a folder holding
# the stamp file .complete is taken as it is. Builds run with WIK_WIN_JOBS jobs (default 2).
set -euo pipefail
cache=${WIK_WIN_CACHE:-/var/cache/wimportkalvoro-win}
jobs=${WIK_WIN_JOBS:-2}

qtbase_version=6.4.2+dfsg-10
openssl_version=3.0.20-1~deb12u2
postgresql_version=15.18-0+deb12u1
curl_version=7.88.1-10+deb12u15
httplib_version=0.11.4+ds-1+deb12u1
triplet=x86_64-w64-mingw32

# The program needs Core, Gui, Widgets and, for its tests, Test; everything else is left out.
# Debian's source lacks the Windows tablet headers, hence no tablet events (and no Direct2D, whose
# plugin needs them too).
qtbase_flags=(
  -release -shared -xplatform win32-g++ -qt-host-path /usr -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-zstd -no-feature-vulkan -no-feature-network -no-feature-sql
  -no-feature-printsupport -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
  -no-feature-direct2d -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
  -no-fontconfig
)
openssl_flags=(mingw64 shared no-tests no-engine no-legacy no-ui-console)
postgresql_flags=(--host=$triplet --with-ssl=openssl --without-readline --without-zlib --without-icu
                  --without-ldap --without-gssapi)
curl_flags=(
  -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
  -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF
  -DCURL_USE_LIBSSH2=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_UNIX_SOCKETS=OFF
)

# The CMake toolchain the library builds use; its text is part of their hashes.
toolchain_text="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/$triplet/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} \"\")
"

hash_of() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }
openssl_dir=$cache/openssl-$(hash_of "$openssl_version" "${openssl_flags[@]}")
postgresql_dir=$cache/libpq-$(hash_of "$postgresql_version" "${postgresql_flags[@]}" "$openssl_dir")
curl_dir=$cache/curl-$(hash_of "$curl_version" "${curl_flags[@]}" "$toolchain_text")
qtbase_dir=$cache/qtbase-$(hash_of "$qtbase_version" "${qtbase_flags[@]}" "$toolchain_text" patch-1)
httplib_dir=$cache/httplib-$(hash_of "$httplib_version")

if [ "${1:-}" = --prefix ]; then
  echo "$qtbase_dir;$openssl_dir;$postgresql_dir;$curl_dir;$httplib_dir"
  exit 0
fi
all_done=1
for d in "$qtbase_dir" "$openssl_dir" "$postgresql_dir" "$curl_dir" "$httplib_dir"; do
  [ -f "$d/.complete" ] || all_done=0
done

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  libz-mingw-w64-dev wine wine64 fonts-wine nsis xvfb xauth xdotool imagemagick
  cmake ninja-build perl bison flex pkg-config dpkg-dev qt6-base-dev qt6-base-dev-tools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[ $all_done = 1 ] && exit 0

# Source packages come from the archive apt already uses.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Version: $qtbase_version\$"; then
  list=/etc/apt/sources.list.d/wimportkalvoro-src.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] && continue
    grep -q '^Types:.*deb-src' "$f" && continue
    sed -n '/^Types: deb$/,/^$/p' "$f" | sed 's/^Types: deb$/Types: deb-src/'
  done | $SUDO tee "$list" >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee -a "$list" >/dev/null || true
  fi
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
fi

$SUDO mkdir -p "$cache"
[ -w "$cache" ] || $SUDO chown "$(id -u):$(id -g)" "$cache"
work=$cache/work
mkdir -p "$work"
printf '%s' "$toolchain_text" > "$work/toolchain.cmake"

# source PACKAGE VERSION DIR: unpacks the source package (with Debian's patches) into DIR/src,
# unless an interrupted run already did; the build then goes on where it stopped.
source_of() {
  local pkg=$1 version=$2 dir=$3
  [ -f "$dir/.unpacked" ] && return
  rm -rf "$dir"
  mkdir -p "$dir/dl"
  (cd "$dir/dl" && apt-get source -qq --download-only "$pkg=$version" >/dev/null)
  dpkg-source -x "$dir/dl"/*.dsc "$dir/src" >/dev/null
  rm -rf "$dir/dl"
  touch "$dir/.unpacked"
}

finish() {
  touch "$1/.complete"
  echo "built $1 in $(( $(date +%s) - $2 ))s"
}

build_openssl() {
  [ -f "$openssl_dir/.complete" ] && return
  local t=$(date +%s) dir=$work/${openssl_dir##*/} src
  source_of openssl "$openssl_version" "$dir"
  src=$dir/src
  rm -rf "$openssl_dir"
  (cd "$src" && ./Configure "${openssl_flags[@]}" --prefix="$openssl_dir" --libdir=lib \
      CC=$triplet-gcc-posix AR=$triplet-ar RANLIB=$triplet-ranlib RC=$triplet-windres >/dev/null \
    && make -j"$jobs" build_sw >/dev/null && make install_sw >/dev/null)
  rm -rf "$dir"
  finish "$openssl_dir" "$t"
}

build_libpq() {
  [ -f "$postgresql_dir/.complete" ] && return
  local t=$(date +%s) dir=$work/${postgresql_dir##*/} src
  source_of postgresql-15 "$postgresql_version" "$dir"
  src=$dir/src
  rm -rf "$postgresql_dir"
  (cd "$src" \
    && ./configure "${postgresql_flags[@]}" --prefix="$postgresql_dir" \
         CC=$triplet-gcc-posix AR=$triplet-ar RANLIB=$triplet-ranlib WINDRES=$triplet-windres \
         CPPFLAGS="-I$openssl_dir/include" LDFLAGS="-L$openssl_dir/lib" >/dev/null \
    && make -C src/backend generated-headers >/dev/null \
    && make -j"$jobs" -C src/common >/dev/null && make -j"$jobs" -C src/port >/dev/null \
    && make -j"$jobs" -C src/interfaces/libpq >/dev/null \
    && make -C src/interfaces/libpq install >/dev/null && make -C src/include install >/dev/null)
  rm -rf "$dir"
  finish "$postgresql_dir" "$t"
}

build_curl() {
  [ -f "$curl_dir/.complete" ] && return
  local t=$(date +%s) dir=$work/${curl_dir##*/} src
  source_of curl "$curl_version" "$dir"
  src=$dir/src
  rm -rf "$curl_dir"
  cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$curl_dir" \
    "${curl_flags[@]}" >/dev/null
  cmake --build "$src/build" --parallel "$jobs" >/dev/null
  cmake --install "$src/build" >/dev/null
  rm -rf "$dir"
  finish "$curl_dir" "$t"
}

build_qtbase() {
  [ -f "$qtbase_dir/.complete" ] && return
  local t=$(date +%s) dir=$work/${qtbase_dir##*/} src
  source_of qt6-base "$qtbase_version" "$dir"
  src=$dir/src
  rm -rf "$qtbase_dir"
  # Qt 6.4's windows platform plugin asks for the DirectWrite font database whenever DirectWrite 3
  # is there, but Gui builds that database only together with Direct2D, which is left out: the
  # plugin takes the GDI font database instead.
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$src/src/plugins/platforms/windows/qwindowsintegration.cpp"
  mkdir -p "$src/build"
  # configure once; a run that was interrupted goes on building
  [ -f "$src/build/build.ninja" ] || (cd "$src/build" && ../configure "${qtbase_flags[@]}" -prefix "$qtbase_dir" -- \
      -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake > "$work/qtbase-configure.log" 2>&1) \
    || { rm -f "$src/build/build.ninja"; tail -40 "$work/qtbase-configure.log" >&2; exit 1; }
  cmake --build "$src/build" --parallel "$jobs" > "$work/qtbase-build.log" 2>&1 \
    || { grep -B5 -A20 -m3 'error' "$work/qtbase-build.log" | head -80 >&2; exit 1; }
  cmake --install "$src/build" >/dev/null
  rm -rf "$dir"
  finish "$qtbase_dir" "$t"
}

# The header as its authors ship it, for use without a compiled library (with Debian's patches).
build_httplib() {
  [ -f "$httplib_dir/.complete" ] && return
  local t=$(date +%s) dir=$work/${httplib_dir##*/}
  source_of cpp-httplib "$httplib_version" "$dir"
  rm -rf "$httplib_dir"
  mkdir -p "$httplib_dir/include"
  cp "$dir/src/httplib.h" "$dir/src/LICENSE" "$httplib_dir/include/"
  rm -rf "$dir"
  finish "$httplib_dir" "$t"
}

# Qt first: it takes longest, and needs nothing of the others.
wanted=" ${*:-qtbase openssl libpq curl httplib} "
case "$wanted" in *" libpq "*) wanted="$wanted openssl " ;; esac
for lib in qtbase openssl libpq curl httplib; do
  case "$wanted" in *" $lib "*) "build_$lib" ;; esac
done
