#pragma once

#include "Core/Device/IDevicePlatform.h"

#include <algorithm>
#include <cstring>
#include <string>

/// A device whose machine name and language the test sets; install with Device::SetPlatform.
class FakeDevicePlatform : public IDevicePlatform
{
public:
    const char* GetModelName() const override { return "iPhone"; }
    const char* GetMachineName() const override { return m_machine.c_str(); }
    const char* GetSystemVersion() const override { return "4.3"; }
    bool GetScreenModePx(int& widthPx, int& heightPx) const override
    {
        widthPx = 960;
        heightPx = 640;
        return true;
    }
    int GetVideoDriverType() const override { return m_driverType; }
    bool HasGameCenter() const override { return false; }
    bool HasBluetooth() const override { return false; }
    void GetPreferredLanguage(char* buffer, std::size_t bufferSize) const override
    {
        if (bufferSize == 0)
        {
            return;
        }
        const std::size_t length = std::min(m_language.size(), bufferSize - 1);
        std::memcpy(buffer, m_language.data(), length);
        buffer[length] = '\0';
    }

    /// "iPad1,1" is the tablet (model 6).
    std::string m_machine = "iPhone3,1";
    std::string m_language = "en";
    /// The running driver's type bits (0x07 fixed-function, 0x78 programmable).
    int m_driverType = 0;
};
