#include "ferrix/debugger/CDebugger.h"

namespace ferrix::debugger
{

CDebugger* CDebugger::Instance = nullptr;

bool CDebugger::getSynchronizedFileName(const char* /*fileName*/, char* /*buffer*/,
                                        std::size_t /*bufferSize*/) const
{
    // No synchronisation pattern or folder can be set yet, so no name is ever redirected.
    return false;
}

}  // namespace ferrix::debugger
