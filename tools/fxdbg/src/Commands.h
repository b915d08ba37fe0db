#pragma once

#include "fxdbg/Connection.h"

#include <string>
#include <vector>

namespace fxdbg
{

/// The command-line commands beyond a single request. Each prints its result on stdout and its
/// failure on stderr, and returns the exit status: 0 done, 1 the game did not answer as it
/// should, 2 bad arguments.
int runTweak(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);
int runMem(Connection& connection, int timeoutMs);
int runSync(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);
int runBuffers(Connection& connection, int timeoutMs);
int runScene(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);
int runFiles(Connection& connection, int timeoutMs);
int runRenderers(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);
int runTextures(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);
int runMipmap(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);
int runOverride(Connection& connection, const std::vector<std::string>& arguments);

/// A decimal number of at most max; false when the text is not one.
[[nodiscard]] bool readNumber(const std::string& text, std::uint32_t max, std::uint32_t& value);

/// Waits for the breakpoint report, keeping the mesh and state messages of the stopped event,
/// which come before it; false without a report within timeoutMs.
[[nodiscard]] bool receiveHit(Connection& connection, int timeoutMs, std::vector<Message>& records,
                              Message& hit);
/// Writes the kept messages into folder (created with its parents when missing): the mesh as
/// "mesh.obj", the states as "driver.xml", "renderer.xml", "material.xml" and "lights.xml";
/// false when the folder cannot be made or one cannot be decoded or written.
[[nodiscard]] bool saveStopRecords(const std::string& folder, const std::vector<Message>& records);

/// Sends request (with payload) followed by a clock request, and collects every message of
/// type that arrives before the clock's answer; false when the answer does not come.
[[nodiscard]] bool collectUntilAnswered(Connection& connection, std::uint32_t request,
                                        const std::vector<std::uint8_t>& payload,
                                        std::uint32_t type, std::vector<Message>& messages,
                                        int timeoutMs);

}  // namespace fxdbg
