#pragma once

// Where the flash player tests find the movies built for them and the programs they call. The
// values are written by CMake into QuireTestPaths.cpp in the build tree, the one file that holds
// the checkout's folder.

/// The folder of the test movies built for these tests.
extern const char QUIRE_FIXTURE_DIR[];
/// Whether haxe was found when the build was configured (its movies exist only then).
extern const bool QUIRE_HAVE_HAXE;
/// The sample bundle the game loads.
extern const char QUIRE_BUNDLE_DIR[];
/// The project's SWF writer, as a command taking a description, an output file and a form.
extern const char SWF_WRITER_COMMAND[];
/// The pictures the renderer's drawings of the test movies are compared with.
extern const char QUIRE_GOLDEN_DIR[];
/// ImageMagick's programs, for turning and comparing those pictures.
extern const char IMAGEMAGICK_CONVERT_COMMAND[];
extern const char IMAGEMAGICK_COMPARE_COMMAND[];
/// The folder the GL tests run in, beside the effects files the engine renderer loads.
extern const char QUIRE_GL_TESTS_DIR[];
