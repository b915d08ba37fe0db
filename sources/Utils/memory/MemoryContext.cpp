#include "Utils/memory/MemoryContext.h"

#include "Utils/memory/FerrixMemoryDebugger.h"

#include "ferrix/debugger/CMemoryMonitor.h"

MemoryContext::MemoryContext(const char* name)
    : m_entered(FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger)
{
    if (m_entered)
    {
        ferrix::debugger::CMemoryMonitor::getInstance().pushContext(name);
    }
}

MemoryContext::~MemoryContext()
{
    if (m_entered)
    {
        ferrix::debugger::CMemoryMonitor::getInstance().popContext();
    }
}
