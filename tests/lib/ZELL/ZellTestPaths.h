#pragma once

// Where the sound tests find their fixtures and programs. The values are written by CMake into
// ZellTestPaths.cpp in the build tree, the one file that holds the checkout's folder.

/// The folder of the sound fixtures that sox writes at build time.
extern const char ZELL_SOUND_FIXTURE_DIR[];
/// The sox program, for references and comparisons made at test time.
extern const char ZELL_SOX_PROGRAM[];
/// The built sample bundle, whose sound pack the damaged-header tests start from.
extern const char ZELL_SAMPLE_BUNDLE_DIR[];
