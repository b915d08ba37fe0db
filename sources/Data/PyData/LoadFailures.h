#pragma once

#include <cstdint>
#include <string>

/// The data files a loader could not use: each one is logged as it happens, and the count and
/// the first file's path are kept for the start-up, which cannot go on without them.
class LoadFailures
{
public:
    /// Logs the file (its path within the bundle) as missing or, with unreadable, as holding
    /// broken data, and counts it.
    void Add(const std::string& path, bool unreadable);

    std::uint32_t Count() const { return m_count; }
    /// The path of the first file added; empty while none failed.
    const std::string& First() const { return m_first; }

private:
    std::uint32_t m_count = 0;
    std::string m_first;
};
