#pragma once

/// The library's log object; diagnostics go to stderr with the prefix "netlink". Any thread.
class CNetLog
{
public:
    /// Per-frame upkeep; nothing to do.
    void Update() {}

    /// Writes one error line (printf format) naming what failed.
    static void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// Writes one warning line (printf format).
    static void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static CNetLog s_log;
};

/// The library's log object.
CNetLog* GetNetLog();
