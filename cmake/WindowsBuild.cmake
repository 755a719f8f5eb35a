# What the Windows build takes from elsewhere than the Windows libraries' folders. Included by the
# top-level CMakeLists.txt when cross-compiling for Windows.

# nlohmann/json, a header-only library, comes from the build machine's Debian package: its headers
# are copied into a folder of their own, since /usr/include (glibc's headers among them) must not
# be on the cross compiler's search path.
set(WIK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(COPY /usr/include/nlohmann DESTINATION ${WIK_HOST_HEADERS})

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${WIK_HOST_HEADERS})
set(nlohmann_json_FOUND TRUE)

# cpp-httplib (the tests' HTTPS server) as its single header, compiled into each user: Debian's
# package is a library built for Linux, its header only declarations. scripts/windows/deps.sh
# takes the whole header from Debian's source package.
find_path(WIK_HTTPLIB_INCLUDE httplib.h PATH_SUFFIXES include REQUIRED NO_DEFAULT_PATH
          PATHS ${WIK_WIN_PREFIX})
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::HTTPLIB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${WIK_HTTPLIB_INCLUDE}
  INTERFACE_COMPILE_DEFINITIONS "_WIN32_WINNT=0x0A00;CPPHTTPLIB_OPENSSL_SUPPORT"
  INTERFACE_LINK_LIBRARIES "ws2_32;crypt32")

# GoogleTest from the source Debian ships (package googletest), built with the cross compiler.
if(WIK_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()
