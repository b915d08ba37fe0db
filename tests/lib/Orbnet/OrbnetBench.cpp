// Frames from a request to its reply on loopback, and the request encoder over 1 MB.
#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetWebComponent.h"
#include "Orbnet/Rss.h"
#include "Orbnet/SSEncDec.h"
#include "Orbnet/XmlDocument.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

class EchoComponent : public OrbnetWebComponent
{
public:
    EchoComponent(const OrbnetSettings& settings, const std::string& url)
        : OrbnetWebComponent(settings)
    {
        m_url = url;
        CreateHttp("7");
    }
};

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
    EchoComponent component(settings, server.Url("/fault/close"));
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

}  // namespace
