# The warnings of every project target. A member function that overrides without saying
# `override`, and a declaration that hides a virtual function of a base class, are errors in every
# build: a call through the base would silently miss the derived version. Headers from outside the
# tree are system headers and never report them.
function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra
    $<$<COMPILE_LANGUAGE:CXX>:-Werror=suggest-override -Werror=overloaded-virtual>)
  if(PROJECT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The leak checker's suppressions, tests/lsan.supp, built into every sanitized executable: the
# checker asks the program for them at start-up, so a test, a program a test starts and a program
# run by hand all hold the same third-party blocks against their libraries.
if(PROJECT_SANITIZE)
  set(PROJECT_LEAK_SUPPRESSIONS_FILE ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  file(READ ${PROJECT_LEAK_SUPPRESSIONS_FILE} PROJECT_LEAK_SUPPRESSIONS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_LEAK_SUPPRESSIONS_FILE})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/LeakSuppressions.cpp.in
                 ${PROJECT_BINARY_DIR}/LeakSuppressions.cpp @ONLY)
  add_library(project_leak_suppressions OBJECT ${PROJECT_BINARY_DIR}/LeakSuppressions.cpp)
endif()

# Per-target build settings shared by every project target; global flags stay untouched.
function(project_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  project_warnings(${target})
  if(PROJECT_SANITIZE)
    # Line tables are all the checkers' reports need: -g1 after the configuration's -g drops the
    # full debug records, 5 to 20 % of a sanitized unit's compile time.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined -g1)
    # A sanitized executable holds a few hundred MB of checker records (UBSan's site records,
    # each padded and described again by ASan), full of addresses. As a PIE every address is a
    # load-time relocation: the linker writes it and every test process applies it on start.
    # Linked position-dependent with gold, the executables link in half the CPU, are a quarter
    # smaller, and a test process starts and exits in half the time. Compile lines are unchanged,
    # so the compiler cache serves both kinds of build.
    target_link_options(${target} PUBLIC -fsanitize=address,undefined -no-pie -fuse-ld=gold)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:project_leak_suppressions>)
    endif()
  endif()
endfunction()

# The test programs, their support code and benchmarks: as project_defaults, but their own units
# skip UBSan's pointer checks (null, alignment, dynamic type, pointer overflow, nonnull), which
# are two fifths of a test unit's compile time and almost all of UBSan's. The arithmetic checks
# and AddressSanitizer stay, a null pointer in a test still stops it with ASan's report, and the
# code under test, built in the libraries and the game, keeps every check.
function(project_test_defaults target)
  project_defaults(${target})
  if(PROJECT_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fno-sanitize=null,alignment,vptr,pointer-overflow,nonnull-attribute,returns-nonnull-attribute)
  endif()
endfunction()
