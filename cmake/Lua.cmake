# Lua 5.1 with a 32-bit float number type, built by scripts/setup into build/lua.
set(PROJECT_LUA_DIR "${CMAKE_SOURCE_DIR}/build/lua" CACHE PATH "Prefix of the float Lua 5.1 build")
if(EXISTS "${PROJECT_LUA_DIR}/lib/liblua.a")
  add_library(lua51f STATIC IMPORTED GLOBAL)
  set_target_properties(lua51f PROPERTIES
    IMPORTED_LOCATION "${PROJECT_LUA_DIR}/lib/liblua.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_LUA_DIR}/include"
    INTERFACE_LINK_LIBRARIES "m;dl")
  set(PROJECT_LUAC "${PROJECT_LUA_DIR}/bin/luac" CACHE FILEPATH "luac of the float Lua 5.1 build")
else()
  message(STATUS "Float Lua 5.1 not found under ${PROJECT_LUA_DIR}: run scripts/setup")
endif()
