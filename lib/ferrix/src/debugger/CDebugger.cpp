#include "ferrix/debugger/CDebugger.h"

namespace ferrix::debugger
{

CDebugger* CDebugger::Instance = nullptr;

const char* const EventNames[EEK_COUNT] = {"",
                                           "run",
                                           "clear",
                                           "swap",
                                           "draw",
                                           "drawImpl",
                                           "",
                                           "",
                                           "",
                                           "mapImpl",
                                           "unmapImpl",
                                           "pushRenderTarget",
                                           "popRenderTarget"};

CDebugger::~CDebugger()
{
    if (Instance == this)
    {
        Instance = nullptr;
    }
}

void CDebugger::init(IDevice* device)
{
    // No listening socket or discovery is opened here: remote access is a separate, explicit
    // switch of the debugger subsystem and never on by default.
    m_device = device;
    Instance = this;
}

void CDebugger::initResourceSynchronization(bool) {}

void CDebugger::updateFrame()
{
    ++m_frameCount;
}

void CDebugger::update() {}

void CDebugger::beginEvent(const SEventRecord&, const void*)
{
    ++m_eventDepth;
}

void CDebugger::endEvent()
{
    if (m_eventDepth > 0)
    {
        --m_eventDepth;
    }
}

bool CDebugger::getSynchronizedFileName(const char* /*fileName*/, char* /*buffer*/,
                                        std::size_t /*bufferSize*/) const
{
    // No synchronisation pattern or folder can be set yet, so no name is ever redirected.
    return false;
}

}  // namespace ferrix::debugger
