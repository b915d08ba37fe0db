#include "base/CNetLog.h"

#include <cstdarg>
#include <cstdio>

CNetLog CNetLog::s_log;

namespace
{

void Print(const char* level, const char* format, va_list arguments)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, arguments);
    std::fprintf(stderr, "netlink %s: %s\n", level, line);
}

}  // namespace

void CNetLog::Error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Print("error", format, arguments);
    va_end(arguments);
}

void CNetLog::Warning(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Print("warning", format, arguments);
    va_end(arguments);
}

CNetLog* GetNetLog()
{
    return &CNetLog::s_log;
}
