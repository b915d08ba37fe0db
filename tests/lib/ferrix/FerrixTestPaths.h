#pragma once

// Where the engine tests find the checkout's tools and the fixtures built for them. The values are
// written by CMake into FerrixTestPaths.cpp in the build tree, the one file that holds the
// checkout's folder.

/// The checkout the engine tests run from (its tools/ folder holds the data tools).
extern const char FERRIX_SOURCE_DIR[];
/// The compiled scene-file fixtures.
extern const char FERRIX_SCENE_FIXTURE_DIR[];
/// The built sample bundle.
extern const char FERRIX_SAMPLE_BUNDLE_DIR[];
