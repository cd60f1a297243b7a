include(GoogleTest)
find_package(GTest REQUIRED)

# Tests never touch the real user's folders: the platform layer's usual variables point into
# the build tree, and each test's fixture makes its own override folders below them.
set(VOMICAM_TEST_SANDBOX ${PROJECT_BINARY_DIR}/test-sandbox)
file(MAKE_DIRECTORY ${VOMICAM_TEST_SANDBOX}/home ${VOMICAM_TEST_SANDBOX}/data ${VOMICAM_TEST_SANDBOX}/run)
set(VOMICAM_TEST_ENVIRONMENT
  "HOME=${VOMICAM_TEST_SANDBOX}/home"
  "XDG_DATA_HOME=${VOMICAM_TEST_SANDBOX}/data"
  "XDG_RUNTIME_DIR=${VOMICAM_TEST_SANDBOX}/run"
  "TMPDIR=${VOMICAM_TEST_SANDBOX}"
  "QT_QPA_PLATFORM=offscreen"
  "VOMICAM_BUILD_DIR=${PROJECT_BINARY_DIR}"
  "VOMICAM_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${VOMICAM_TEST_ENVIRONMENT}")
endfunction()
