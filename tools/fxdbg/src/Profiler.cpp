#include "fxdbg/Profiler.h"

#include "fxdbg/Decode.h"

#include <cstdio>

namespace fxdbg
{
namespace
{

bool readEvent(PayloadReader& reader, ProfilerEvent& event, bool withDraw)
{
    std::uint32_t type = 0;
    if (!reader.u32(type) || !reader.str(event.name) || !reader.u64(event.begin) ||
        !reader.u64(event.end) || !reader.u32(event.depth) ||
        (withDraw && !reader.u32(event.drawIndex)))
    {
        return false;
    }
    event.type = static_cast<std::int32_t>(type);
    return true;
}

std::string jsonText(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
            quoted += c;
        }
        else if (byte < 0x20 || byte >= 0x80)
        {
            // Names are engine texts of single bytes; anything outside ASCII is shown by code.
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", byte);
            quoted += escape;
        }
        else
        {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

bool decodeProfilerEvents(const Message& message, std::vector<std::vector<ProfilerEvent>>& frames)
{
    PayloadReader reader(message.payload);
    std::uint32_t lead = 0;
    std::uint32_t frameCount = 0;
    if (message.type != PROFILER_EVENTS || !reader.u32(lead) || !reader.u32(frameCount))
    {
        return false;
    }
    frames.clear();
    for (std::uint32_t f = 0; f < frameCount; ++f)
    {
        std::uint32_t eventCount = 0;
        if (!reader.u32(eventCount))
        {
            return false;
        }
        std::vector<ProfilerEvent>& events = frames.emplace_back();
        for (std::uint32_t e = 0; e < eventCount; ++e)
        {
            if (!readEvent(reader, events.emplace_back(), false))
            {
                return false;
            }
        }
    }
    std::uint32_t tail = 0;
    return reader.u32(tail) && reader.atEnd();
}

bool decodeBreakpointHit(const Message& message, BreakpointHit& hit)
{
    PayloadReader reader(message.payload);
    if (message.type != BREAKPOINT_HIT || !reader.u32(hit.eventIndex) || !reader.u32(hit.drawCount))
    {
        return false;
    }
    for (std::uint32_t d = 0; d < hit.drawCount; ++d)
    {
        std::uint32_t field = 0;
        if (!reader.u32(field) || !reader.u32(field) || !reader.u32(field))
        {
            return false;
        }
    }
    std::uint32_t eventCount = 0;
    if (!reader.u32(eventCount))
    {
        return false;
    }
    hit.events.clear();
    for (std::uint32_t e = 0; e < eventCount; ++e)
    {
        if (!readEvent(reader, hit.events.emplace_back(), true))
        {
            return false;
        }
    }
    return reader.atEnd() && hit.eventIndex < hit.events.size();
}

std::string chromeTrace(const std::vector<std::vector<ProfilerEvent>>& frames)
{
    std::string json = "{\"traceEvents\":[";
    bool first = true;
    for (std::size_t f = 0; f < frames.size(); ++f)
    {
        for (const ProfilerEvent& event : frames[f])
        {
            const std::uint64_t duration = event.end >= event.begin ? event.end - event.begin : 0;
            json += first ? "\n" : ",\n";
            first = false;
            json += "{\"name\":" + jsonText(event.name) + ",\"cat\":\"kind" +
                    std::to_string(event.type) +
                    "\",\"ph\":\"X\",\"ts\":" + std::to_string(event.begin) +
                    ",\"dur\":" + std::to_string(duration) +
                    ",\"pid\":1,\"tid\":1,\"args\":{\"frame\":" + std::to_string(f) +
                    ",\"depth\":" + std::to_string(event.depth) + "}}";
        }
    }
    return json + "\n],\"displayTimeUnit\":\"ms\"}\n";
}

}  // namespace fxdbg
