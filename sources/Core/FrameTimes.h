#pragma once

// The CPU time of each frame, for the frame-cost tool.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

/// Writes the CPU time of all the process's threads that each frame took, one line a frame
/// ("FRAME MICROSECONDS"), so that a frame's cost shows apart from its neighbours'. Main thread
/// only.
class FrameTimes
{
public:
    /// Opens path for writing; an empty path writes nothing. False (logged) when it cannot be
    /// opened.
    [[nodiscard]] bool Open(const std::string& path);
    /// Writes frame's line: the CPU time since the previous frame ended (since Open for the first).
    void FrameDone(int frame);

private:
    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::uint64_t m_lastUs = 0;
};
