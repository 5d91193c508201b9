# lorvane_add_test_suites(<test program target> LABEL <label> ENVIRONMENT <var=value;...>)
# Registers one CTest test per test suite of a GoogleTest program, each
# running that suite's tests in one process (--gtest_filter=Suite.*).
# A process per single test spent most of the run starting programs (the
# sanitizer runtime, fonts, the window system), and that cost grows with
# every test added; a suite shares one start.
# The suites are listed when CTest runs, from the program as built, so a
# suite added or renamed needs no CMake step.
function(lorvane_add_test_suites exe)
  cmake_parse_arguments(S "" "LABEL" "ENVIRONMENT" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(list_file ${dir}/${exe}_suites.cmake)
  set(include_file ${dir}/${exe}_include.cmake)
  string(REPLACE ";" "|" env "${S_ENVIRONMENT}")   # one argument through the generated file
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(program \"$<TARGET_FILE:${exe}>\")
set(list_file \"${list_file}\")
if(NOT EXISTS \"\${list_file}\" OR \"\${program}\" IS_NEWER_THAN \"\${list_file}\")
  include(\"${LORVANE_TEST_SUITES_SCRIPT}\")
  lorvane_write_suite_list(\"\${program}\" \"\${list_file}\" \"${S_LABEL}\" \"${env}\" \"${CMAKE_BINARY_DIR}\")
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

set(LORVANE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)
