# The Windows build, cross-compiled with mingw-w64 (cmake/mingw-w64-x86_64.cmake)
# and run under wine for its tests. Windows has what SDL, libspng and the
# terminal give the Linux build: GDI for the window, the console with virtual
# terminal sequences, WIC for PNG. The text font is rendered by the native
# build's fontgen (FreeType is not there for mingw): VREN_NATIVE_BUILD names
# that build, whose generated font include and sample drive are used as they
# are.
set(VREN_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "A native build of the same sources (its font and sample drive)")
set(native_font ${VREN_NATIVE_BUILD}/generated/text_font_8x14.inc)
if(NOT EXISTS ${native_font})
  message(FATAL_ERROR "${native_font} is missing: build natively first (make build), or set VREN_NATIVE_BUILD")
endif()
add_custom_command(
  OUTPUT ${VREN_GENERATED}/text_font_8x14.inc
  COMMAND ${CMAKE_COMMAND} -E copy ${native_font} ${VREN_GENERATED}/text_font_8x14.inc
  DEPENDS ${native_font}
  COMMENT "Taking the 8x14 text font from the native build")

# The window module's loader: on Windows the window backend is linked in.
set(VREN_POSIX_ONLY_SOURCES "/platform/window_loader\\.cpp$")

# Everything linked in, the C++ runtime and the threads library too, so the
# programs need nothing that Windows does not have.
add_link_options(-static)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

if(VREN_TESTS)
  # GoogleTest from Debian's source package, built with the same toolchain
  # (it names its targets GTest::gtest and GTest::gtest_main).
  set(VREN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VREN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The composer with its Windows backends linked in, and the zip that
# `make windows` packs.
macro(vren_windows_programs)
  file(GLOB VREN_GDI_SOURCES CONFIGURE_DEPENDS src/platform/backends/gdi/*.cpp)
  add_library(vren_backends STATIC src/platform/backends/backend_maker.cpp ${VREN_GDI_SOURCES})
  target_link_libraries(vren_backends PUBLIC vren_platform user32 gdi32)
  add_executable(vrenmess src/main.cpp)
  target_link_libraries(vrenmess PRIVATE vren_run vren_backends)
endmacro()
