#pragma once

// Where the social library's tests find their fixtures. The values are written by CMake into
// TavlinkTestPaths.cpp in the build tree, the one file that holds the checkout's folder.

/// The social library's test data.
extern const char TAVLINK_TEST_DATA[];
/// The cross-promotion service's test server.
extern const char PROMOTION_SERVER[];
/// The built sample bundle, whose portal pages the browser tests load.
extern const char TAVLINK_SAMPLE_BUNDLE_DIR[];
