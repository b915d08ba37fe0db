#pragma once

// Helpers of the tests that drive a debugger through the project's client: the debugger is
// served from the test's thread, frame by frame, while the client waits on a second thread.
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/debugger/CDebugger.h"

#include "fxdbg/Connection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>

namespace debugger_session
{

using ferrix::debugger::CDebugger;

constexpr const char* LOOPBACK = "127.0.0.1";
/// How long a quiet connection is taken to have said everything.
constexpr int ANSWER_MS = 2000;
/// How long an answer that must come may take: drawing tiles or frames on a software renderer
/// under a loaded machine can take seconds, and only a failing run waits this out.
constexpr int ARRIVAL_MS = 60000;

/// How far a debugger's address space may grow while a test sends it hostile input: less than
/// the 64 MiB a message may announce, so a buffer made to an announced size fails the test.
constexpr std::size_t HOSTILE_INPUT_BUDGET = 48u << 20;

/// A device with the null driver whose debugger listens on debuggerAddress (null: nowhere) and
/// synchronises into syncFolder (null: nowhere) copies of resourceRoot's files (null: none).
inline boost::intrusive_ptr<ferrix::IDevice> createDevice(const char* debuggerAddress,
                                                          const char* syncFolder = nullptr,
                                                          const char* resourceRoot = nullptr)
{
    ferrix::SCreationParameters params;
    params.DriverType = 0;
    params.DebuggerAddress = debuggerAddress;
    params.DebuggerSyncFolder = syncFolder;
    params.DebuggerResourceRoot = resourceRoot;
    return ferrix::createDeviceEx(params);
}

/// Runs work on a second thread and runs frame until it is done.
template <class Frame, class Work>
auto whileRunning(Frame frame, Work work)
{
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    {
        frame();
    }
    return result.get();
}

/// Runs work on a second thread and serves the debugger until it is done.
template <class Work>
auto whileServing(CDebugger& debugger, Work work)
{
    return whileRunning([&] { debugger.update(); }, work);
}

/// Waits on the calling thread until done() holds; false when ARRIVAL_MS pass first.
template <class Done>
bool waitUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ARRIVAL_MS);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Serves the debugger frame by frame until done() holds; false when ARRIVAL_MS pass first.
template <class Done>
bool serveUntil(CDebugger& debugger, Done done)
{
    return waitUntil(
        [&]
        {
            debugger.update();
            return done();
        });
}

/// Sends a request and waits, serving the debugger, for the answer of that type.
inline bool ask(CDebugger& debugger, fxdbg::Connection& connection, std::uint32_t request,
                std::uint32_t answerType, fxdbg::Message& answer)
{
    return connection.send(request, {}) &&
           whileServing(debugger,
                        [&] { return connection.receiveType(answerType, answer, ARRIVAL_MS); });
}

/// Waits for the client to be accepted.
inline bool connect(CDebugger& debugger, std::unique_ptr<fxdbg::Connection>& connection)
{
    connection = fxdbg::Connection::open(LOOPBACK, 7940, ANSWER_MS);
    for (int frame = 0; frame < 100 && connection != nullptr && !debugger.isConnected(); ++frame)
    {
        debugger.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return debugger.isConnected();
}

}  // namespace debugger_session
