# Run by CTest: lists the suites of one test program and writes the tests
# that run them. A program that cannot list its tests becomes one failing
# test that says so, rather than silently running nothing.
function(lorvane_write_suite_list program list_file label env workdir)
  execute_process(COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
  get_filename_component(name "${program}" NAME)
  string(REPLACE "|" ";" env "${env}")
  set(text "")
  if(NOT rc EQUAL 0)
    string(APPEND text "add_test([=[${name}:list]=] \"${program}\" --gtest_list_tests)\n")
    string(APPEND text "set_tests_properties([=[${name}:list]=] PROPERTIES LABELS \"${label}\")\n")
  else()
    string(REPLACE "\n" ";" lines "${out}")
    foreach(line IN LISTS lines)
      # Suite lines start in column one and end with a dot; a comment may
      # follow for typed suites ("Suite/0.  # TypeParam = int").
      if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND text "add_test([=[${label}:${suite}]=] \"${program}\" [=[--gtest_filter=${suite}.*]=])\n")
        string(APPEND text "set_tests_properties([=[${label}:${suite}]=] PROPERTIES LABELS \"${label}\" WORKING_DIRECTORY \"${workdir}\" ENVIRONMENT \"${env}\")\n")
      endif()
    endforeach()
  endif()
  file(WRITE "${list_file}" "${text}")
endfunction()
