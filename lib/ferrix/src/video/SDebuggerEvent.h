#pragma once

#include "ferrix/debugger/CDebugger.h"

namespace ferrix::video::detail
{

/// A profiling scope of the running debugger, when there is one: opened at construction,
/// closed at destruction. drawData (not held) must outlive the scope.
class SDebuggerEvent
{
public:
    explicit SDebuggerEvent(debugger::E_EVENT_KIND kind, const void* drawData = nullptr)
        : m_debugger(debugger::CDebugger::Instance)
    {
        if (m_debugger != nullptr)
        {
            m_debugger->beginEvent({kind, debugger::EventNames[kind]}, drawData);
        }
    }
    ~SDebuggerEvent()
    {
        if (m_debugger != nullptr)
        {
            m_debugger->endEvent();
        }
    }
    SDebuggerEvent(const SDebuggerEvent&) = delete;
    SDebuggerEvent& operator=(const SDebuggerEvent&) = delete;

private:
    debugger::CDebugger* m_debugger;
};

}  // namespace ferrix::video::detail
