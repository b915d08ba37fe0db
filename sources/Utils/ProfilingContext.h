#pragma once

/// Marks the start of a named timing scope ("Application::Update", ...); does nothing on this
/// platform.
inline void PushProfilingContext(const char*) {}

/// Marks the end of the named timing scope; does nothing on this platform.
inline void PopProfilingContext(const char*) {}
