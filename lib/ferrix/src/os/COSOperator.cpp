#include "os/COSOperator.h"

#include "ferrix/memory/allocHooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ferrix
{
namespace
{

// Reads the current clock of processor 0 in kHz from cpufreq, or the first "cpu MHz" line of
// /proc/cpuinfo; Linux has no single clock-rate query.
bool readProcessorMHz(core::u32* mhz)
{
    if (std::FILE* file = std::fopen("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "r"))
    {
        unsigned long kHz = 0;
        const bool ok = std::fscanf(file, "%lu", &kHz) == 1 && kHz > 0;
        std::fclose(file);
        if (ok)
        {
            *mhz = static_cast<core::u32>(kHz / 1000u);
            return true;
        }
    }
    std::FILE* file = std::fopen("/proc/cpuinfo", "r");
    if (file == nullptr)
    {
        return false;
    }
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof(line), file) != nullptr)
    {
        if (std::strncmp(line, "cpu MHz", 7) != 0)
        {
            continue;
        }
        const char* colon = std::strchr(line, ':');
        char* end = nullptr;
        const double value = colon ? std::strtod(colon + 1, &end) : 0.0;
        if (colon != nullptr && end != colon + 1 && value > 0.0)
        {
            *mhz = static_cast<core::u32>(value);
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

}  // namespace

COSOperator::COSOperator(const char* version, IClipboard* clipboard) : m_clipboard(clipboard)
{
    // Each byte widens sign-extended, as the version text is plain ASCII from uname.
    for (const char* c = version; c != nullptr && *c != '\0'; ++c)
    {
        m_version.push_back(static_cast<wchar_t>(static_cast<signed char>(*c)));
    }
}

bool COSOperator::getProcessorSpeedMHz(core::u32* mhz) const
{
    core::u32 value = 0;
    if (!readProcessorMHz(&value))
    {
        return false;
    }
    if (mhz != nullptr)
    {
        *mhz = value;
    }
    return true;
}

boost::intrusive_ptr<IOSOperator> createOSOperator(const char* version, IClipboard* clipboard)
{
    return adopt<IOSOperator>(new (memory::EMH_DEFAULT) COSOperator(version, clipboard));
}

}  // namespace ferrix
