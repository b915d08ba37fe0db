# Writes the CTest tests of one GoogleTest executable: one test per test suite (the name before
# the dot, `Prefix/Suite` for a parameterised one, `Suite/0` for a typed one), named
# TARGET.Suite and run in one process with --gtest_filter=Suite.*. A sanitized process costs a
# fifth of a second or more just to start, map its shadow memory and end; one per case made that
# cost a large part of the test run.
#
# Cases named in ALONE or SERIAL keep a test of their own, TARGET.Suite.Case (SERIAL ones run
# with no other test beside them), and the cases named in EXCLUDE, run by a test of the caller's,
# get none; either way their suite's filter leaves them out. A named case the executable does
# not have stops CTest, so a renamed case cannot silently lose what was asked for it.
#
# Included by the file project_test (CMakeLists.txt) has CTest read, which calls
# project_write_suite_tests when the executable is newer than the tests written last.
cmake_minimum_required(VERSION 3.25)

# A suite all of whose cases skipped themselves counts as skipped; a suite with one case run, one
# failure or a sanitizer report after the summary does not (CTest's skip pattern wins over the exit
# status, so it must match nothing else).
set(PROJECT_SUITE_SKIPPED "\\[  PASSED  \\] 0 tests\\.\n(\\[  SKIPPED \\] [^\n]*\n)+$")

# Appends to VAR the command NAME(args...), an argument bracket-quoted where it needs to be.
function(project_suite_command var name)
  set(line "${name}(")
  foreach(arg IN LISTS ARGN)
    if(arg MATCHES "[^-./:=a-zA-Z0-9_]")
      string(APPEND line " [==[${arg}]==]")
    else()
      string(APPEND line " ${arg}")
    endif()
  endforeach()
  set(${var} "${${var}}${line})\n" PARENT_SCOPE)
endfunction()

# Adds to VAR the test NAME running FILTER with the executable's properties.
macro(project_suite_test var name filter)
  project_suite_command(${var} add_test "${name}" "${arg_EXECUTABLE}" "--gtest_filter=${filter}")
  project_suite_command(${var} set_tests_properties "${name}" PROPERTIES WORKING_DIRECTORY
                        "${arg_WORKING_DIRECTORY}" SKIP_REGULAR_EXPRESSION "${PROJECT_SUITE_SKIPPED}"
                        ${arg_PROPERTIES})
endmacro()

function(project_write_suite_tests)
  cmake_parse_arguments(arg "" "TARGET;EXECUTABLE;WORKING_DIRECTORY;CTEST_FILE;TIMEOUT"
                        "PROPERTIES;ALONE;SERIAL;EXCLUDE" ${ARGN})
  execute_process(COMMAND "${arg_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}" TIMEOUT ${arg_TIMEOUT}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${arg_TARGET}: listing its tests failed (${result}):\n${listing}${errors}")
  endif()
  # Parameter comments ("  # GetParam() = ...") may hold any character; names hold none that
  # CMake lists or patterns care about.
  string(REGEX REPLACE " +#[^\n]*" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  set(suites "")
  set(unseen ${arg_ALONE} ${arg_SERIAL} ${arg_EXCLUDE})
  set(script "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(left_out_${suite} "")
      set(grouped_${suite} FALSE)
    elseif(line MATCHES "^  ([^ ]+)$" AND DEFINED suite)
      set(case "${suite}.${CMAKE_MATCH_1}")
      if(case IN_LIST unseen)
        list(REMOVE_ITEM unseen "${case}")
        list(APPEND left_out_${suite} "${case}")
        if(NOT case IN_LIST arg_EXCLUDE)
          project_suite_test(script "${arg_TARGET}.${case}" "${case}")
        endif()
        if(case IN_LIST arg_SERIAL)
          project_suite_command(script set_tests_properties "${arg_TARGET}.${case}" PROPERTIES
                                RUN_SERIAL TRUE)
        endif()
      else()
        set(grouped_${suite} TRUE)
      endif()
    endif()
  endforeach()
  if(unseen)
    message(FATAL_ERROR "${arg_TARGET} has no case ${unseen}")
  endif()

  foreach(suite IN LISTS suites)
    if(grouped_${suite})
      set(filter "${suite}.*")
      if(NOT "${left_out_${suite}}" STREQUAL "")
        string(REPLACE ";" ":" left_out "${left_out_${suite}}")
        string(APPEND filter "-${left_out}")
      endif()
      project_suite_test(script "${arg_TARGET}.${suite}" "${filter}")
    endif()
  endforeach()
  file(WRITE "${arg_CTEST_FILE}" "${script}")
endfunction()
