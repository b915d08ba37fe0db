#include "ferrix/debugger/CDebugger.h"

#include "CNetInterface.h"
#include "CNetSocket.h"
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CTweakable.h"

#include <algorithm>
#include <cstring>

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
    RenderOptions = m_currentFrame;
    // Remote access is never on by default: only an address the program names opens sockets.
    const char* address =
        device != nullptr ? device->getCreationParameters().DebuggerAddress : nullptr;
    if (address != nullptr && address[0] != '\0')
    {
        openListener(address);
    }
}

void CDebugger::initResourceSynchronization(bool) {}

void CDebugger::registerBuffer(video::IBuffer* buffer)
{
    if (buffer != nullptr && !isBufferRegistered(buffer))
    {
        m_buffers.push_back(buffer);
    }
}

void CDebugger::unregisterBuffer(video::IBuffer* buffer)
{
    const auto found = std::find(m_buffers.begin(), m_buffers.end(), buffer);
    if (found != m_buffers.end())
    {
        *found = m_buffers.back();
        m_buffers.pop_back();
    }
}

bool CDebugger::isBufferRegistered(const video::IBuffer* buffer) const
{
    return std::find(m_buffers.begin(), m_buffers.end(), buffer) != m_buffers.end();
}

void CDebugger::registerTweakable(CTweakable* tweakable)
{
    if (tweakable != nullptr &&
        std::find(m_tweakables.begin(), m_tweakables.end(), tweakable) == m_tweakables.end())
    {
        m_tweakables.push_back(tweakable);
    }
}

void CDebugger::unregisterTweakable(CTweakable* tweakable)
{
    // Order kept: lookups by instance name find the earliest registration.
    const auto found = std::find(m_tweakables.begin(), m_tweakables.end(), tweakable);
    if (found != m_tweakables.end())
    {
        m_tweakables.erase(found);
    }
}

CTweakable* CDebugger::findTweakable(const char* instanceName) const
{
    if (instanceName == nullptr)
    {
        return nullptr;
    }
    for (CTweakable* tweakable : m_tweakables)
    {
        if (std::strcmp(tweakable->getInstanceName(), instanceName) == 0)
        {
            return tweakable;
        }
    }
    return nullptr;
}

bool CDebugger::getSynchronizedFileName(const char* /*fileName*/, char* /*buffer*/,
                                        std::size_t /*bufferSize*/) const
{
    // No synchronisation pattern or folder can be set yet, so no name is ever redirected.
    return false;
}

}  // namespace ferrix::debugger
