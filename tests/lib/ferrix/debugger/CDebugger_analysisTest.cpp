// GPU analysis as a client sees it, in a network namespace: the frames of the list each run
// with their own render options while the game timer stands still, the client gets one record
// per frame, and the timer and the client's own options come back afterwards, also when the
// client leaves half-way.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/os/Timer.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"

#include "fxdbg/Analysis.h"
#include "fxdbg/Decode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{

using namespace debugger_session;
using ferrix::os::Timer;

/// Request 22: default options, all draws, with the scope filter on and no scope selected.
std::vector<std::uint8_t> scopeFilterOptions()
{
    return fxdbg::u32Payload({0, 0, 0, 0, 0, 1000000, 1, 0});
}

/// The records expected for one configuration: eight frames of name with one cut.
bool isConfiguration(const std::vector<fxdbg::AnalysisRecord>& records, std::size_t first,
                     const std::string& name, int cut, bool scopeFilter)
{
    for (std::size_t i = first; i < first + 8; ++i)
    {
        const fxdbg::AnalysisRecord& record = records[i];
        const int cuts[] = {record.skipDraw, record.pixelViewport, record.texture1x1};
        for (int k = 0; k < 3; ++k)
        {
            if (cuts[k] != (k + 1 == cut ? 1 : 0))
            {
                return false;
            }
        }
        if (record.name != name || record.scopeFilter != scopeFilter || record.firstDraw != 0 ||
            record.lastDraw != 1000000)
        {
            return false;
        }
    }
    return true;
}

TEST(CDebugger_analysisTest, EachFrameOfTheListRunsWithItsOptionsWhileTimeStandsStill)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            std::atomic<int> unpresented = 0;
            std::atomic<int> frozen = 0;
            const auto frame = [&]
            {
                (void)device->run();
                debugger.beginEvent({ferrix::debugger::EEK_SCOPE, "Game"}, nullptr);
                debugger.endEvent();
                unpresented += CDebugger::RenderOptions->SkipSwap ? 1 : 0;
                frozen += Timer::getSpeed() == 0 ? 1 : 0;
            };
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Connection& connection = *client;
            std::uint32_t perConfiguration = 0;
            std::vector<fxdbg::AnalysisRecord> records;
            const bool answered = whileRunning(
                frame,
                [&]
                {
                    fxdbg::Message message;
                    // The scope filter makes the game's scopes known by name.
                    if (!connection.send(fxdbg::SET_RENDER_OPTIONS, scopeFilterOptions()))
                    {
                        return false;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return connection.send(fxdbg::START_GPU_ANALYSIS, fxdbg::u32Payload({1})) &&
                           connection.receiveType(fxdbg::GPU_ANALYSIS, message, 5000) &&
                           fxdbg::decodeGPUAnalysis(message, perConfiguration, records);
                });
            check(answered && perConfiguration == 8 && records.size() == 8 * 7,
                  "eight frames for each of the four whole-frame and three scope configurations");
            if (records.size() == 8 * 7)
            {
                check(isConfiguration(records, 0, "[All]", 0, false) &&
                          isConfiguration(records, 8, "[All-draw]", 1, false) &&
                          isConfiguration(records, 16, "[All-raster]", 2, false) &&
                          isConfiguration(records, 24, "[All-textureFetch]", 3, false) &&
                          isConfiguration(records, 32, "Game", 1, true) &&
                          isConfiguration(records, 40, "Game", 2, true) &&
                          isConfiguration(records, 48, "Game", 3, true),
                      "the records name and cut what the list holds, in order");
            }
            check(unpresented >= 8 * 7 && frozen >= 8 * 7,
                  "analysed frames are not presented and the game timer stands still");
            frame();
            check(
                Timer::getSpeed() == 1 && CDebugger::RenderOptions == &debugger.getRenderOptions(),
                "the timer runs again under the client's own options");

            // A client that leaves mid-analysis: the list runs out and nothing is sent.
            (void)connection.send(fxdbg::START_GPU_ANALYSIS, fxdbg::u32Payload({0}));
            for (int i = 0; i < 3; ++i)
            {
                frame();
            }
            check(Timer::getSpeed() == 0, "a second analysis runs");
            client.reset();
            for (int i = 0; i < 40; ++i)
            {
                frame();
            }
            check(!debugger.isConnected() && Timer::getSpeed() == 1 &&
                      CDebugger::RenderOptions == &debugger.getRenderOptions(),
                  "it ends on schedule without the client");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

}  // namespace
