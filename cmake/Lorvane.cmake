include(${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)

# lorvane_test_code(<target>): the target is test code (a test program, the
# test support or the tests' precompiled header); with LORVANE_PLAIN_TEST_CODE
# it is compiled without optimisation. The option comes after the build
# type's flags, so its -O0 is the one that counts. Every target that shares
# the tests' precompiled header is test code, so the header and its users
# agree on their flags.
#
# With LORVANE_TEST_CODE_CXX (a compiler) the test code is compiled by that
# compiler instead, and only the product code by the build's own: clang
# compiles the test framework's macros in well under the time g++ takes.
function(lorvane_test_code target)
  if(LORVANE_PLAIN_TEST_CODE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(LORVANE_TEST_CODE_CXX)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      ${PROJECT_SOURCE_DIR}/cmake/test-code-cxx ${LORVANE_TEST_CODE_CXX} ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endfunction()

# The standard headers take most of the time of compiling a small source
# file, so they are parsed once for the whole tree: one precompiled header
# for the libraries and programs, one with the test framework for the tests,
# each reused by every target of its kind (their flags are the same).
set(LORVANE_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <set> <sstream> <stdexcept> <string> <unordered_map> <utility> <vector>)
if(LORVANE_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/lorvane_pch_stub.cpp "// the precompiled header's own translation unit\n")
  add_library(lorvane_pch_code OBJECT ${CMAKE_BINARY_DIR}/lorvane_pch_stub.cpp)
  target_precompile_headers(lorvane_pch_code PRIVATE ${LORVANE_PCH_HEADERS})
  if(LORVANE_BUILD_TESTS)
    add_library(lorvane_pch_tests OBJECT ${CMAKE_BINARY_DIR}/lorvane_pch_stub.cpp)
    target_link_libraries(lorvane_pch_tests PRIVATE GTest::gtest GTest::gmock)
    lorvane_test_code(lorvane_pch_tests)
    target_precompile_headers(lorvane_pch_tests PRIVATE ${LORVANE_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endif()

# lorvane_pch(<target> [TESTS]): the target reuses the shared precompiled header.
function(lorvane_pch target)
  if(NOT LORVANE_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TESTS" "" "" ${ARGN})
  if(P_TESTS)
    target_precompile_headers(${target} REUSE_FROM lorvane_pch_tests)
  else()
    target_precompile_headers(${target} REUSE_FROM lorvane_pch_code)
  endif()
  set_property(TARGET ${target} PROPERTY LORVANE_HAS_PCH ON)
endfunction()

# lorvane_pch_rest(<folder>): every compiled target under the folder that has
# no precompiled header yet takes the one of its kind.
function(lorvane_pch_rest dir)
  if(NOT LORVANE_PCH)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(done ${t} LORVANE_HAS_PCH)
    if(done OR t MATCHES "^lorvane_pch_" OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      lorvane_pch(${t} TESTS)
    else()
      lorvane_pch(${t})
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    lorvane_pch_rest(${child})
  endforeach()
endfunction()

# lorvane_unity(<target> <ON|OFF> <sources...>): the target's files are compiled
# in batches of eight, which parses the headers they share once a batch.
# File-local names of one folder's files must therefore differ: two helpers of
# the same name in one batch are a compile error, not a silent choice.
# The batches are written here rather than by CMake's own unity build, which
# includes each file by its absolute path: ours name it from the tree's root,
# so a checkout in another folder makes the same batches and the compiler
# cache serves them.
function(lorvane_unity target enabled)
  if(NOT enabled)
    return()
  endif()
  set(batched "")
  foreach(src IN LISTS ARGN)
    # The X11 headers define plain words (KeyPress, None, Status) as macros,
    # so a file that reads them compiles alone, outside the batches.
    file(STRINGS ${src} x11 REGEX "#include [<\"](X11/|platform/win/PresenterX11Internal|tests/support/X11Screen)")
    if(NOT x11)
      list(APPEND batched ${src})
    endif()
  endforeach()
  list(LENGTH batched n)
  set(index 0)
  set(first 0)
  while(first LESS n)
    list(SUBLIST batched ${first} 8 part)
    set(batch "")
    foreach(src IN LISTS part)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      string(APPEND batch "#include \"${rel}\"\n")
      set_source_files_properties(${src} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    # Written only when it changes, so a new configure rebuilds nothing.
    set(out ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT "${batch}")
    target_sources(${target} PRIVATE ${out})
    math(EXPR index "${index} + 1")
    math(EXPR first "${first} + 8")
  endwhile()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes its files, so g++ takes each for a header and warns
    # that a class derives from one of a file-local namespace.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# lorvane_library(<target> DEPS <targets...> [LIBS <system libs...>])
# Builds every .cpp of the calling folder into one static library.
function(lorvane_library name)
  cmake_parse_arguments(L "" "" "DEPS;LIBS;SOURCES" ${ARGN})
  if(NOT L_SOURCES)
    file(GLOB L_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  lorvane_unity(${name} ${LORVANE_UNITY_LIBRARIES} ${L_SOURCES})
  lorvane_pch(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS} ${L_LIBS})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  lorvane_layer(${rel} TARGET ${name} DEPS ${L_DEPS})
endfunction()

# lorvane_layer(<folder> [TARGET <its library>] DEPS <targets or folders...>)
# Records what a folder may include: its own headers and those of what it
# links. lorvane_write_layers turns the record into the file the include
# check reads.
function(lorvane_layer folder)
  cmake_parse_arguments(Y "" "TARGET" "DEPS" ${ARGN})
  if(Y_TARGET)
    set_property(GLOBAL APPEND PROPERTY LORVANE_LAYER_TARGETS "${Y_TARGET}=${folder}")
  endif()
  string(REPLACE ";" " " deps "${Y_DEPS}")
  set_property(GLOBAL APPEND PROPERTY LORVANE_LAYER_LINKS "${folder}:${deps}")
endfunction()

function(lorvane_write_layers file)
  get_property(targets GLOBAL PROPERTY LORVANE_LAYER_TARGETS)
  get_property(links GLOBAL PROPERTY LORVANE_LAYER_LINKS)
  set(text "")
  foreach(link IN LISTS links)
    string(REGEX REPLACE ":.*" "" folder "${link}")
    string(REGEX REPLACE "^[^:]*:" "" deps "${link}")
    separate_arguments(deps)
    set(out "")
    foreach(dep IN LISTS deps)
      set(mapped "")
      foreach(t IN LISTS targets)
        if(t MATCHES "^${dep}=(.*)$")
          set(mapped ${CMAKE_MATCH_1})
        endif()
      endforeach()
      if(mapped)
        list(APPEND out ${mapped})
      elseif(dep MATCHES "/" OR EXISTS ${PROJECT_SOURCE_DIR}/${dep})
        list(APPEND out ${dep})    # a folder named directly
      endif()
    endforeach()
    string(REPLACE ";" " " out "${out}")
    string(APPEND text "${folder}: ${out}\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()

# lorvane_tests(<library> [LIBS <more targets>] [EXCLUDE <subfolders>])
# One test program per folder from tests/<folder>/*_test.cpp (and its
# subfolders, but those named in EXCLUDE, which have a program of their own),
# each of its test suites registered with CTest under the folder's label
# (platform/rtl -> platform-rtl).
function(lorvane_tests name)
  if(NOT LORVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "LIBS;EXCLUDE" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${rel}/*_test.cpp)
  foreach(sub IN LISTS T_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${rel}/${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "-" label ${rel})
  set(exe ${name}_tests)
  add_executable(${exe} ${srcs})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  lorvane_unity(${exe} ${LORVANE_UNITY_TESTS} ${srcs})
  target_link_libraries(${exe} PRIVATE ${name} ${T_LIBS} lorvane_test_support GTest::gtest GTest::gmock)
  lorvane_test_code(${exe})
  lorvane_pch(${exe} TESTS)
  lorvane_layer(tests/${rel} DEPS ${name} ${T_LIBS} tests/support)
  lorvane_add_test_suites(${exe} LABEL ${label}
    ENVIRONMENT "LORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};LORVANE_PROGRAM_DIR=${LORVANE_BIN_DIR}")
endfunction()

# lorvane_program_file(<source relative to the calling folder> <destination relative to the program folder>)
# Copies a file the program expects beside itself into the program folder.
function(lorvane_program_file src dst)
  set(from ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  set(to ${LORVANE_BIN_DIR}/${dst})
  string(MAKE_C_IDENTIFIER "copy_${dst}" tgt)
  add_custom_command(OUTPUT ${to}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to}
    DEPENDS ${from} VERBATIM)
  add_custom_target(${tgt} ALL DEPENDS ${to})
endfunction()
