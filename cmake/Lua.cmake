# Lua 5.1 with a 32-bit float number type, built by scripts/setup into build/lua. The game, its
# tests and the sample bundle's compiled scripts all need it, so configuring stops here when any
# part of it is missing, rather than the build failing later on the first file that includes it.
set(PROJECT_LUA_DIR "${CMAKE_SOURCE_DIR}/build/lua" CACHE PATH "Prefix of the float Lua 5.1 build")
set(missing "")
# The files scripts/setup installs there, one a line; setup reads the same list.
file(STRINGS "${CMAKE_SOURCE_DIR}/scripts/lua-parts" lua_parts)
foreach(part ${lua_parts})
  if(NOT EXISTS "${PROJECT_LUA_DIR}/${part}")
    list(APPEND missing "${PROJECT_LUA_DIR}/${part}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing_lines)
  message(FATAL_ERROR "The float Lua 5.1 build is incomplete; missing:\n  ${missing_lines}\n"
                      "Run scripts/setup, which builds it into ${CMAKE_SOURCE_DIR}/build/lua "
                      "(PROJECT_LUA_DIR names another prefix).")
endif()
add_library(lua51f STATIC IMPORTED GLOBAL)
set_target_properties(lua51f PROPERTIES
  IMPORTED_LOCATION "${PROJECT_LUA_DIR}/lib/liblua.a"
  INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_LUA_DIR}/include"
  INTERFACE_LINK_LIBRARIES "m;dl")
set(PROJECT_LUAC "${PROJECT_LUA_DIR}/bin/luac" CACHE FILEPATH "luac of the float Lua 5.1 build")
