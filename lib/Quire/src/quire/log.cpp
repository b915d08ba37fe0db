#include "quire/log.h"

#include <cstdarg>
#include <cstdio>

namespace quire
{

namespace
{

constexpr int LOG_BUFFER_BYTES = 500;

// The player's one log channel: the callback and the buffer both formatting functions share.
// Main thread only, like every user of the log.
log_callback s_log_callback = standard_logger;
char s_log_buffer[LOG_BUFFER_BYTES];

void Deliver(bool error, const char* format, std::va_list args)
{
    if (s_log_callback == nullptr)
    {
        return;
    }
    std::vsnprintf(s_log_buffer, sizeof(s_log_buffer), format, args);
    s_log_callback(error, s_log_buffer);
}

}  // namespace

void register_log_callback(log_callback callback)
{
    s_log_callback = callback;
}

void log_error(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    Deliver(true, format, args);
    va_end(args);
}

void log_msg(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    Deliver(false, format, args);
    va_end(args);
}

void standard_logger(bool, const char* message)
{
    // Standard output belongs to the program; the player's diagnostics never mix into it.
    std::fputs(message, stderr);
}

bool get_verbose_parse()
{
    return false;
}

}  // namespace quire
