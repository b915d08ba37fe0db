# The functions every test folder registers its tests with. Included once, by tests/CMakeLists.txt.

# Registers a GoogleTest executable with CTest as one test per test suite, TARGET.Suite, each run
# in one process (GTestSuites.cmake). Options:
#   WORKING_DIRECTORY dir  where the tests run (default: the current build folder)
#   PROPERTIES ...         test properties of every test of TARGET (ENVIRONMENT, RESOURCE_LOCK...)
#   ALONE Suite.Case...    cases that keep a process and a test of their own, TARGET.Suite.Case
#   SERIAL Suite.Case...   as ALONE, and run with no other test beside them
#   EXCLUDE Suite.Case...  cases the caller runs by a test of its own
# The suites are listed when CTest runs: a sanitized binary listing its tests on a busy machine can
# take far longer than a build step should wait.
function(project_test target)
  cmake_parse_arguments(arg "" "WORKING_DIRECTORY" "PROPERTIES;ALONE;SERIAL;EXCLUDE" ${ARGN})
  project_test_defaults(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(script ${PROJECT_SOURCE_DIR}/tests/GTestSuites.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suite_tests.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(executable $<TARGET_FILE:${target}>)
  string(CONCAT content
    "if(NOT EXISTS [==[${executable}]==])\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "  return()\n"
    "endif()\n"
    "if(NOT EXISTS [==[${tests_file}]==]\n"
    "   OR NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${executable}]==]\n"
    "   OR NOT [==[${tests_file}]==] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE}\n"
    "   OR NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${script}]==])\n"
    "  include([==[${script}]==])\n"
    "  project_write_suite_tests(\n"
    "    TARGET ${target}\n"
    "    EXECUTABLE [==[${executable}]==]\n"
    "    WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==]\n"
    "    CTEST_FILE [==[${tests_file}]==]\n"
    "    TIMEOUT 120\n"
    "    PROPERTIES [==[${arg_PROPERTIES}]==]\n"
    "    ALONE ${arg_ALONE}\n"
    "    SERIAL ${arg_SERIAL}\n"
    "    EXCLUDE ${arg_EXCLUDE})\n"
    "endif()\n"
    "include([==[${tests_file}]==])\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Files TARGET's tests read when they run (a generated fixture, the sample bundle's stamp) are
# made before TARGET links, while its units compile: a target dependency would hold every unit
# of TARGET back until the data is written. Ninja makes each file by the rule that writes it.
function(project_test_data target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARGN})
endfunction()

# Gives the whole-program runs of the current folder (tests named cragfall_...) a cost. They take
# tens of seconds to minutes, a unit test well under one. Parallel CTest starts the costliest tests
# first, but a first run has no record of their times and goes in listed order: the longest runs,
# listed near the end, would start last and finish alone on an otherwise idle machine. Every folder
# that registers such runs calls it once its tests are added.
function(project_whole_program_runs_first)
  get_property(folder_tests DIRECTORY PROPERTY TESTS)
  foreach(test ${folder_tests})
    if(test MATCHES "^cragfall_")
      set_tests_properties(${test} PROPERTIES COST 60)
    endif()
  endforeach()
endfunction()

# The options that give each frame of a whole-program run 33 ms of game time: no frame waits on
# the wall clock, so a run takes only the processor time it needs and plays alike on a fast
# machine and a loaded one. (The Python drivers' own runs take MainTest.py's step.)
set(GAME_RUN_FIXED_STEP --fixed-step 33)

# A whole-program test NAME: the driver SCRIPT of the current folder on the game and the sample
# bundle, with the further arguments, given the time of a loaded machine.
function(cragfall_driven_test name script)
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/${script}
                   --program $<TARGET_FILE:cragfall> --data ${SAMPLE_BUNDLE_DIR} ${ARGN}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# Benchmarks are built with the tests but never run by the test command.
function(project_benchmark target)
  project_test_defaults(${target})
  target_link_libraries(${target} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()

# A static library TARGET holding the values of NAME.h, the test folders of one library, written
# from NAME.cpp.in into the build tree. The checkout's folder lives in that one small file: the
# units that include NAME.h compile alike in every checkout, so the compiler cache serves them all.
function(project_test_paths target name)
  # Trees configured before kept a NAME.h of values in the build folder, which would shadow ours.
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}.h)
  configure_file(${name}.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp @ONLY)
  add_library(${target} STATIC ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  project_test_defaults(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
