// Tweakables and the memory monitor as a client sees them, through the project's own client
// library, each test in a network namespace of its own.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/CTweakable.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/CapturingLogger.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Memory.h"
#include "fxdbg/Tweak.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace debugger_session;

class Counter : public ferrix::debugger::CTweakable
{
public:
    Counter() { registerVariable("Steps", steps); }
    ferrix::core::s32 steps = 1;
};

/// Sends request (with payload), then a clock request, and returns every message that came
/// before the clock's answer; empty when the answer did not come.
std::vector<fxdbg::Message> exchange(CDebugger& debugger, fxdbg::Connection& connection,
                                     std::uint32_t request,
                                     const std::vector<std::uint8_t>& payload)
{
    return whileServing(
        debugger,
        [&]
        {
            std::vector<fxdbg::Message> messages;
            fxdbg::Message message;
            if (!connection.send(request, payload) || !connection.send(fxdbg::GET_TIME, {}))
            {
                return std::vector<fxdbg::Message>();
            }
            while (connection.receive(message, ANSWER_MS))
            {
                if (message.type == fxdbg::TIME)
                {
                    return messages;
                }
                messages.push_back(message);
            }
            return std::vector<fxdbg::Message>();
        });
}

std::vector<fxdbg::Tweakable> announced(const std::vector<fxdbg::Message>& messages)
{
    std::vector<fxdbg::Tweakable> tweakables;
    for (const fxdbg::Message& message : messages)
    {
        fxdbg::Tweakable tweakable;
        if (fxdbg::decodeTweakableAdded(message, tweakable))
        {
            tweakables.push_back(tweakable);
        }
    }
    return tweakables;
}

std::string valueOf(const std::string& document, const std::string& name)
{
    std::vector<fxdbg::TweakValue> values;
    if (!fxdbg::parseValues(document, values))
    {
        return "<malformed>";
    }
    for (const fxdbg::TweakValue& value : values)
    {
        if (value.name == name)
        {
            return value.type + " " + value.value + " " + value.desc;
        }
    }
    return "<missing>";
}

TEST(CDebugger_tweakablesTest, ListsReadsAndSetsTheDriversSwitches)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            ferrix::video::IVideoDriver& driver = *device->getVideoDriver();
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Connection& connection = *client;

            std::vector<fxdbg::Tweakable> list =
                announced(exchange(debugger, connection, fxdbg::GET_TWEAKABLES, {}));
            check(list.size() == 1 && list[0].name == "VideoDriver", "the driver is announced");
            if (list.size() != 1)
            {
                return check.Result();
            }
            const std::uint32_t id = list[0].id;
            const bool batching = (driver.getOptions() & ferrix::video::EDO_DYNAMIC_BATCHING) != 0;
            const std::string current = batching ? "true" : "false";
            check(valueOf(list[0].document, "DynamicBatching") ==
                      "bool " + current + " Enable dynamic batching",
                  "the announcement carries the switch, its value and its description");

            // Set: the driver's option follows, and the values read back show it.
            std::vector<std::uint8_t> payload = fxdbg::u32Payload({id});
            const auto document = fxdbg::valuesDocument(
                {"bool", "DynamicBatching", batching ? "false" : "true", "", ""});
            payload.insert(payload.end(), document.begin(), document.end());
            (void)exchange(debugger, connection, fxdbg::SET_TWEAKABLE_VALUES, payload);
            check(((driver.getOptions() & ferrix::video::EDO_DYNAMIC_BATCHING) != 0) != batching,
                  "the driver's option changed");
            const std::vector<fxdbg::Message> values = exchange(
                debugger, connection, fxdbg::GET_TWEAKABLE_VALUES, fxdbg::u32Payload({id}));
            std::uint32_t answeredId = 0;
            std::string read;
            check(values.size() == 1 && fxdbg::decodeTweakableValues(values[0], answeredId, read) &&
                      answeredId == id &&
                      valueOf(read, "DynamicBatching")
                          .starts_with(batching ? "bool false" : "bool true"),
                  "request 12 returns the new value");

            testing_support::CapturingLogger log;
            check(exchange(debugger, connection, fxdbg::GET_TWEAKABLE_VALUES,
                           fxdbg::u32Payload({id + 100}))
                          .empty() &&
                      log.text().find("names no tweakable") != std::string::npos,
                  "an unknown id gets no answer");

            // A tweakable made while connected is announced once; its removal is reported
            // before the announcements of the next listing.
            auto counter = std::make_unique<Counter>();
            list = announced(exchange(debugger, connection, fxdbg::GET_TWEAKABLES, {}));
            check(
                list.size() == 1 &&
                    list[0].name == "@0x" +
                                        [&]
                                        {
                                            char hex[16];
                                            std::snprintf(hex, sizeof(hex), "%x",
                                                          list.empty() ? 0u : list[0].id);
                                            return std::string(hex);
                                        }() &&
                    valueOf(list[0].document, "Steps") == "int 1 ",
                "a nameless tweakable is announced by its id");
            counter.reset();
            const std::vector<fxdbg::Message> after =
                exchange(debugger, connection, fxdbg::GET_TWEAKABLES, {});
            check(after.size() == 1 && after[0].type == fxdbg::TWEAKABLE_REMOVED,
                  "its removal is reported");

            // The next client hears of every live tweakable again.
            client.reset();
            check(connect(debugger, client) &&
                      announced(exchange(debugger, *client, fxdbg::GET_TWEAKABLES, {})).size() == 1,
                  "a new client is told about the driver again");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_tweakablesTest, AFreshMemoryMonitorReportsOnlyItsSystemAllocator)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            const std::vector<std::uint8_t> fresh = {1, 0, 0, 0, 'S', 'Y', 'S', 'T', 'E', 'M', 0, 0,
                                                     0, 0, 0, 0, 0,   0,   0,   0,   0,   0,   0};
            std::vector<fxdbg::Message> messages =
                exchange(debugger, *client, fxdbg::GET_MEMORY_REFRESH, {});
            std::vector<fxdbg::MemoryAllocator> allocators;
            check(messages.size() == 1 && messages[0].payload == fresh &&
                      fxdbg::decodeMemoryRefresh(messages[0], allocators) &&
                      allocators.size() == 1 && allocators[0].name == "SYSTEM",
                  "request 25: the refresh, byte for byte");
            // Ending a recording that never started still sends the refresh and no events.
            messages = exchange(debugger, *client, 30, {});
            check(messages.size() == 2 && messages[0].payload == fresh && messages[1].type == 159 &&
                      messages[1].payload == std::vector<std::uint8_t>{0, 0, 0, 0},
                  "request 30: refresh, then an empty activity report");
            messages = exchange(debugger, *client, 26, fxdbg::u32Payload({1, 0}));
            check(messages.size() == 1 && messages[0].type == 157 &&
                      messages[0].payload.size() == 8 + 4 + fresh.size() - 4 + 1 + 8,
                  "request 26: a snapshot with no blocks");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

}  // namespace
