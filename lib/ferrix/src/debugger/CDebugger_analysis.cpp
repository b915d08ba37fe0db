// GPU analysis: the same frame drawn again and again, each time with one part of the GPU's work
// taken away (every draw call, the rasterisation, the texture fetches), over the whole frame and
// then inside each named scope. Each record is in force for one whole frame; the frame times
// tell the client what each part costs. The game timer stands still meanwhile. The client's
// own render options and the camera override are set here too.
#include "PacketReader.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Timer.h"

#include <map>
#include <string_view>

namespace ferrix::debugger
{
namespace
{

/// Frames measured per configuration.
constexpr core::u32 FRAMES_PER_CONFIGURATION = 8;

constexpr core::u32 VIEW_MATRIX_FLOATS = 16;

enum E_ANALYSIS_CUT : core::u32
{
    EAC_NONE,
    EAC_DRAW,
    EAC_RASTER,
    EAC_TEXTURE_FETCH
};

void appendRecords(std::vector<SGPUAnalysisFrame>& frames, const char* name, E_ANALYSIS_CUT cut,
                   const char* scope)
{
    SGPUAnalysisFrame record;
    record.Name = name;
    record.SkipSwap = true;
    record.SkipDraw = cut == EAC_DRAW ? 1 : 0;
    record.OnePixelViewport = cut == EAC_RASTER ? 1 : 0;
    record.ReplaceTextures = cut == EAC_TEXTURE_FETCH;
    if (scope != nullptr)
    {
        record.ScopeFilter = true;
        record.SelectedScopes.emplace(scope, true);
    }
    frames.insert(frames.end(), FRAMES_PER_CONFIGURATION, record);
}

struct SViewOverride
{
    bool Enable = false;
    core::matrix4 Matrix;
};

/// A switch and the 16 floats of the view matrix.
bool readViewOverride(PacketReader& reader, SViewOverride& view)
{
    bool complete = reader.readBool32(view.Enable);
    for (core::u32 i = 0; complete && i < VIEW_MATRIX_FLOATS; ++i)
    {
        complete = reader.read(view.Matrix[i]);
    }
    return complete;
}

}  // namespace

void CDebugger::handleRenderRequest(core::u32 type, PacketReader& reader)
{
    switch (type)
    {
        case EDMT_SET_RENDER_OPTIONS:
            setRenderOptions(reader);
            break;
        case EDMT_START_GPU_ANALYSIS:
            if (core::u32 perScope = 0; reader.read(perScope))
            {
                startGPUAnalysis(perScope == 1);
            }
            else
            {
                refuseRequest(type, "needs the per-scope switch");
            }
            break;
        case EDMT_SET_VIEW_OVERRIDE:
            if (SViewOverride view; readViewOverride(reader, view))
            {
                setCameraOverride(view.Enable, view.Matrix);
            }
            else
            {
                refuseRequest(type, "needs a switch and 16 floats");
            }
            break;
        default:
            break;
    }
}

void CDebugger::setRenderOptions(PacketReader& reader)
{
    core::u32 mode = 0;
    bool skipDraw = false;
    bool pixelViewport = false;
    bool texture1x1 = false;
    core::u32 firstDraw = 0;
    core::u32 lastDraw = 0;
    bool scopeFilter = false;
    core::u32 count = 0;
    if (!reader.read(mode) || !reader.readBool32(skipDraw) || !reader.readBool32(pixelViewport) ||
        !reader.readBool32(texture1x1) || !reader.read(firstDraw) || !reader.read(lastDraw) ||
        !reader.readBool32(scopeFilter) || !reader.read(count))
    {
        refuseRequest(EDMT_SET_RENDER_OPTIONS, "the fixed fields do not fit the message");
        return;
    }
    std::map<const char*, bool> selected;
    for (core::u32 i = 0; i < count; ++i)
    {
        bool terminated = false;
        const std::string_view name = reader.readString(terminated);
        if (!terminated)
        {
            refuseRequest(EDMT_SET_RENDER_OPTIONS, "a scope name lacks its terminating zero");
            return;
        }
        for (const auto& [scope, seen] : m_namedScopes)
        {
            if (name == scope)
            {
                selected.emplace(scope, true);
                break;
            }
        }
    }
    m_defaultFrame.RenderMode = mode;
    m_defaultFrame.SkipDraw = skipDraw ? 1 : 0;
    m_defaultFrame.OnePixelViewport = pixelViewport ? 1 : 0;
    m_defaultFrame.ReplaceTextures = texture1x1;
    m_defaultFrame.FirstDraw = firstDraw;
    m_defaultFrame.LastDraw = lastDraw;
    m_defaultFrame.ScopeFilter = scopeFilter;
    m_defaultFrame.SelectedScopes = std::move(selected);
}

void CDebugger::startGPUAnalysis(bool perScope)
{
    // The record in force may belong to the list being replaced.
    m_currentFrame = &m_defaultFrame;
    if (Instance == this)
    {
        RenderOptions = m_currentFrame;
    }
    m_analysisFrames.clear();
    appendRecords(m_analysisFrames, "[All]", EAC_NONE, nullptr);
    appendRecords(m_analysisFrames, "[All-draw]", EAC_DRAW, nullptr);
    appendRecords(m_analysisFrames, "[All-raster]", EAC_RASTER, nullptr);
    appendRecords(m_analysisFrames, "[All-textureFetch]", EAC_TEXTURE_FETCH, nullptr);
    if (perScope)
    {
        for (const auto& [scope, seen] : m_namedScopes)
        {
            for (const E_ANALYSIS_CUT cut : {EAC_DRAW, EAC_RASTER, EAC_TEXTURE_FETCH})
            {
                appendRecords(m_analysisFrames, scope, cut, scope);
            }
        }
    }
    m_analysisIndex = 0;
    os::Timer::setSpeed(0);
}

void CDebugger::stepGPUAnalysis()
{
    if (m_analysisIndex < 0)
    {
        return;
    }
    const core::u64 now = os::Timer::getMicroSeconds();
    m_currentFrame->EndTime = now;
    if (static_cast<std::size_t>(m_analysisIndex) < m_analysisFrames.size())
    {
        m_currentFrame = &m_analysisFrames[static_cast<std::size_t>(m_analysisIndex++)];
        m_currentFrame->StartTime = now;
        return;
    }
    if (m_client != nullptr)
    {
        sendGPUAnalysis();
    }
    m_currentFrame = &m_defaultFrame;
    m_analysisIndex = -1;
    os::Timer::setSpeed(1);
}

void CDebugger::sendGPUAnalysis()
{
    beginReply(EDMT_GPU_ANALYSIS);
    m_writer.write(FRAMES_PER_CONFIGURATION);
    m_writer.write(static_cast<core::u32>(m_analysisFrames.size()));
    for (const SGPUAnalysisFrame& record : m_analysisFrames)
    {
        m_writer.write(record.Name.c_str());
        m_writer.write(record.EndTime - record.StartTime);
        const core::u8 flags[] = {record.SkipDraw != 0 ? core::u8(1) : core::u8(0),
                                  record.OnePixelViewport != 0 ? core::u8(1) : core::u8(0),
                                  record.ReplaceTextures ? core::u8(1) : core::u8(0)};
        m_writer.write(flags, sizeof(flags));
        m_writer.write(record.FirstDraw);
        m_writer.write(record.LastDraw);
        const core::u8 scopeFilter = record.ScopeFilter ? 1 : 0;
        m_writer.write(&scopeFilter, 1);
    }
    sendReply();
}

}  // namespace ferrix::debugger
