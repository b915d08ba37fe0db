// The requests a client sends, one handler each. A request whose fixed fields do not fit its
// payload, or whose text lacks its terminator, is refused with a log line and changes nothing.
#include "PacketReader.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/CTweakable.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Printer.h"

#include <cstring>
#include <ctime>

namespace ferrix::debugger
{
namespace
{

constexpr core::u32 VIEW_MATRIX_FLOATS = 16;
constexpr core::u32 MAX_ID = 0xFFFF;

void refuse(core::u32 type, const char* why)
{
    os::Printer::logf(ELL_ERROR, "debugger: request %u refused: %s", type, why);
}

/// One switch byte per event kind, as many as the message holds; the rest keep their state.
void readEventBreakpoints(PacketReader& reader, bool (&breakpoints)[EEK_COUNT])
{
    for (core::u32 kind = 0; kind < EEK_COUNT && reader.Cursor < reader.End; ++kind)
    {
        breakpoints[kind] = *reader.Cursor++ != 0;
    }
}

/// Whether the skip list's count and its 4-byte entries fit the message.
bool skipListFits(PacketReader& reader)
{
    core::u32 count = 0;
    return reader.read(count) && count <= reader.remaining() / 4;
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

struct SMipmapRequest
{
    core::u16 Id = 0;
    core::u16 Level = 0;
};

/// A texture id below MAX_ID and a level up to it.
bool readMipmapRequest(PacketReader& reader, SMipmapRequest& mipmap)
{
    core::u32 id = 0;
    core::u32 level = 0;
    if (!reader.read(id) || !reader.read(level) || id >= MAX_ID || level > MAX_ID)
    {
        return false;
    }
    mipmap.Id = static_cast<core::u16>(id);
    mipmap.Level = static_cast<core::u16>(level);
    return true;
}

}  // namespace

void CDebugger::parsePacket(core::u32 type, PacketReader& reader)
{
    if (type > EDMT_LAST_REQUEST)
    {
        os::Printer::logf(ELL_ERROR, "debugger: unknown request type %u (%u bytes) ignored", type,
                          reader.remaining());
        return;
    }
    switch (type)
    {
        case EDMT_SET_PROFILING:
            setProfiling(reader);
            break;
        case EDMT_SET_EVENT_BREAKPOINTS:
            readEventBreakpoints(reader, m_eventBreakpoints);
            break;
        case EDMT_SET_COUNTERS:
            if (!reader.readBool32(m_countersEnabled))
            {
                refuse(type, "needs a switch");
            }
            break;
        case EDMT_START_CAPTURE:
            startCapture();
            break;
        case EDMT_STOP_CAPTURE:
            if (m_profilingMode == EPM_CAPTURE)
            {
                m_profilingMode = EPM_OFF;
            }
            break;
        case EDMT_GET_EVENT_KINDS:
            sendEventKinds();
            break;
        case EDMT_GET_NAMED_SCOPES:
            sendNamedScopes();
            break;
        case EDMT_RESUME:
            m_resumeFlag = true;
            break;
        case EDMT_HOLD:
        case EDMT_HOLD_2:
            m_resumeFlag = false;
            break;
        case EDMT_SKIP_LIST:
            if (!skipListFits(reader))
            {
                refuse(type, "the list does not fit the message");
            }
            break;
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
                refuse(type, "needs the per-scope switch");
            }
            break;
        case EDMT_SET_VIEW_OVERRIDE:
            if (SViewOverride view; readViewOverride(reader, view))
            {
                setCameraOverride(view.Enable, view.Matrix);
            }
            else
            {
                refuse(type, "needs a switch and 16 floats");
            }
            break;
        case EDMT_SET_CONDITIONAL_BREAKPOINTS:
            setConditionalBreakpoints(reader);
            break;
        case EDMT_GET_TWEAKABLES:
            sendTweakables();
            break;
        case EDMT_GET_TWEAKABLE_VALUES:
        case EDMT_SET_TWEAKABLE_VALUES:
        {
            core::u32 id = 0;
            CTweakable* tweakable = readTweakable(type, reader, id);
            if (tweakable == nullptr)
            {
                break;
            }
            if (type == EDMT_GET_TWEAKABLE_VALUES)
            {
                sendTweakableValues(id, *tweakable);
            }
            else if (!tweakable->setValues(reader.Cursor, reader.remaining()))
            {
                refuse(type, "the values are not an attribute document");
            }
            break;
        }
        case EDMT_GET_MEMORY_REFRESH:
        case EDMT_GET_MEMORY_SNAPSHOT:
        case EDMT_SET_MEMORY_FLAG:
        case EDMT_START_MEMORY_ACTIVITY:
        case EDMT_STOP_MEMORY_ACTIVITY:
            handleMemoryRequest(type, reader);
            break;
        case EDMT_GET_SYNC_ENTRIES:
        case EDMT_WRITE_SYNC_FILE:
        case EDMT_END_SYNC:
        case EDMT_REMOVE_SYNC_FILE:
        case EDMT_COPY_SYNC_FILES:
        case EDMT_REQUEST_SYNC:
            handleSyncRequest(type, reader);
            break;
        case EDMT_GET_BUFFERS:
            sendBuffers();
            break;
        case EDMT_GET_TEXTURES:
            sendTextures();
            break;
        case EDMT_GET_TEXTURE_MIPMAP:
            if (SMipmapRequest mipmap; readMipmapRequest(reader, mipmap))
            {
                sendTextureMipmap(mipmap.Id, mipmap.Level);
            }
            else
            {
                refuse(type, "needs a texture id below 65535 and a level");
            }
            break;
        case EDMT_SET_TEXTURE_OVERRIDE:
            setTextureOverride(reader);
            break;
        case EDMT_GET_SCENE_HIERARCHY:
            sendSceneHierarchy();
            break;
        case EDMT_GET_NODE_ATTRIBUTES:
            sendNodeAttributes(reader);
            break;
        case EDMT_GET_RES_FILES:
            sendResFiles();
            break;
        case EDMT_GET_MATERIAL_RENDERERS:
            sendMaterialRenderers();
            break;
        case EDMT_GET_MATERIAL_RENDERER:
            sendMaterialRenderer(reader);
            break;
        case EDMT_GET_REFERENCES:
            // Nothing in this system registers monitored smart pointers: both lists are empty.
            beginReply(EDMT_REFERENCES);
            m_writer.write(0u);
            m_writer.write(0u);
            sendReply();
            break;
        case EDMT_GET_DEVICE_INFO:
            sendDeviceInfo();
            break;
        case EDMT_GET_TIME:
            sendTime();
            break;
        default:
            os::Printer::logf(ELL_INFORMATION, "debugger: request %u is not served by this build",
                              type);
            break;
    }
}

void CDebugger::setProfiling(PacketReader& reader)
{
    bool enable = false;
    bool breakAtEnd = false;
    bool sendMeshes = false;
    bool sendStates = false;
    if (!reader.readBool32(enable) || !reader.readBool32(breakAtEnd) ||
        !reader.readBool32(sendMeshes) || !reader.readBool32(sendStates))
    {
        refuse(EDMT_SET_PROFILING, "needs four switches");
        return;
    }
    if (m_profilingMode == EPM_CAPTURE)
    {
        return;
    }
    m_profilingMode = enable ? EPM_FRAME : EPM_OFF;
    m_breakAtEnd = breakAtEnd;
    m_sendMeshes = sendMeshes;
    m_sendStates = sendStates;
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
        refuse(EDMT_SET_RENDER_OPTIONS, "the fixed fields do not fit the message");
        return;
    }
    std::map<const char*, bool> selected;
    for (core::u32 i = 0; i < count; ++i)
    {
        bool terminated = false;
        const std::string_view name = reader.readString(terminated);
        if (!terminated)
        {
            refuse(EDMT_SET_RENDER_OPTIONS, "a scope name lacks its terminating zero");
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

void CDebugger::sendDeviceInfo()
{
    char text[1000];
    getDeviceInfos(text, sizeof(text));
    beginReply(EDMT_DEVICE_INFO);
    m_writer.write(text);
    sendReply();
}

void CDebugger::sendTime()
{
    beginReply(EDMT_TIME);
    m_writer.write(static_cast<core::u64>(static_cast<core::s64>(std::time(nullptr))));
    sendReply();
}

}  // namespace ferrix::debugger
