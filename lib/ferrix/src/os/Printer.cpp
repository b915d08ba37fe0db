#include "ferrix/os/Printer.h"

#include "base/Log.h"

#include <cstdio>

namespace ferrix::os
{

namespace
{

ELOG_LEVEL EngineLevel(LogLevel level)
{
    switch (level)
    {
        case LogLevel::Warning:
            return ELL_WARNING;
        case LogLevel::Error:
            return ELL_ERROR;
        case LogLevel::Information:
            break;
    }
    return ELL_INFORMATION;
}

void LogThroughPrinter(const char* text, LogLevel level)
{
    Printer::log(text, EngineLevel(level));
}

// The lines of the layers below the engine go to the engine's logger in every program that has
// one, as if they were its own.
[[maybe_unused]] const bool s_baseLogRouted = (SetLogSink(&LogThroughPrinter), true);

}  // namespace

ILogger* Printer::Logger = nullptr;

void Printer::log(const char* text, ELOG_LEVEL level)
{
    if (Logger != nullptr)
    {
        Logger->log(text, level);
    }
}

void Printer::log(const char* text, const char* hint, ELOG_LEVEL level)
{
    if (Logger != nullptr)
    {
        Logger->log(text, hint, level);
    }
}

void Printer::logf(ELOG_LEVEL level, const char* format, ...)
{
    if (Logger == nullptr)
    {
        return;
    }
    std::va_list args;
    va_start(args, format);
    Logger->logv(level, format, args);
    va_end(args);
}

void Printer::setLogLevel(ELOG_LEVEL level)
{
    if (Logger != nullptr)
    {
        Logger->setLogLevel(level);
    }
}

ELOG_LEVEL Printer::getLogLevel()
{
    return Logger != nullptr ? Logger->getLogLevel() : ELL_NONE;
}

void Printer::print(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
}

}  // namespace ferrix::os
