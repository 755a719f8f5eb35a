# Builds the program for 64-bit Windows from this same project, with Debian's mingw-w64 cross
# compiler (POSIX threads, as the libraries were built), against the libraries that
# scripts/windows/deps.sh builds (Qt, libpq with OpenSSL, libcurl with Schannel). Qt's code
# generators (moc, rcc, uic) are the build machine's own, from Debian's qt6-base-dev-tools.
# Tests run under Wine through CTest (CMAKE_CROSSCOMPILING_EMULATOR: scripts/windows/wine_test.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WIK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WIK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WIK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${WIK_MINGW}-windres)

# The libraries' folders are named by their versions and flags; the script knows the names.
if(NOT DEFINED ENV{WIK_WIN_PREFIX})
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/deps.sh --prefix
                  OUTPUT_VARIABLE prefixes OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{WIK_WIN_PREFIX} "${prefixes}")
endif()
set(WIK_WIN_PREFIX "$ENV{WIK_WIN_PREFIX}")

set(CMAKE_FIND_ROOT_PATH /usr/${WIK_MINGW} ${WIK_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# BOTH: Qt's tool packages (Qt6CoreTools, ...) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config sees only the Windows libraries.
set(pc_dirs "")
foreach(prefix ${WIK_WIN_PREFIX})
  list(APPEND pc_dirs ${prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" pc_dirs "${pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

find_program(WIK_WINE wine)
if(WIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine_test.sh)
endif()
