#pragma once

#include "ferrix/ILogger.h"

#include <cstdio>

namespace ferrix
{

/// Writes lines at or above its level to a stdio stream and passes them to its receiver as log
/// events; the debugger it is handed gets a copy of each line for its client.
class CLogger : public ILogger
{
public:
    CLogger(ELOG_LEVEL level, std::FILE* output);

    ELOG_LEVEL getLogLevel() const override { return m_level; }
    void setLogLevel(ELOG_LEVEL level) override { m_level = level; }
    void log(const char* text, ELOG_LEVEL level) override;
    void log(const char* text, const char* hint, ELOG_LEVEL level) override;
    void setReceiver(IEventReceiver* receiver) override { m_receiver = receiver; }
    void setDebugger(debugger::CDebugger* debugger) override { m_debugger = debugger; }
    void logv(ELOG_LEVEL level, const char* format, std::va_list args) override;

private:
    ELOG_LEVEL m_level;
    std::FILE* m_output;
    IEventReceiver* m_receiver = nullptr;
    debugger::CDebugger* m_debugger = nullptr;
};

}  // namespace ferrix
