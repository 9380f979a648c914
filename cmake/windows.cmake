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

# The composer with its Windows backends linked in, twice: vrenmess.exe, a
# console program, for cmd, PowerShell, scripts and the game system (they
# wait for it, see its output and get its exit status), and vrenmessw.exe,
# the same composer as a window program, for Explorer, shortcuts and the
# demo's start (no console opens behind its window). A window program that
# attached to its parent's console would not be waited for: cmd and
# PowerShell would go on at once, the failure lines would land among the
# next prompt and the exit status would be lost.
macro(vren_windows_programs)
  enable_language(RC)
  # The window (gdi/) and the console, which shares the terminal's frame writer.
  file(GLOB VREN_GDI_SOURCES CONFIGURE_DEPENDS src/platform/backends/gdi/*.cpp src/platform/backends/terminal/windows/*.cpp)
  add_library(vren_backends STATIC src/platform/backends/backend_maker.cpp src/platform/backends/terminal/terminal_frame.cpp
              src/platform/backends/terminal/text_marks.cpp
              ${VREN_GDI_SOURCES})
  target_link_libraries(vren_backends PUBLIC vren_platform user32 gdi32)
  add_executable(vrenmess src/main.cpp)
  target_link_libraries(vrenmess PRIVATE vren_run vren_backends)
  add_executable(vrenmessw WIN32 src/main.cpp)
  target_link_libraries(vrenmessw PRIVATE vren_run vren_backends vren_bridge)
  vren_windows_resources(vrenmess vrenmess.exe "VREN message composer")
  vren_windows_resources(vrenmessw vrenmessw.exe "VREN message composer (window)")
  # The demo's two starts (packaging/windows/demo_launcher.cpp).
  add_executable(vren_demo_reply WIN32 packaging/windows/demo_launcher.cpp)
  add_executable(vren_demo_newgame WIN32 packaging/windows/demo_launcher.cpp)
  target_compile_definitions(vren_demo_newgame PRIVATE VREN_DEMO_NEW_GAME)
  set_target_properties(vren_demo_reply PROPERTIES OUTPUT_NAME "Start vrenmess demo")
  set_target_properties(vren_demo_newgame PROPERTIES OUTPUT_NAME "Start new-game demo")
  target_link_libraries(vren_demo_reply PRIVATE user32)
  target_link_libraries(vren_demo_newgame PRIVATE user32)
  vren_windows_resources(vren_demo_reply "Start vrenmess demo.exe" "VREN message composer: the reply demo")
  vren_windows_resources(vren_demo_newgame "Start new-game demo.exe" "VREN message composer: the new-game demo")
  # The tools are made further on (tools/): theirs when the whole project is read.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vren_windows_tool_resources)
  vren_windows_zip()
endmacro()

function(vren_windows_tool_resources)
  vren_windows_resources(vren-image vren-image.exe "VREN image data files and PNG")
  vren_windows_resources(vren-records vren-records.exe "VREN record files as text, drive check and set-up")
endfunction()

# The icon, the manifest (packaging/windows/vrenmess.manifest) and the
# version information of `target`, whose file is `file`.
function(vren_windows_resources target file description)
  set(VREN_RC_FILE ${file})
  set(VREN_RC_NAME ${target})
  set(VREN_RC_DESCRIPTION ${description})
  set(VREN_RC_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/vrenmess.ico)
  set(VREN_RC_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/vrenmess.manifest)
  string(REPLACE "." "," VREN_RC_VERSION "${PROJECT_VERSION}.0")
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${VREN_RC_ICON} ${VREN_RC_MANIFEST})
endfunction()

# vrenmess-VERSION-windows-x86_64.zip: the demo's two starts and README.txt
# on top, the composer (console and window program) and the tools, the
# sample drive with the new-game record and the demo key scripts, the DOS
# program of the bridge in dos\ (beside vrenmess.exe it would be the same
# name to Windows, which does not tell capitals from small letters), the
# project's licence and those of what is linked in (the GCC runtime,
# mingw-w64's threads) and of the font, as text with Windows' line ends.
function(vren_windows_zip)
  set(name vrenmess-${PROJECT_VERSION}-windows-x86_64)
  set(stage ${CMAKE_BINARY_DIR}/zip/${name})
  set(zip ${CMAKE_BINARY_DIR}/${name}.zip)
  set(licences
    ${CMAKE_SOURCE_DIR}/LICENSE LICENSE.txt
    /usr/share/doc/gcc-mingw-w64-base/copyright licences/gcc-runtime.txt
    /usr/share/doc/mingw-w64-common/copyright licences/mingw-w64.txt
    /usr/share/doc/fonts-pc/copyright licences/ega-font.txt
    ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt README.txt)
  set(copy_texts)
  set(text_sources)
  while(licences)
    list(POP_FRONT licences from to)
    list(APPEND copy_texts COMMAND ${CMAKE_COMMAND} -DFROM=${from} -DTO=${stage}/${to}
         -P ${CMAKE_SOURCE_DIR}/packaging/windows/crlf_text.cmake)
    list(APPEND text_sources ${from})
  endwhile()
  set(programs vrenmess vrenmessw vren-image vren-records vren_demo_reply vren_demo_newgame)
  set(program_files)
  set(staged_programs)
  foreach(program ${programs})
    list(APPEND program_files $<TARGET_FILE:${program}>)
    list(APPEND staged_programs ${stage}/$<TARGET_FILE_NAME:${program}>)
  endforeach()
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licences ${stage}/demo ${stage}/scenarios/newgame ${stage}/dos
    COMMAND ${CMAKE_COMMAND} -E copy ${program_files} ${stage}
    COMMAND ${CMAKE_STRIP} ${staged_programs}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VREN_NATIVE_BUILD}/sample-drive ${stage}/sample-drive
    COMMAND ${CMAKE_COMMAND} -E copy ${VREN_NATIVE_BUILD}/sample-drive-scenarios/newgame/VREN-IN.DAT ${stage}/scenarios/newgame
    COMMAND ${CMAKE_COMMAND} -E copy ${VREN_DOS_PROGRAM} ${stage}/dos/VRENMESS.EXE
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/demo/reply.keys ${CMAKE_SOURCE_DIR}/assets/demo/newgame.keys ${stage}/demo
    ${copy_texts}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
    DEPENDS ${programs} dos_program ${VREN_DOS_PROGRAM} ${text_sources} ${CMAKE_SOURCE_DIR}/packaging/windows/crlf_text.cmake
    COMMENT "Packing ${name}.zip")
  add_custom_target(windows_zip ALL DEPENDS ${zip})
endfunction()
