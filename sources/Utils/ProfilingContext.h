#pragma once

#include "ferrix/debugger/CProfileScope.h"

/// Marks the start of a named timing scope ("Application::Update", ...); does nothing on this
/// platform.
inline void PushProfilingContext(const char*) {}

/// Marks the end of the named timing scope; does nothing on this platform.
inline void PopProfilingContext(const char*) {}

/// A named timing scope for the lifetime of the object: the engine debugger's profiling event,
/// which a connected client records, and the game's profiling context of the same name. name
/// must outlive the frame (a literal). Main thread only.
class ProfilingScope
{
public:
    explicit ProfilingScope(const char* name) : m_name(name), m_event(name)
    {
        PushProfilingContext(name);
    }
    ~ProfilingScope() { PopProfilingContext(m_name); }
    ProfilingScope(const ProfilingScope&) = delete;
    ProfilingScope& operator=(const ProfilingScope&) = delete;

private:
    const char* m_name;
    ferrix::debugger::CProfileScope m_event;
};
