# The tests of the Windows build, cross-built and run under wine: the unit
# tests of the portable layers and the Windows platform's own tests
# (tests/windows/). Each program is one test: starting wine for every case
# would cost more than the cases.
# The support of the unit tests; running the composer's binary (run_binary)
# is the comparison script's part here.
file(GLOB VREN_TEST_SUPPORT CONFIGURE_DEPENDS support/*.cpp)
list(FILTER VREN_TEST_SUPPORT EXCLUDE REGEX "/run_binary\\.cpp$")
add_library(vren_test_support STATIC ${VREN_TEST_SUPPORT})
target_include_directories(vren_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(vren_test_support PUBLIC vren_run GTest::gtest)
target_compile_options(vren_test_support PUBLIC -Wno-missing-field-initializers)
target_compile_definitions(vren_test_support PUBLIC SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The programs whose cases need what only POSIX has (other users, modes,
# flock, resource limits, kills by signal) or read PNGs through libspng stay
# with the Linux build; tests/windows/ has the Windows side of them.
set(VREN_POSIX_ONLY_TESTS "/(files_test|record_write_test|png_file_test|outgoing_message_test|draft_store_test|file_holder)\\.cpp$")

function(vren_windows_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "${VREN_POSIX_ONLY_TESTS}")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${folder} ${sources})
  target_link_libraries(test_${folder} PRIVATE vren_test_support ${ARGN} GTest::gtest_main)
  set_target_properties(test_${folder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                        VREN_TEST_HOOKS ON)
  add_test(NAME ${folder} COMMAND test_${folder})
  set_tests_properties(${folder} PROPERTIES TIMEOUT 300)
endfunction()

foreach(folder platform core run editor graphics setup exchange)
  vren_windows_tests(${folder})
endforeach()
vren_windows_tests(windows vren_backends)

# The other program of the Windows file tests.
add_executable(file_holder windows/file_holder.cpp)
target_link_libraries(file_holder PRIVATE vren_platform)
set_target_properties(file_holder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests VREN_TEST_HOOKS ON)
add_dependencies(test_windows file_holder vrenmess vrenmessw)
# The composer's resources, so the window's icon can be looked for.
vren_windows_resources(test_windows test_windows.exe "vrenmess: the Windows tests")
# The composer's runs take the sample drive from beside the test programs.
add_custom_command(TARGET test_windows POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VREN_NATIVE_BUILD}/sample-drive ${CMAKE_BINARY_DIR}/tests/sample-drive)

# The zip's layout, line ends, subsystems and resources (no wine needed).
add_test(NAME windows_zip COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/zip_contents.sh ${CMAKE_BINARY_DIR})
