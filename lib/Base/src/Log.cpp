#include "base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace
{

constinit LogSink s_sink = nullptr;

}  // namespace

void SetLogSink(LogSink sink)
{
    s_sink = sink;
}

void Log(const char* text, LogLevel level)
{
    if (s_sink != nullptr)
    {
        s_sink(text, level);
    }
}

void Logf(LogLevel level, const char* format, ...)
{
    if (s_sink == nullptr)
    {
        return;
    }
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    s_sink(text, level);
}
