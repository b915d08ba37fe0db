# Compiles TARGET's sources a few at a time: each folder's files go, up to eight at once, into one
# generated unit that includes them, so the headers they share (GoogleTest, the game's and the
# engine's, the standard library) are read once for the group instead of once a file. That halves
# and more the compile time of a target. A test folder's files left over from its groups of eight
# are grouped with the other test folders' left-overs, eight at once: a test program has many
# folders of one or two files, each a unit of its own would read the same headers again (eight
# one-file units of the game's tests compile in a third of the time as one). The generated units
# name their files relative to themselves, so they are alike in every checkout and the compiler
# cache serves a second checkout.
# Files given after APART (relative to the current source folder) keep a unit of their own: a file
# whose file-local names collide with another file of its folder goes there. Generated sources,
# other folders' sources and files with compile options or definitions of their own stay apart.
# Call it once every source of TARGET is added. With PROJECT_UNITY off every file is a unit of its
# own, so an include that a unit's earlier file lends a later one is missed no more.
function(project_unity_sources target)
  if(NOT PROJECT_UNITY)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "APART")
  set(apart)
  foreach(file ${arg_APART})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND apart ${file})
  endforeach()
  get_target_property(sources ${target} SOURCES)
  set(kept)
  set(folders)
  foreach(source ${sources})
    get_filename_component(file ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    get_source_file_property(defines ${source} COMPILE_DEFINITIONS)
    # The files of the calling folder and of the test folders; another folder's are its own.
    string(FIND "${file}" "${CMAKE_CURRENT_SOURCE_DIR}/" here)
    string(FIND "${file}" "${CMAKE_SOURCE_DIR}/tests/" test)
    if(NOT file MATCHES "\\.cpp$" OR NOT (here EQUAL 0 OR test EQUAL 0) OR file IN_LIST apart
       OR options OR defines)
      list(APPEND kept ${source})
      continue()
    endif()
    get_filename_component(folder ${file} DIRECTORY)
    string(MAKE_C_IDENTIFIER ${folder} key)
    if(NOT key IN_LIST folders)
      list(APPEND folders ${key})
      set(files_${key})
    endif()
    list(APPEND files_${key} ${file})
  endforeach()
  # A test folder's files beyond its last full group of eight join the test left-overs, which are
  # grouped last.
  set(leftovers)
  foreach(key ${folders})
    list(SORT files_${key})
    list(GET files_${key} 0 first)
    string(FIND "${first}" "${CMAKE_SOURCE_DIR}/tests/" test)
    list(LENGTH files_${key} count)
    math(EXPR full "${count} / 8 * 8")
    if(test EQUAL 0 AND full LESS count)
      list(SUBLIST files_${key} ${full} -1 rest)
      list(APPEND leftovers ${rest})
      list(SUBLIST files_${key} 0 ${full} files_${key})
    endif()
  endforeach()
  if(leftovers)
    list(SORT leftovers)
    list(APPEND folders leftovers)
    set(files_leftovers ${leftovers})
  endif()
  set(unit_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_units)
  set(units)
  foreach(key ${folders})
    list(LENGTH files_${key} count)
    set(index 0)
    while(index LESS count)
      list(SUBLIST files_${key} ${index} 8 group)
      set(content "")
      foreach(file ${group})
        file(RELATIVE_PATH relative ${unit_dir} ${file})
        string(APPEND content "#include \"${relative}\"\n")
      endforeach()
      list(GET group 0 first)
      # A unit is named after its first file's path in the checkout (a test's below tests/).
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${first})
      string(REGEX REPLACE "^tests/" "" name ${name})
      string(MAKE_C_IDENTIFIER ${name} name)
      file(CONFIGURE OUTPUT ${unit_dir}/${name}.cpp CONTENT "${content}")
      list(APPEND units ${unit_dir}/${name}.cpp)
      math(EXPR index "${index} + 8")
    endwhile()
  endforeach()
  # A type of a file-local namespace as a base is warned about when it comes from an included
  # file, as if from a header; here each included file is a unit of its own.
  set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${units})
endfunction()
