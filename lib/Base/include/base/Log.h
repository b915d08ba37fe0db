#pragma once

/// How much a log line matters; the engine's logger maps these onto its own levels.
enum class LogLevel
{
    Information,
    Warning,
    Error,
};

/// Where the lines of Log and Logf go: the program's logger, installed by whoever owns it.
using LogSink = void (*)(const char* text, LogLevel level);

/// Installs sink (null: lines are dropped, as they are before any is installed). Main thread,
/// before the first line.
void SetLogSink(LogSink sink);
/// Hands text to the installed sink; nothing without one.
void Log(const char* text, LogLevel level = LogLevel::Information);
/// Log of the printf-formatted text, cut at 1023 bytes.
void Logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
