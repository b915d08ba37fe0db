# Every GoogleTest unit reads GoogleTest's and GoogleMock's headers, a few seconds of compile time
# each under the sanitizers. They are compiled once, by TEST_HEADERS, into a precompiled header
# that the test programs built with the same options reuse. A program whose options differ reads
# the headers as before. The compiler cache serves the precompiled header and the units using it
# (its sloppiness is set where the cache is, in the top-level CMakeLists).

# Creates the target that compiles the shared header set; call it before the tests are added.
function(project_test_headers_target)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/project_test_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "")
  add_library(project_test_headers OBJECT ${source})
  project_test_defaults(project_test_headers)
  target_link_libraries(project_test_headers PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(project_test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# Lets each GoogleTest program defined in FOLDER and below reuse the shared header set when its
# compile options and definitions are those it was made with. Call it once the tests are added.
function(project_test_headers folder)
  get_target_property(base_options project_test_headers COMPILE_OPTIONS)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(type STREQUAL "EXECUTABLE" AND "GTest::gtest" IN_LIST links AND options STREQUAL base_options)
      target_precompile_headers(${target} REUSE_FROM project_test_headers)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${folders})
    project_test_headers(${subfolder})
  endforeach()
endfunction()
