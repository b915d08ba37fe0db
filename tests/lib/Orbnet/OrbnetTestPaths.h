#pragma once

// Where the online-client tests find their test servers and keep what they leave behind. The
// values are written by CMake into OrbnetTestPaths.cpp in the build tree, the one file that holds
// the checkout's folder.

/// The web service's test server.
extern const char WEBSERVICE_SCRIPT[];
/// The lobby's test server.
extern const char LOBBY_SCRIPT[];
/// The Python interpreter the test servers run in.
extern const char PYTHON_PROGRAM[];
/// A server that echoes what it receives.
extern const char ECHO_RESPONDER_SCRIPT[];
/// The online client's test data.
extern const char ORBNET_TEST_DATA[];
/// The portal's test server.
extern const char PORTAL_SERVER[];
/// The social network's test service.
extern const char SOCIAL_NETWORK_SERVER[];
/// The folder in the build tree where tests keep screenshots for a reader.
extern const char ARTEFACT_DIR[];
