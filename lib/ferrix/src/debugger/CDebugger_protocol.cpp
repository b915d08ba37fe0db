// The requests a client sends: a table routes each type to the handler of its topic. A request
// whose fixed fields do not fit its payload, or whose text lacks its terminator, is refused with
// a log line and changes nothing.
#include "PacketReader.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Printer.h"

#include <ctime>

namespace ferrix::debugger
{

CDebugger::RequestHandler CDebugger::requestHandler(core::u32 type)
{
    struct SRoute
    {
        core::u32 Type;
        RequestHandler Handle;
    };
    static constexpr SRoute ROUTES[] = {
        {EDMT_SET_PROFILING, &CDebugger::handleProfilingRequest},
        {EDMT_SET_COUNTERS, &CDebugger::handleProfilingRequest},
        {EDMT_START_CAPTURE, &CDebugger::handleProfilingRequest},
        {EDMT_STOP_CAPTURE, &CDebugger::handleProfilingRequest},
        {EDMT_GET_EVENT_KINDS, &CDebugger::handleProfilingRequest},
        {EDMT_GET_NAMED_SCOPES, &CDebugger::handleProfilingRequest},
        {EDMT_SET_EVENT_BREAKPOINTS, &CDebugger::handleBreakpointRequest},
        {EDMT_RESUME, &CDebugger::handleBreakpointRequest},
        {EDMT_HOLD, &CDebugger::handleBreakpointRequest},
        {EDMT_HOLD_2, &CDebugger::handleBreakpointRequest},
        {EDMT_SKIP_LIST, &CDebugger::handleBreakpointRequest},
        {EDMT_SET_CONDITIONAL_BREAKPOINTS, &CDebugger::handleBreakpointRequest},
        {EDMT_SET_RENDER_OPTIONS, &CDebugger::handleRenderRequest},
        {EDMT_START_GPU_ANALYSIS, &CDebugger::handleRenderRequest},
        {EDMT_SET_VIEW_OVERRIDE, &CDebugger::handleRenderRequest},
        {EDMT_GET_TWEAKABLES, &CDebugger::handleTweakableRequest},
        {EDMT_GET_TWEAKABLE_VALUES, &CDebugger::handleTweakableRequest},
        {EDMT_SET_TWEAKABLE_VALUES, &CDebugger::handleTweakableRequest},
        {EDMT_GET_MEMORY_REFRESH, &CDebugger::handleMemoryRequest},
        {EDMT_GET_MEMORY_SNAPSHOT, &CDebugger::handleMemoryRequest},
        {EDMT_SET_MEMORY_FLAG, &CDebugger::handleMemoryRequest},
        {EDMT_START_MEMORY_ACTIVITY, &CDebugger::handleMemoryRequest},
        {EDMT_STOP_MEMORY_ACTIVITY, &CDebugger::handleMemoryRequest},
        {EDMT_GET_SYNC_ENTRIES, &CDebugger::handleSyncRequest},
        {EDMT_WRITE_SYNC_FILE, &CDebugger::handleSyncRequest},
        {EDMT_END_SYNC, &CDebugger::handleSyncRequest},
        {EDMT_REMOVE_SYNC_FILE, &CDebugger::handleSyncRequest},
        {EDMT_COPY_SYNC_FILES, &CDebugger::handleSyncRequest},
        {EDMT_REQUEST_SYNC, &CDebugger::handleSyncRequest},
        {EDMT_GET_TEXTURES, &CDebugger::handleTextureRequest},
        {EDMT_GET_TEXTURE_MIPMAP, &CDebugger::handleTextureRequest},
        {EDMT_SET_TEXTURE_OVERRIDE, &CDebugger::handleTextureRequest},
        {EDMT_GET_SCENE_HIERARCHY, &CDebugger::handleSceneRequest},
        {EDMT_GET_NODE_ATTRIBUTES, &CDebugger::handleSceneRequest},
        {EDMT_GET_RES_FILES, &CDebugger::handleSceneRequest},
        {EDMT_GET_MATERIAL_RENDERERS, &CDebugger::handleSceneRequest},
        {EDMT_GET_MATERIAL_RENDERER, &CDebugger::handleSceneRequest},
        {EDMT_GET_BUFFERS, &CDebugger::handleSceneRequest},
        {EDMT_GET_REFERENCES, &CDebugger::handleSceneRequest},
        {EDMT_GET_DEVICE_INFO, &CDebugger::handleDeviceRequest},
        {EDMT_GET_TIME, &CDebugger::handleDeviceRequest},
    };
    for (const SRoute& route : ROUTES)
    {
        if (route.Type == type)
        {
            return route.Handle;
        }
    }
    return nullptr;
}

void CDebugger::parsePacket(core::u32 type, PacketReader& reader)
{
    if (type > EDMT_LAST_REQUEST)
    {
        os::Printer::logf(ELL_ERROR, "debugger: unknown request type %u (%u bytes) ignored", type,
                          reader.remaining());
        return;
    }
    const RequestHandler handle = requestHandler(type);
    if (handle == nullptr)
    {
        os::Printer::logf(ELL_INFORMATION, "debugger: request %u is not served by this build",
                          type);
        return;
    }
    (this->*handle)(type, reader);
}

// ---- Profiling ----

void CDebugger::handleProfilingRequest(core::u32 type, PacketReader& reader)
{
    switch (type)
    {
        case EDMT_SET_PROFILING:
            setProfiling(reader);
            break;
        case EDMT_SET_COUNTERS:
            if (!reader.readBool32(m_countersEnabled))
            {
                refuseRequest(type, "needs a switch");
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
        default:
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
        refuseRequest(EDMT_SET_PROFILING, "needs four switches");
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

// ---- Device ----

void CDebugger::handleDeviceRequest(core::u32 type, PacketReader&)
{
    if (type == EDMT_GET_DEVICE_INFO)
    {
        sendDeviceInfo();
    }
    else
    {
        sendTime();
    }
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
