#include "Core/Device/Device.h"

#include "Core/Application/Application.h"
#include "Core/Device/IDevicePlatform.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

class FakePlatform : public IDevicePlatform
{
public:
    const char* GetModelName() const override { return m_modelName.c_str(); }
    const char* GetMachineName() const override
    {
        ++m_machineReads;
        return m_machine.c_str();
    }
    const char* GetSystemVersion() const override { return m_version.c_str(); }
    bool GetScreenModePx(int& widthPx, int& heightPx) const override
    {
        widthPx = m_widthPx;
        heightPx = m_heightPx;
        return m_hasMode;
    }
    int GetVideoDriverType() const override { return m_driverType; }
    bool HasGameCenter() const override { return m_gameCenter; }
    bool HasBluetooth() const override { return m_bluetooth; }
    void GetPreferredLanguage(char* buffer, std::size_t bufferSize) const override
    {
        const std::size_t length = std::min(m_language.size(), bufferSize - 1);
        std::memcpy(buffer, m_language.data(), length);
        buffer[length] = '\0';
    }

    std::string m_modelName = "iPhone";
    std::string m_machine = "iPhone3,1";
    std::string m_version = "4.2.1";
    bool m_hasMode = true;
    int m_widthPx = 640;
    int m_heightPx = 960;
    int m_driverType = 0;
    bool m_gameCenter = true;
    bool m_bluetooth = true;
    std::string m_language = "fr";
    mutable int m_machineReads = 0;
};

class DeviceTest : public testing::Test
{
protected:
    void SetUp() override { Device::SetPlatform(&m_platform); }
    void TearDown() override { Device::SetPlatform(nullptr); }
    void Use(const FakePlatform& platform) { Device::SetPlatform(&platform); }

    FakePlatform m_platform;
};

TEST_F(DeviceTest, ModelCodes)
{
    struct Case
    {
        const char* modelName;
        const char* machine;
        int code;
    };
    const Case cases[] = {
        {"iPhone Simulator", "iPhone3,1", 0},
        {"iPod touch", "iPod3,1", 1},
        {"iPod Touch", "x", 1},
        {"iPod", "x", 1},
        {"iPhone", "iPhone1,1", 2},
        {"iPhone", "iPhone1,2", 3},
        {"iPhone", "iPhone2,1", 4},
        {"iPhone", "iPhone3,1", 5},
        {"iPad", "iPad1,1", 6},
        {"iPhone", "iPhone4,1", -1},
    };
    for (const Case& c : cases)
    {
        FakePlatform platform;
        platform.m_modelName = c.modelName;
        platform.m_machine = c.machine;
        Use(platform);
        EXPECT_EQ(Device::GetModel(), c.code) << c.modelName << " " << c.machine;
        EXPECT_EQ(Device::GetModel(), c.code);
    }
}

TEST_F(DeviceTest, KnownModelIsCachedUnknownIsLookedUpAgain)
{
    EXPECT_EQ(Device::GetModel(), 5);
    m_platform.m_machine = "iPad1,1";
    EXPECT_EQ(Device::GetModel(), 5);

    FakePlatform unknown;
    unknown.m_machine = "iPhone9,9";
    Use(unknown);
    EXPECT_EQ(Device::GetModel(), -1);
    EXPECT_EQ(Device::GetModel(), -1);
    EXPECT_GE(unknown.m_machineReads, 2);
    EXPECT_TRUE(Device::IsBluetoothSupported());
}

TEST_F(DeviceTest, HighResolutionScreens)
{
    struct Case
    {
        bool hasMode;
        int width, height;
        bool highRez;
    };
    const Case cases[] = {{true, 640, 960, true},   {true, 960, 640, true},
                          {true, 768, 1024, false}, {true, 320, 480, false},
                          {false, 640, 960, false}, {true, 0, 0, false}};
    for (const Case& c : cases)
    {
        m_platform.m_hasMode = c.hasMode;
        m_platform.m_widthPx = c.width;
        m_platform.m_heightPx = c.height;
        EXPECT_EQ(Device::IsIphoneHighRez(), c.highRez) << c.width << "x" << c.height;
    }
}

TEST_F(DeviceTest, DriverFamilies)
{
    m_platform.m_driverType = 2;
    EXPECT_TRUE(Device::IsFixedPipeline());
    EXPECT_FALSE(Device::IsHighPerformance());
    m_platform.m_driverType = 8;
    EXPECT_FALSE(Device::IsFixedPipeline());
    EXPECT_TRUE(Device::IsHighPerformance());
    m_platform.m_driverType = 0;
    EXPECT_FALSE(Device::IsFixedPipeline());
    EXPECT_FALSE(Device::IsHighPerformance());
}

TEST_F(DeviceTest, VersionsCompareNumerically)
{
    struct Case
    {
        const char* system;
        const char* wanted;
        bool supported;
    };
    const Case cases[] = {{"4.1", "4.1", true},  {"4.2.1", "4.1", true}, {"4.0", "4.1", false},
                          {"4.10", "4.9", true}, {"4", "4.0.0", true},   {"3.1.3", "3.2", false},
                          {"5.0", nullptr, true}};
    for (const Case& c : cases)
    {
        m_platform.m_version = c.system;
        EXPECT_EQ(Device::IsiOSVersionSupported(c.wanted), c.supported) << c.system;
    }
}

TEST_F(DeviceTest, GameCenterAndBluetooth)
{
    EXPECT_TRUE(Device::IsGameCenterSupported());
    m_platform.m_version = "4.0";
    EXPECT_FALSE(Device::IsGameCenterSupported());
    m_platform.m_version = "4.1";
    m_platform.m_machine = "iPod2,1";
    EXPECT_FALSE(Device::IsGameCenterSupported());
    m_platform.m_machine = "iPhone3,1";
    m_platform.m_gameCenter = false;
    EXPECT_FALSE(Device::IsGameCenterSupported());

    struct Case
    {
        const char* modelName;
        const char* machine;
        bool bluetooth;
    };
    const Case cases[] = {{"iPhone", "iPhone1,1", false},
                          {"iPod touch", "iPod1,1", false},
                          {"iPod touch", "iPod2,1", true},
                          {"iPhone", "iPhone3,1", true},
                          {"iPhone Simulator", "x86_64", true}};
    for (const Case& c : cases)
    {
        FakePlatform platform;
        platform.m_modelName = c.modelName;
        platform.m_machine = c.machine;
        Use(platform);
        EXPECT_EQ(Device::IsBluetoothSupported(), c.bluetooth) << c.machine;
        platform.m_bluetooth = false;
        EXPECT_FALSE(Device::IsBluetoothSupported());
    }
}

// The desktop answers from the video driver of the application's device, as the handset does.
TEST_F(DeviceTest, LinuxDriverFamiliesComeFromTheApplicationsDevice)
{
    Device::SetPlatform(nullptr);
    Application& app = Singleton<Application>::s_inst;
    ASSERT_EQ(app.m_device.get(), nullptr);
    EXPECT_FALSE(Device::IsFixedPipeline());
    EXPECT_FALSE(Device::IsHighPerformance());
    struct Case
    {
        ferrix::core::s32 driverType;
        bool fixed;
        bool highPerformance;
    };
    for (const Case& c : {Case{ferrix::video::EDT_OGLES2, false, true},
                          Case{ferrix::video::EDT_OGLES1, true, false},
                          Case{ferrix::video::EDT_NULL, false, false}})
    {
        app.m_device = ferrix::adopt(new RecordingDevice(c.driverType));
        EXPECT_EQ(Device::IsFixedPipeline(), c.fixed) << c.driverType;
        EXPECT_EQ(Device::IsHighPerformance(), c.highPerformance) << c.driverType;
        app.m_device = nullptr;
    }
}

TEST_F(DeviceTest, LinuxStandInIsAPlainDesktop)
{
    Device::SetPlatform(nullptr);
    EXPECT_EQ(Device::GetModel(), -1);
    EXPECT_FALSE(Device::IsIphoneHighRez());
    EXPECT_FALSE(Device::IsGameCenterSupported());
    EXPECT_FALSE(Device::IsBluetoothSupported());
    EXPECT_TRUE(Device::IsiOSVersionSupported("4.1"));
    char language[16] = "zz";
    GetDeviceLanguage(language);
    EXPECT_GT(std::strlen(language), 0u);
}

TEST_F(DeviceTest, DeviceLanguageIsBounded)
{
    m_platform.m_language = "zh-Hans";
    char language[16];
    GetDeviceLanguage(language);
    EXPECT_STREQ(language, "zh-Hans");
    char small[3];
    GetDeviceLanguage(small);
    EXPECT_STREQ(small, "zh");
    GetDeviceLanguage(nullptr, 4);
    GetDeviceLanguage(small, 0);
}

}  // namespace
