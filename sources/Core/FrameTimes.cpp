#include "FrameTimes.h"

#include "ferrix/os/Printer.h"

#include <time.h>

namespace
{

/// The CPU time of all the process's threads so far, in microseconds.
std::uint64_t ProcessCpuUs()
{
    timespec now{};
    (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

}  // namespace

bool FrameTimes::Open(const std::string& path)
{
    if (path.empty())
    {
        return true;
    }
    m_file.reset(std::fopen(path.c_str(), "w"));
    if (m_file == nullptr)
    {
        ferrix::os::Printer::log("cragfall: the frame-times file cannot be written", path.c_str(),
                                 ferrix::ELL_ERROR);
        return false;
    }
    m_lastUs = ProcessCpuUs();
    return true;
}

void FrameTimes::FrameDone(int frame)
{
    if (m_file == nullptr)
    {
        return;
    }
    const std::uint64_t nowUs = ProcessCpuUs();
    std::fprintf(m_file.get(), "%d %llu\n", frame,
                 static_cast<unsigned long long>(nowUs - m_lastUs));
    m_lastUs = nowUs;
}
