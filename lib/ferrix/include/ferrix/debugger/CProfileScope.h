#pragma once

#include "ferrix/debugger/CDebugger.h"

namespace ferrix::debugger
{

/// A profiling scope for the lifetime of the object: opens an event of kind named name (a text
/// that outlives the frame, usually a literal) on the running debugger and closes it on
/// destruction. Without a debugger it costs a pointer test. Main thread only; the debugger must
/// outlive the scope.
class CProfileScope
{
public:
    explicit CProfileScope(const char* name, core::u32 kind = EEK_SCOPE)
        : m_debugger(CDebugger::Instance)
    {
        if (m_debugger != nullptr)
        {
            m_debugger->beginEvent({kind, name}, nullptr);
        }
    }
    ~CProfileScope()
    {
        if (m_debugger != nullptr)
        {
            m_debugger->endEvent();
        }
    }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    CDebugger* m_debugger;
};

}  // namespace ferrix::debugger
