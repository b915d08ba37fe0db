#include "os/CLogger.h"

#include "ferrix/IEventReceiver.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/memory/allocHooks.h"

#include <cstdio>

namespace ferrix
{
namespace
{

const char* levelName(ELOG_LEVEL level)
{
    switch (level)
    {
        case ELL_INFORMATION:
            return "info";
        case ELL_WARNING:
            return "warning";
        case ELL_ERROR:
            return "error";
        default:
            return "log";
    }
}

}  // namespace

CLogger::CLogger(ELOG_LEVEL level, std::FILE* output) : m_level(level), m_output(output) {}

void CLogger::log(const char* text, ELOG_LEVEL level)
{
    if (level < m_level || m_level == ELL_NONE || text == nullptr)
    {
        return;
    }
    if (m_receiver != nullptr)
    {
        SEvent event;
        event.EventType = EET_LOG_TEXT_EVENT;
        event.LogEvent.Text = text;
        event.LogEvent.Level = level;
        if (m_receiver->onEvent(event))
        {
            return;
        }
    }
    if (m_debugger != nullptr)
    {
        m_debugger->addLog(text, "", level);
    }
    if (m_output != nullptr)
    {
        std::fprintf(m_output, "[ferrix %s] %s\n", levelName(level), text);
    }
}

void CLogger::log(const char* text, const char* hint, ELOG_LEVEL level)
{
    if (hint == nullptr || *hint == '\0')
    {
        log(text, level);
        return;
    }
    char line[1024];
    std::snprintf(line, sizeof(line), "%s: %s", text ? text : "", hint);
    log(line, level);
}

void CLogger::logv(ELOG_LEVEL level, const char* format, std::va_list args)
{
    if (level < m_level || m_level == ELL_NONE || format == nullptr)
    {
        return;
    }
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    log(line, level);
}

boost::intrusive_ptr<ILogger> createLogger(ELOG_LEVEL level)
{
    return adopt<ILogger>(new (memory::EMH_DEFAULT) CLogger(level, stderr));
}

}  // namespace ferrix
