#pragma once

#include "ferrix/ILogger.h"

namespace ferrix::os
{

/// The front through which every engine unit logs. Without an installed logger every log call
/// does nothing. Main thread only.
class Printer
{
public:
    /// The installed logger, not owned here; null at program start.
    static ILogger* Logger;

    static void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION);
    static void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION);
    static void logf(ELOG_LEVEL level, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    static void setLogLevel(ELOG_LEVEL level);
    /// The logger's level, or ELL_NONE without a logger.
    static ELOG_LEVEL getLogLevel();
    /// Writes the formatted text and a line break to standard output, logger or not.
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace ferrix::os
