# Shared compile options for our own code; third-party code never sees -Werror.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

set(VOMICAM_SANITIZE "" CACHE STRING "Sanitizers: empty, 'address,undefined' or 'thread'")
option(VOMICAM_BENCHMARKS "Build the benchmarks under bench/" ON)
option(VOMICAM_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(WIN32)
  # A Windows program or library keeps its debug information in a file beside it (<file>.debug,
  # which gdb finds through the file's debug link): wine reads an image into memory whole, debug
  # sections and all, which made the program's working set twice that of an empty dialog and
  # every start of a program slower.
  set(split_debug
    " && ${CMAKE_OBJCOPY} --only-keep-debug <TARGET> <TARGET>.debug"
    " && ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=<TARGET>.debug <TARGET>")
  string(APPEND CMAKE_CXX_LINK_EXECUTABLE ${split_debug})
  string(APPEND CMAKE_CXX_CREATE_SHARED_LIBRARY ${split_debug})
  string(APPEND CMAKE_CXX_CREATE_SHARED_MODULE ${split_debug})
endif()

add_library(vomicam_options INTERFACE)
target_compile_features(vomicam_options INTERFACE cxx_std_20)
target_compile_options(vomicam_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
# A folder is includable (as its path from the top, "platform/ports/Clock.h") only by the
# targets that link the target owning it, so a forbidden include fails to compile.
function(vomicam_expose target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A backend's folder, includable under the name that every backend of one layer shares, so that
# the layer's users compile unchanged against whichever backend the platform links.
function(vomicam_expose_as target scope folder name)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

if(VOMICAM_SANITIZE)
  add_compile_options(-fsanitize=${VOMICAM_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VOMICAM_SANITIZE})
endif()
if(VOMICAM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
