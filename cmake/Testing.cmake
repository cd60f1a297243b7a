include(GoogleTest)
find_package(GTest REQUIRED)

# Tests never touch the real user's folders: every test runs through a launcher that points the
# platform layer's usual variables into the build tree; each test's fixture then makes its own
# override folders below them.
set(VOMICAM_TEST_SANDBOX ${PROJECT_BINARY_DIR}/test-sandbox)
file(MAKE_DIRECTORY ${VOMICAM_TEST_SANDBOX}/home ${VOMICAM_TEST_SANDBOX}/data ${VOMICAM_TEST_SANDBOX}/run)
set(VOMICAM_TEST_LAUNCHER ${PROJECT_BINARY_DIR}/run-test.sh)
file(CONFIGURE OUTPUT ${VOMICAM_TEST_LAUNCHER} CONTENT [[#!/bin/sh
export HOME="@VOMICAM_TEST_SANDBOX@/home"
export XDG_DATA_HOME="@VOMICAM_TEST_SANDBOX@/data"
export XDG_RUNTIME_DIR="@VOMICAM_TEST_SANDBOX@/run"
export TMPDIR="@VOMICAM_TEST_SANDBOX@"
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=@PROJECT_SOURCE_DIR@/cmake/tsan.supp"
export LSAN_OPTIONS="suppressions=@PROJECT_SOURCE_DIR@/cmake/lsan.supp"
export VOMICAM_BUILD_DIR="@PROJECT_BINARY_DIR@"
export VOMICAM_SOURCE_DIR="@PROJECT_SOURCE_DIR@"
exec "$@"
]] @ONLY)
file(CHMOD ${VOMICAM_TEST_LAUNCHER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)

# vomicam_add_test(<name> LABEL <area> SOURCES ... [LIBS ...] [MAIN_PROVIDED])
# One GoogleTest executable; every case becomes a CTest test carrying the area's label.
function(vomicam_add_test name)
  cmake_parse_arguments(T "MAIN_PROVIDED" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "test ${name} needs a LABEL")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE vomicam_options test_support ${T_LIBS} GTest::gmock)
  if(NOT T_MAIN_PROVIDED)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # Test discovery runs each case through this "emulator", even when not cross-compiling.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${VOMICAM_TEST_LAUNCHER})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${T_LABEL})
endfunction()
