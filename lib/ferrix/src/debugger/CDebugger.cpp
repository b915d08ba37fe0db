#include "ferrix/debugger/CDebugger.h"

#include "CNetInterface.h"
#include "CNetSocket.h"
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CMemoryMonitor.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ferrix::debugger
{

CDebugger* CDebugger::Instance = nullptr;
SRenderOptions* CDebugger::RenderOptions = nullptr;
SRenderOptions CDebugger::DefaultRenderOptions;

const char* const EventNames[EEK_COUNT] = {"scope",
                                           "run",
                                           "clear",
                                           "swap",
                                           "draw",
                                           "drawImpl",
                                           "texBind",
                                           "texLock",
                                           "texUnlock",
                                           "mapImpl",
                                           "unmapImpl",
                                           "pushRenderTarget",
                                           "popRenderTarget",
                                           "drawInterpolationFrame",
                                           "skin",
                                           "morph"};

CDebugger::CDebugger() = default;

void CDebugger::releaseTextures()
{
    for (core::u32 type = 0; type < video::ETT_COUNT; ++type)
    {
        m_textures1x1[type] = nullptr;
        m_mipmapTextures[type].clear();
    }
}

CDebugger::~CDebugger()
{
    if (Instance == this)
    {
        Instance = nullptr;
        RenderOptions = nullptr;
    }
    close();
    m_listenInterface.reset();
    m_multicastInterface.reset();
    m_device = nullptr;
}

void CDebugger::init(IDevice* device)
{
    m_device = device;
    Instance = this;
    // The monitor exists from here, so the device's start stamps its base time.
    CMemoryMonitor::getInstance();
    RenderOptions = m_currentFrame;
    // Remote access is never on by default: only an address the program names opens sockets.
    const char* address =
        device != nullptr ? device->getCreationParameters().DebuggerAddress : nullptr;
    if (address != nullptr && address[0] != '\0')
    {
        openListener(address);
    }
}

void CDebugger::registerBuffer(video::IBuffer* buffer)
{
    const auto at = std::lower_bound(m_buffers.begin(), m_buffers.end(), buffer, std::less<>());
    if (buffer != nullptr && (at == m_buffers.end() || *at != buffer))
    {
        m_buffers.insert(at, buffer);
    }
}

void CDebugger::unregisterBuffer(video::IBuffer* buffer)
{
    const auto at = std::lower_bound(m_buffers.begin(), m_buffers.end(), buffer, std::less<>());
    if (at != m_buffers.end() && *at == buffer)
    {
        m_buffers.erase(at);
    }
}

bool CDebugger::isBufferRegistered(const video::IBuffer* buffer) const
{
    return std::binary_search(m_buffers.begin(), m_buffers.end(), buffer, std::less<>());
}

}  // namespace ferrix::debugger
