#pragma once

// Where the game tests find their fixtures and the built sample bundle. The values are written by
// CMake into GameTestPaths.cpp in the build tree, the one file that holds the checkout's folder.

extern const char PYDATA_FIXTURE_DIR[];
extern const char PYDATA_FIXTURE_SOURCE_DIR[];
extern const char SAMPLE_BUNDLE_DIR[];
/// The checkout's readable game data (data/).
extern const char SAMPLE_DATA_DIR[];
extern const char TEXT_FIXTURE_DIR[];
extern const char SCRIPT_FIXTURE_DIR[];
extern const char RND_FIXTURE_DIR[];
extern const char TOOLS_DIR[];
extern const char LUA_FIXTURE_DIR[];
/// A bundle-shaped folder holding the native commands' test texts and HUD movie.
extern const char NATIVE_FIXTURE_DIR[];
/// The navigation floors of the crypt as the scene tool wrote them.
extern const char CRYPT_FLOORS_GLTF[];
/// The flash player's test movies, one of which serves as a menu movie.
extern const char FOLIO_MENU_MOVIE_DIR[];
