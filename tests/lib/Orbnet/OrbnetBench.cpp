// Frames from a request to its reply on loopback (web service and socket lobby), the request
// encoder over 1 MB, and lobby packets encoded and decoded.
#include "OrbnetTestPaths.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetMPLobby.h"
#include "Orbnet/OrbnetWebComponent.h"
#include "Orbnet/Rss.h"
#include "Orbnet/SSEncDec.h"
#include "Orbnet/XmlDocument.h"
#include "support/OrbnetTestDoubles.h"
#include "support/RecordingLobbyObserver.h"
#include "support/TestServerProcess.h"
#include "support/WebServiceProcess.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

/// One request per iteration, Update called back to back as frames; reports frames per reply.
void BM_RequestToReplyFrames(benchmark::State& state)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET);
    if (!server.IsRunning())
    {
        state.SkipWithError("no test web service");
        return;
    }
    OrbnetSettings settings;
    AimedWebComponent component(settings, server.Url("/fault/close"));
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        (void)component.SendByGet("f|16|i|4242|u|player|");
        while (component.IsEnabled())
        {
            component.Update();
            ++frames;
        }
    }
    state.counters["frames_per_reply"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RequestToReplyFrames)->Unit(benchmark::kMicrosecond);

void BM_EncodeOneMegabyte(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes(1024 * 1024);
    for (std::size_t index = 0; index < bytes.size(); ++index)
    {
        bytes[index] = static_cast<std::uint8_t>(index * 131U + 7U);
    }
    for (auto _ : state)
    {
        const std::string blob =
            SSEncDec_ByteArray2Blob(bytes.data(), bytes.size(), ORBNET_DEFAULT_ALPHABET);
        benchmark::DoNotOptimize(blob.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_EncodeOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_ParseOneMegabyteFeed(benchmark::State& state)
{
    std::string feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>";
    const std::string entry =
        "<item><id>1</id><title>An item of the feed</title><description>"
        "Text of the item &amp; more</description><link>http://127.0.0.1/"
        "</link><width>320</width><height>480</height></item>";
    while (feed.size() + entry.size() < 1024 * 1024 - 32)
    {
        feed += entry;
    }
    feed += "</channel></rss>";
    for (auto _ : state)
    {
        slim::XmlDocument document;
        rss records;
        if (document.loadFromMemory(feed.data(), feed.size()))
        {
            records.read(*document.findChild("rss"));
        }
        benchmark::DoNotOptimize(records.channels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(feed.size()));
}
BENCHMARK(BM_ParseOneMegabyteFeed)->Unit(benchmark::kMillisecond);

/// A room-list reply of eight rooms: built and packed per iteration.
void FillRoomList(DataPacketLobby& packet)
{
    packet.InitMessage(97);
    bool ok = packet.addInt(0) && packet.addInt(8);
    for (int room = 0; room < 8 && ok; ++room)
    {
        ok = packet.addInt(room) && packet.addShortLenString("a room name", 11) &&
             packet.addShortLenString("x", 1) && packet.addByte(1) && packet.addByte(4) &&
             packet.addByte(0) && packet.addByte(0) && packet.addInt(0) && packet.addInt(0) &&
             packet.addBlob("0123456789abcdef", 16);
    }
    benchmark::DoNotOptimize(ok && packet.packMessage());
}

void BM_LobbyPacketEncode(benchmark::State& state)
{
    for (auto _ : state)
    {
        DataPacketLobby packet;
        FillRoomList(packet);
        benchmark::DoNotOptimize(packet.getMessageBody());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LobbyPacketEncode);

void BM_LobbyPacketDecode(benchmark::State& state)
{
    DataPacketLobby sent;
    FillRoomList(sent);
    RecordingLobbyObserver reader;
    for (auto _ : state)
    {
        DataPacketLobby packet;
        packet.setMessageBody(sent.getMessageBody() + 2, sent.getMessageLen() - 2);
        std::uint8_t header = 0;
        std::int32_t code = 0;
        benchmark::DoNotOptimize(packet.getByte(header) && packet.getByte(header) &&
                                 packet.GetMessageType() == 97 && packet.getInt(code));
        reader.calls.clear();
        reader.OnMPListSessionSuccess(&packet);
        benchmark::DoNotOptimize(reader.calls.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LobbyPacketDecode);

/// One status request per iteration to the lobby test server, Update called back to back as
/// frames; reports frames per reply.
void BM_LobbyRequestToReplyFrames(benchmark::State& state)
{
    TestServerProcess server(LOBBY_SCRIPT, {"--port", "0"});
    OrbnetSettings settings;
    RecordingLobbyObserver observer;
    const std::string address = "socket://127.0.0.1:" + std::to_string(server.Port());
    OrbnetMPLobby lobby(&observer, address.c_str(), settings);
    lobby.mpSendEstablishConnection();
    const bool connected =
        PumpUntil([&] { lobby.Update(); }, [&] { return lobby.GetLobbyState() == 1; });
    if (connected)
    {
        lobby.mpSendLobbyLogin(42, "bench", 5, 1);
    }
    if (!connected ||
        !PumpUntil([&] { lobby.Update(); }, [&] { return lobby.GetLobbyState() == 2; }))
    {
        state.SkipWithError("no lobby test server");
        return;
    }
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        lobby.mpSendSetPlayerStatus(1);
        while (lobby.IsWaiting())
        {
            lobby.Update();
            ++frames;
        }
    }
    state.counters["frames_per_reply"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LobbyRequestToReplyFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
