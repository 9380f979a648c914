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
set(VREN_POSIX_ONLY_SOURCES "/platform/window/window_loader\\.cpp$")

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
  # The window (gdi/) and the console, which shares the terminal's frame writer.
  file(GLOB VREN_GDI_SOURCES CONFIGURE_DEPENDS src/platform/backends/gdi/*.cpp src/platform/backends/terminal/windows/*.cpp)
  add_library(vren_backends STATIC src/platform/backends/backend_maker.cpp src/platform/backends/terminal/terminal_frame.cpp
              ${VREN_GDI_SOURCES})
  target_link_libraries(vren_backends PUBLIC vren_platform user32 gdi32)
  add_executable(vrenmess src/main.cpp)
  target_link_libraries(vrenmess PRIVATE vren_run vren_backends)
  vren_windows_zip()
endmacro()

# vrenmess-VERSION-windows-x86_64.zip: the three programs, the sample drive
# with the demo key scripts, the DOS bridge's dos/VRENMESS.EXE, the README and the licences of what is linked
# in (the GCC runtime, mingw-w64's threads) and of the font, as text.
function(vren_windows_zip)
  set(name vrenmess-${PROJECT_VERSION}-windows-x86_64)
  set(stage ${CMAKE_BINARY_DIR}/zip/${name})
  set(zip ${CMAKE_BINARY_DIR}/${name}.zip)
  set(licences
    /usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime.txt
    /usr/share/doc/mingw-w64-common/copyright mingw-w64.txt
    /usr/share/doc/fonts-pc/copyright ega-font.txt)
  set(copy_licences)
  while(licences)
    list(POP_FRONT licences from to)
    list(APPEND copy_licences COMMAND ${CMAKE_COMMAND} -E copy ${from} ${stage}/licences/${to})
  endwhile()
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licences ${stage}/demo
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vrenmess> $<TARGET_FILE:vren-image> $<TARGET_FILE:vren-records> ${stage}
    COMMAND ${CMAKE_STRIP} ${stage}/vrenmess.exe ${stage}/vren-image.exe ${stage}/vren-records.exe
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VREN_NATIVE_BUILD}/sample-drive ${stage}/sample-drive
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/dos
    COMMAND ${CMAKE_COMMAND} -E copy ${VREN_DOS_PROGRAM} ${stage}/dos/VRENMESS.EXE
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/demo/reply.keys ${CMAKE_SOURCE_DIR}/assets/demo/newgame.keys ${stage}/demo
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/README.md ${stage}/README.txt
    ${copy_licences}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
    DEPENDS vrenmess vren-image vren-records ${CMAKE_SOURCE_DIR}/README.md dos_program ${VREN_DOS_PROGRAM}
    COMMENT "Packing ${name}.zip")
  add_custom_target(windows_zip ALL DEPENDS ${zip})
endfunction()
