// Profiling scopes and the frame boundary. Without a client a scope costs the device and
// client tests; with one, the frame's events are recorded with real-time microseconds, kind
// breakpoints hold the frame (serving the client) and counters are sampled for 30 frames per
// reply. Events nested deeper than the open stack are counted, not recorded, so their ends
// never close a recorded event.
#include "CNetSocket.h"
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::debugger
{
namespace
{

constexpr core::u32 SAMPLE_COUNT = 30;
constexpr core::s32 OUTSIDE_SCOPE = -1000000;
constexpr core::u32 STOP_POLL_MS = 5;
constexpr std::size_t CAPTURE_FRAMES_RESERVED = 128;

/// The count, then each event: kind, name, times relative to base, depth and, for a
/// breakpoint report, its draw index.
void writeEvents(CPacketWriter& writer, const std::vector<CEvent>& events, core::u64 base,
                 bool withDrawIndex)
{
    writer.write(static_cast<core::u32>(events.size()));
    for (const CEvent& event : events)
    {
        writer.write(static_cast<core::s32>(event.Type));
        writer.write(event.Name);
        writer.write(event.BeginTime - base);
        writer.write(event.EndTime - base);
        writer.write(event.Depth);
        if (withDrawIndex)
        {
            writer.write(static_cast<core::u32>(event.DrawDataIndex));
        }
    }
}

}  // namespace

// ---- Scopes ----

EventCollector& CDebugger::activeCollector()
{
    return m_profilingMode == EPM_CAPTURE && !m_collectors.empty() ? *m_collectors.back()
                                                                   : m_collector;
}

void CDebugger::beginEvent(const SEventRecord& event, const void* drawData)
{
    if (event.Kind < EEK_COUNT)
    {
        ++m_eventCounts[event.Kind];
    }
    ++m_eventDepth;
    if (m_device == nullptr || m_client == nullptr)
    {
        return;
    }
    SGPUAnalysisFrame& frame = *m_currentFrame;
    ++frame.ScopeDepth;
    if (event.Kind == EEK_SWAP)
    {
        RenderOptions = &frame;
    }
    else if (event.Kind == EEK_DRAW_IMPL)
    {
        const bool outside = frame.DrawCounter < frame.FirstDraw ||
                             frame.DrawCounter > frame.LastDraw ||
                             (frame.ScopeFilter && frame.ScopeDepth <= 0);
        RenderOptions = outside ? &DefaultRenderOptions : &frame;
        ++frame.DrawCounter;
    }
    else if (event.Kind == EEK_SCOPE && frame.ScopeFilter)
    {
        m_namedScopes[event.Name] = true;
        if (frame.ScopeDepth < 0)
        {
            frame.ScopeDepth = frame.SelectedScopes.count(event.Name) != 0 ? 0 : OUTSIDE_SCOPE;
        }
    }
    if (m_profilingMode == EPM_OFF)
    {
        return;
    }
    EventCollector& collector = activeCollector();
    if (collector.OpenCount >= static_cast<core::s32>(EventCollector::MAX_OPEN) ||
        collector.Events.size() > 0xFFFF)
    {
        ++collector.Overflow;
        return;
    }
    const core::u64 now = os::Timer::getMicroSeconds();
    CEvent record{event.Kind, event.Name, now, now, static_cast<core::u32>(collector.OpenCount),
                  -1};
    collector.OpenStack[collector.OpenCount] = static_cast<core::u16>(collector.Events.size());
    if (m_profilingMode == EPM_CAPTURE)
    {
        collector.Events.push_back(record);
        ++collector.OpenCount;
        return;
    }
    const auto* draw = static_cast<const SDrawEventData*>(drawData);
    if (draw != nullptr && draw->Streams != nullptr && draw->Primitives != nullptr)
    {
        record.DrawDataIndex = static_cast<core::s32>(m_drawData.size());
        m_drawData.push_back({draw->Streams->getVertexCount(), draw->Primitives->Count,
                              draw->Primitives->PrimitiveType});
    }
    const auto index = static_cast<core::u32>(collector.Events.size());
    collector.Events.push_back(record);
    ++collector.OpenCount;
    const bool hit = (event.Kind < EEK_COUNT && m_eventBreakpoints[event.Kind]) ||
                     (!ConditionalBreakpoints.empty() && checkConditionalBreakpoints(event.Kind));
    if (!hit && !m_sendMeshes && !m_sendStates)
    {
        return;
    }
    if (m_frameStartPending)
    {
        beginReply(EDMT_FRAME_START);
        sendReply();
        m_frameStartPending = false;
    }
    if ((hit || m_sendMeshes) && draw != nullptr)
    {
        sendMesh(*draw, index);
    }
    if (hit || m_sendStates)
    {
        sendEventStates(index);
    }
    if (hit && !m_breakAtEnd)
    {
        stopFrame(index);
    }
}

void CDebugger::endEvent()
{
    if (m_eventDepth > 0)
    {
        --m_eventDepth;
    }
    if (m_device == nullptr || m_client == nullptr)
    {
        return;
    }
    SGPUAnalysisFrame& frame = *m_currentFrame;
    if (--frame.ScopeDepth < 0)
    {
        frame.ScopeDepth = OUTSIDE_SCOPE;
    }
    if (m_profilingMode == EPM_OFF)
    {
        return;
    }
    EventCollector& collector = activeCollector();
    if (collector.Overflow > 0)
    {
        --collector.Overflow;
        return;
    }
    if (collector.OpenCount == 0)
    {
        return;
    }
    --collector.OpenCount;
    const core::u16 index = collector.OpenStack[collector.OpenCount];
    CEvent& event = collector.Events[index];
    event.EndTime = os::Timer::getMicroSeconds();
    if (m_profilingMode == EPM_FRAME && m_breakAtEnd && event.Type < EEK_COUNT &&
        m_eventBreakpoints[event.Type])
    {
        stopFrame(index);
    }
}

void CDebugger::stopFrame(core::u32 index)
{
    m_resumeFlag = false;
    sendBreakpointHit(index);
    sendFrameBuffer(false);
    sendFrameBuffer(true);
    // The client's requests are served from here until it resumes the frame or leaves;
    // close() sets the flag when the connection is lost.
    while (!m_resumeFlag)
    {
        update();
        if (!m_resumeFlag && m_device != nullptr)
        {
            m_device->sleep(STOP_POLL_MS, false);
        }
    }
}

// ---- Frame boundary ----

void CDebugger::updateFrame()
{
    ++m_frameCount;
    synchronizeAtFrameEnd();
    takeMemoryFrameCounts();
    if (m_profilingMode == EPM_CAPTURE)
    {
        m_collectors.push_back(std::make_unique<EventCollector>());
    }
    else if (!m_collectors.empty())
    {
        if (m_client != nullptr)
        {
            sendProfilerEvents();
        }
        m_collectors.clear();
    }
    if (m_countersEnabled && m_device != nullptr && m_client != nullptr)
    {
        sampleCounters();
    }
    m_collector.Events.clear();
    m_collector.OpenCount = 0;
    m_collector.Overflow = 0;
    m_drawData.clear();
    m_frameStartPending = true;
    stepGPUAnalysis();
    if (m_currentFrame->RenderMode == 1 || m_currentFrame->RenderMode == 3)
    {
        clearToWhite();
    }
    if (Instance == this)
    {
        RenderOptions = m_currentFrame;
    }
    m_currentFrame->DrawCounter = 0;
    m_currentFrame->ScopeDepth = OUTSIDE_SCOPE;
}

void CDebugger::clearToWhite()
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    if (driver == nullptr)
    {
        return;
    }
    // The visualisation modes leave the colour buffer alone, so each frame starts from white;
    // the clear itself is drawn with the plain options.
    if (Instance == this)
    {
        RenderOptions = &DefaultRenderOptions;
    }
    const video::SColor kept = driver->getClearColor();
    driver->setClearColor(video::SColor(255, 255, 255, 255));
    driver->clearBuffers(video::ECB_COLOR);
    driver->setClearColor(kept);
}

void CDebugger::startCapture()
{
    if (m_profilingMode != EPM_OFF)
    {
        return;
    }
    m_collectors.clear();
    m_collectors.reserve(CAPTURE_FRAMES_RESERVED);
    m_collectors.push_back(std::make_unique<EventCollector>());
    m_profilingMode = EPM_CAPTURE;
}

void CDebugger::updatePerformanceCounter(const char* name, core::u32 value)
{
    std::vector<core::u32>& samples = m_performanceCounters[name != nullptr ? name : ""];
    samples.resize(SAMPLE_COUNT, 0);
    samples[m_sampleIndex] = value;
}

void CDebugger::sampleCounters()
{
    const video::IVideoDriver* driver = m_device->getVideoDriver();
    if (driver != nullptr)
    {
        updatePerformanceCounter("FPS", driver->getFPS());
        updatePerformanceCounter("Primitives", driver->getPrimitiveCountDrawn(0));
        updatePerformanceCounter("DrawCalls.3D", driver->getDrawCallCount());
        updatePerformanceCounter("DrawCalls.2D", driver->getDrawCall2DCount());
        updatePerformanceCounter("TextureBindings", driver->getTextureBindingCount());
    }
    publishMemoryCounters();
    if (++m_sampleIndex == SAMPLE_COUNT)
    {
        sendPerformanceCounters();
        m_sampleIndex = 0;
    }
}

// ---- Replies ----

void CDebugger::beginReply(core::u32 type)
{
    m_writer.Type = type;
    m_writer.Length = 0;
}

void CDebugger::sendReply()
{
    // A send that misses its deadline leaves the socket failed (logged by the writer); the
    // next network step drops the client, and every later reply is skipped until then.
    (void)m_writer.flush(m_client.get());
}

void CDebugger::sendBreakpointHit(core::u32 index)
{
    beginReply(EDMT_BREAKPOINT_HIT);
    m_writer.write(index);
    m_writer.write(static_cast<core::u32>(m_drawData.size()));
    for (const CDrawData& draw : m_drawData)
    {
        m_writer.write(draw.VertexCount);
        m_writer.write(static_cast<core::s32>(draw.PrimitiveType));
        m_writer.write(draw.IndexCount);
    }
    const std::vector<CEvent>& events = m_collector.Events;
    const core::u64 base = events.empty() ? 0 : events.front().BeginTime;
    writeEvents(m_writer, events, base, true);
    sendReply();
}

void CDebugger::sendProfilerEvents()
{
    if (m_collectors.size() < 2)
    {
        return;
    }
    const std::vector<CEvent>& first = m_collectors.front()->Events;
    const core::u64 base = first.empty() ? 0 : first.front().BeginTime;
    beginReply(EDMT_PROFILER_EVENTS);
    m_writer.write(0u);
    m_writer.write(static_cast<core::u32>(m_collectors.size() - 1));
    for (std::size_t i = 0; i + 1 < m_collectors.size(); ++i)
    {
        writeEvents(m_writer, m_collectors[i]->Events, base, false);
    }
    m_writer.write(0u);
    sendReply();
}

void CDebugger::sendPerformanceCounters()
{
    beginReply(EDMT_COUNTERS);
    m_writer.write(static_cast<core::u32>(m_performanceCounters.size()));
    m_writer.write(SAMPLE_COUNT);
    for (const auto& [name, samples] : m_performanceCounters)
    {
        m_writer.write(name.c_str());
        for (const core::u32 sample : samples)
        {
            m_writer.write(sample);
        }
    }
    sendReply();
}

void CDebugger::sendEventKinds()
{
    beginReply(EDMT_EVENT_KINDS);
    m_writer.write(static_cast<core::u32>(EEK_COUNT));
    for (core::u32 kind = 0; kind < EEK_COUNT; ++kind)
    {
        m_writer.write(EventNames[kind]);
        const core::u8 set = m_eventBreakpoints[kind] ? 1 : 0;
        m_writer.write(&set, 1);
    }
    m_writer.write(2u);
    m_writer.write("Texture");
    m_writer.write("Material Renderer");
    sendReply();
}

void CDebugger::sendNamedScopes()
{
    beginReply(EDMT_NAMED_SCOPES);
    m_writer.write(static_cast<core::u32>(m_namedScopes.size()));
    for (const auto& [name, seen] : m_namedScopes)
    {
        m_writer.write(name);
    }
    sendReply();
}

}  // namespace ferrix::debugger
