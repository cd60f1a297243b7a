include(GoogleTest)
if(WIN32)
  # Debian ships GoogleTest's sources; the Windows build compiles them with MinGW.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# Tests never touch the real user's folders: every test runs through a launcher that makes a
# fresh root of its own under /tmp and points the platform layer's usual variables into it; each
# test's fixture then makes its own override folders below them. The root is short and does not
# depend on where the checkout lives, because saved paths are read back through 100-unit buffers.
set(VOMICAM_TEST_LAUNCHER ${PROJECT_BINARY_DIR}/run-test.sh)
# Where the Windows tests ask the Linux side's peer broker for their peers.
set(VOMICAM_PEER_SPOOL ${PROJECT_BINARY_DIR}/peers)
file(CONFIGURE OUTPUT ${VOMICAM_TEST_LAUNCHER} CONTENT [[#!/bin/sh
root=$(mktemp -d /tmp/vomicam-XXXXXX) || exit 1
trap 'rm -rf "$root"' EXIT
trap 'exit 143' HUP INT TERM
mkdir "$root/home" "$root/data" "$root/run" || exit 1
chmod 700 "$root/run"
export HOME="$root/home"
export XDG_DATA_HOME="$root/data"
export XDG_RUNTIME_DIR="$root/run"
export TMPDIR="$root"
# No test reaches the machine's sound server: the one named is the test's own, on a socket in its
# root where nobody listens unless the test starts one (PrivateSoundServer.h).
mkdir "$root/sound" && echo "autospawn = no" >"$root/sound/client.conf" || exit 1
export PULSE_SERVER="unix:$root/sound/native" PULSE_CLIENTCONFIG="$root/sound/client.conf"
export QT_QPA_PLATFORM=offscreen
# AddressSanitizer sees a read of a returned function's stack (a lambda that captured it by
# reference) only with this option; the programs the tests start inherit it.
export ASAN_OPTIONS="detect_stack_use_after_return=1"
export TSAN_OPTIONS="suppressions=@PROJECT_SOURCE_DIR@/cmake/tsan.supp"
export LSAN_OPTIONS="suppressions=@PROJECT_SOURCE_DIR@/cmake/lsan.supp"
export VOMICAM_BUILD_DIR="@PROJECT_BINARY_DIR@"
export VOMICAM_SOURCE_DIR="@PROJECT_SOURCE_DIR@"
"$@"
]] @ONLY)
if(WIN32)
  # Windows tests run under wine, in a wine prefix of this build folder's own: the same fresh
  # root, handed to the test as a Windows path (wine's drive Z: is the Unix root).
  file(CONFIGURE OUTPUT ${VOMICAM_TEST_LAUNCHER} CONTENT [[#!/bin/sh
root=$(mktemp -d /tmp/vomicam-XXXXXX) || exit 1
trap 'rm -rf "$root"' EXIT
trap 'exit 143' HUP INT TERM
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
if ! "@PROJECT_SOURCE_DIR@/scripts/wine-prefix.sh" "@PROJECT_BINARY_DIR@/wine" "@PROJECT_BINARY_DIR@/wine-locales"; then
  echo "the wine prefix could not be made or its server started: see @PROJECT_BINARY_DIR@/wine.log" >&2
  exit 1
fi
export WINEPREFIX="@PROJECT_BINARY_DIR@/wine"
# Wine's own errors only, so that a program wine could not start says why; not its cryptography's
# about the damaged values the secret box's tests hand it.
export WINEDEBUG=-all,err+all,err-crypt
# The Chinese locale of a player's Windows (code page 936); its Unix side is UTF-8, so Chinese
# file names survive.
export LOCPATH="@PROJECT_BINARY_DIR@/wine-locales"
export LC_ALL=zh_CN.UTF-8
# Nor through wine's sound driver, which takes the server from the Unix side's environment.
mkdir "$root/sound" && echo "autospawn = no" >"$root/sound/client.conf" || exit 1
export PULSE_SERVER="unix:$root/sound/native" PULSE_CLIENTCONFIG="$root/sound/client.conf"
# Wine sets TEMP and TMP from its own registry, so the root travels in a variable of ours.
export VOMICAM_TEST_TEMP="$(windows "$root")"
export VOMICAM_BUILD_DIR="$(windows "@PROJECT_BINARY_DIR@")"
export VOMICAM_SOURCE_DIR="$(windows "@PROJECT_SOURCE_DIR@")"
export VOMICAM_PEER_SPOOL="$(windows "@VOMICAM_PEER_SPOOL@")"
wine "$@"
]] @ONLY)
endif()
file(CHMOD ${VOMICAM_TEST_LAUNCHER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)

# vomicam_add_test(<name> LABEL <area> SOURCES ... [LIBS ...] [MAIN_PROVIDED] [PEERS]
#                  [WINDOWS_DESKTOP] [ENVIRONMENT VAR=value ...])
# One GoogleTest executable; every case becomes a CTest test carrying the area's label. PEERS:
# its cases start peers of the Linux side (on Windows, through the peer broker's fixture).
# WINDOWS_DESKTOP: its cases make or look for the windows every program finds by name (the
# window titled "Vomicam", the recorder's), press keys through the system's input, or show
# dialogs such keys would reach; under wine all tests share one desktop, so these cases run one
# at a time. ENVIRONMENT: variables every
# case starts with.
function(vomicam_add_test name)
  cmake_parse_arguments(T "MAIN_PROVIDED;PEERS;WINDOWS_DESKTOP" "LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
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
  set(environment "")
  if(T_ENVIRONMENT)
    set(environment ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${T_LABEL} ${environment})
  if(WIN32)
    # Every case of the Windows build also carries "windows", set once the cases are known.
    set(labels ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    set(fixture "")
    if(T_PEERS)
      set(fixture " FIXTURES_REQUIRED linux_peers")
    endif()
    if(T_WINDOWS_DESKTOP)
      string(APPEND fixture " RESOURCE_LOCK wine_desktop")
    endif()
    file(WRITE ${labels} "foreach(test IN LISTS ${name}_TESTS)\n"
                         "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${T_LABEL};windows\"${fixture})\n"
                         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
  endif()
endfunction()
