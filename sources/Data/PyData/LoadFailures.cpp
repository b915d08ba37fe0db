#include "Data/PyData/LoadFailures.h"

#include "ferrix/os/Printer.h"

void LoadFailures::Add(const std::string& path, bool unreadable)
{
    ferrix::os::Printer::logf(ferrix::ELL_ERROR, "[PyData Arrays] : ERROR %s \"%s\"",
                              unreadable ? "READING" : "LOADING", path.c_str());
    if (m_count == 0)
    {
        m_first = path;
    }
    ++m_count;
}
