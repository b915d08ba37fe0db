#include "Core/Device/Device.h"

#include "Core/Application/Application.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/Device/IDevicePlatform.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/utsname.h>

namespace
{

constexpr int FIXED_PIPELINE_DRIVERS = 0x07;
constexpr int PROGRAMMABLE_PIPELINE_DRIVERS = 0x78;

// The desktop stand-in: the machine name comes from the kernel, which no game table knows; the
// rest are the answers of a plain desktop window without the handheld's services.
class LinuxDevicePlatform final : public IDevicePlatform
{
public:
    LinuxDevicePlatform()
    {
        utsname info{};
        if (uname(&info) == 0)
        {
            m_machine = info.machine;
        }
    }

    const char* GetModelName() const override { return "Linux"; }
    const char* GetMachineName() const override { return m_machine.c_str(); }
    const char* GetSystemVersion() const override { return "4.3"; }
    bool GetScreenModePx(int&, int&) const override { return false; }
    int GetVideoDriverType() const override
    {
        const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
        const ferrix::video::IVideoDriver* driver =
            device != nullptr ? device->getVideoDriver() : nullptr;
        return driver != nullptr ? static_cast<int>(driver->getDriverType()) : 0;
    }
    bool HasGameCenter() const override { return false; }
    bool HasBluetooth() const override { return false; }
    void GetPreferredLanguage(char* buffer, std::size_t bufferSize) const override
    {
        LanguageCodeFromLocale(GetUserLocaleName().c_str(), buffer, bufferSize);
    }

private:
    std::string m_machine = "unknown";
};

const LinuxDevicePlatform s_linuxPlatform;
const IDevicePlatform* s_platform = &s_linuxPlatform;

bool Equal(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Reads the leading digits of one dotted part and moves past the part and its dot.
long NextVersionPart(const char*& text)
{
    long value = 0;
    while (*text >= '0' && *text <= '9')
    {
        value = std::min(value * 10 + (*text - '0'), 1000000000L);
        ++text;
    }
    while (*text != '\0' && *text != '.')
    {
        ++text;
    }
    if (*text == '.')
    {
        ++text;
    }
    return value;
}

}  // namespace

int Device::m_model = -1;

void Device::SetPlatform(const IDevicePlatform* platform)
{
    s_platform = platform != nullptr ? platform : &s_linuxPlatform;
    m_model = -1;
}

int Device::GetModel()
{
    if (m_model != MODEL_UNKNOWN)
    {
        return m_model;
    }
    const char* model = s_platform->GetModelName();
    if (Equal(model, "iPhone Simulator"))
    {
        m_model = MODEL_SIMULATOR;
    }
    else if (Equal(model, "iPod Touch") || Equal(model, "iPod touch") || Equal(model, "iPod"))
    {
        m_model = MODEL_IPOD_TOUCH;
    }
    else
    {
        const char* machine = s_platform->GetMachineName();
        ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "Machine type is: %s", machine);
        static constexpr const char* MACHINES[] = {"iPhone1,1", "iPhone1,2", "iPhone2,1",
                                                   "iPhone3,1", "iPad1,1"};
        for (int i = 0; i < 5; ++i)
        {
            if (Equal(machine, MACHINES[i]))
            {
                m_model = MODEL_IPHONE_1_1 + i;
            }
        }
    }
    return m_model;
}

bool Device::IsIphoneHighRez()
{
    int width = 0;
    int height = 0;
    if (!s_platform->GetScreenModePx(width, height) || width <= 0 || height <= 0)
    {
        return false;
    }
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    // L / S == 1.5 exactly, in integers.
    return longer >= 960 && 2 * longer == 3 * shorter;
}

bool Device::IsFixedPipeline()
{
    return (s_platform->GetVideoDriverType() & FIXED_PIPELINE_DRIVERS) != 0;
}

bool Device::IsHighPerformance()
{
    return (s_platform->GetVideoDriverType() & PROGRAMMABLE_PIPELINE_DRIVERS) != 0;
}

int Device::CompareVersions(const char* a, const char* b)
{
    a = a != nullptr ? a : "0";
    b = b != nullptr ? b : "0";
    while (*a != '\0' || *b != '\0')
    {
        const long partA = NextVersionPart(a);
        const long partB = NextVersionPart(b);
        if (partA != partB)
        {
            return partA < partB ? -1 : 1;
        }
    }
    return 0;
}

bool Device::IsiOSVersionSupported(const char* version)
{
    return CompareVersions(s_platform->GetSystemVersion(), version) >= 0;
}

bool Device::IsGameCenterSupported()
{
    const char* machine = s_platform->GetMachineName();
    if (Equal(machine, "iPhone1,2") || Equal(machine, "iPod2,1"))
    {
        return false;
    }
    return s_platform->HasGameCenter() && IsiOSVersionSupported("4.1");
}

bool Device::IsBluetoothSupported()
{
    if (!s_platform->HasBluetooth())
    {
        return false;
    }
    const int model = GetModel();
    if (model == MODEL_UNKNOWN || model == MODEL_IPHONE_2_1 || model == MODEL_IPHONE_3_1 ||
        model == MODEL_IPAD_1_1)
    {
        return true;
    }
    const char* machine = s_platform->GetMachineName();
    return !Equal(machine, "iPhone1,1") && !Equal(machine, "iPod1,1");
}

void GetDeviceLanguage(char* buffer, std::size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
    {
        return;
    }
    buffer[0] = '\0';
    s_platform->GetPreferredLanguage(buffer, bufferSize);
}
