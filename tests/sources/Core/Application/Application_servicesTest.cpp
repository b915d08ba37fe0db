#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/StateMachine/StateBase.h"
#include "Core/StateMachine/StateMachine.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSLevel.h"
#include "support/FakeDevicePlatform.h"
#include "support/RecordingDevice.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

class PlainState : public StateBase
{
public:
    void Ctor(const StateMachine*) override {}
    void Dtor(const StateMachine*) override {}
    void Update(StateMachine*, double) override {}
    void Draw(const StateMachine*) override {}
};

class ApplicationServicesTest : public ::testing::Test
{
protected:
    ApplicationServicesTest()
    {
        Device::SetPlatform(&m_platform);
        m_app.m_settings = new SavegameManager();
        m_app.m_stateMachine = new StateMachine();
    }
    ~ApplicationServicesTest() override
    {
        m_app.Quit();
        GSLevel::s_level = nullptr;
        GSLevel::s_gsLevel = nullptr;
        Device::SetPlatform(nullptr);
    }

    void PutOnTop(StateBase* state)
    {
        m_app.m_stateMachine->SwitchState(state, false);
        m_app.m_stateMachine->Update(0.0);
    }

    FakeDevicePlatform m_platform;
    PlainState m_menuState;
    PlainState m_levelState;
    Level m_level;
    Application m_app;
};

TEST_F(ApplicationServicesTest, OrientationDecisionTable)
{
    enum Top
    {
        EMPTY,
        START_UP,
        MENU,
        LEVEL_LOADING,
        LEVEL_LOADED
    };
    struct Case
    {
        std::int32_t orientation;
        bool force;
        bool autoReorientation;
        bool tablet;
        Top top;
        bool applied;
        std::int32_t kept;
    };
    const Case cases[] = {
        {1, true, true, false, MENU, false, 3},
        {5, true, true, true, MENU, false, 3},
        {4, false, false, false, MENU, false, 3},
        {4, false, false, true, MENU, false, 3},
        {4, true, false, false, LEVEL_LOADED, true, 4},
        {4, false, true, false, EMPTY, false, 4},
        {4, false, true, false, START_UP, false, 4},
        {4, false, true, false, MENU, true, 4},
        {4, false, true, false, LEVEL_LOADING, true, 4},
        {4, false, true, false, LEVEL_LOADED, false, 4},
        {4, false, true, true, LEVEL_LOADED, true, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.orientation << " force " << c.force << " auto " << c.autoReorientation
                     << " tablet " << c.tablet << " top " << c.top);
        m_platform.m_machine = c.tablet ? "iPad1,1" : "iPhone3,1";
        Device::SetPlatform(&m_platform);
        m_app.m_settings->m_options["AutoOrientation"].value = c.autoReorientation ? 1 : 0;
        m_app.m_requestedOrientation = 3;
        m_app.m_currentOrientation = 3;
        m_app.m_keptOrientation = 3;
        m_level.m_loadStep = c.top == LEVEL_LOADED ? Level::LOAD_STEP_DONE : 10;
        GSLevel::s_level = &m_level;
        GSLevel::s_gsLevel = &m_levelState;
        m_app.m_stateMachine->__clear();
        if (c.top == START_UP)
        {
            m_app.m_stateMachine->SwitchState(&GSInit::s_inst, false);
            m_app.m_stateMachine->Update(0.0);
        }
        else if (c.top == MENU)
        {
            PutOnTop(&m_menuState);
        }
        else if (c.top != EMPTY)
        {
            PutOnTop(&m_levelState);
        }

        EXPECT_EQ(m_app.SetOrientation(c.orientation, c.force), c.applied);
        const bool valid = c.orientation == 3 || c.orientation == 4;
        EXPECT_EQ(m_app.m_requestedOrientation, valid ? c.orientation : 3);
        EXPECT_EQ(m_app.m_keptOrientation, c.kept);
        EXPECT_EQ(m_app.m_currentOrientation, c.applied ? c.orientation : 3);
    }
    m_app.m_stateMachine->__clear();
}

TEST_F(ApplicationServicesTest, VersionNumbersFromTheBundleVersion)
{
    struct Case
    {
        const char* bundleVersion;
        std::int32_t number;
        std::int32_t build;
    };
    const Case cases[] = {
        {"1.0.2", 10002, 2}, {"1.2.3", 12003, 3},   {"1.0", 10000, 0},
        {"2", 20000, 0},     {"1.2.345", 12003, 3}, {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        m_app.m_bundleVersion = c.bundleVersion;
        EXPECT_EQ(m_app.GetVersionNumber(), c.number) << c.bundleVersion;
        EXPECT_EQ(m_app.GetVersionBuild(), c.build) << c.bundleVersion;
    }

    char buffer[4] = {'x', 'x', 'x', 'x'};
    m_app.m_bundleVersion = "1.0.2";
    m_app.GetVersionString(buffer, 4, false);
    EXPECT_STREQ(buffer, "1.0");
    // Without a device the version file cannot be opened: the buffer stays as it was.
    m_app.GetVersionString(buffer, 4, true);
    EXPECT_STREQ(buffer, "1.0");
    m_app.GetVersionString(nullptr, 4, false);
}

TEST_F(ApplicationServicesTest, TheVersionFileGivesItsFirstLine)
{
    const testing_support::TempDir scratch;
    const std::filesystem::path dir = scratch.path;
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "version.txt") << "";
    // The application takes the device's one reference.
    m_app.m_device = boost::intrusive_ptr<ferrix::IDevice>(new RecordingDevice(), false);
    ASSERT_TRUE(m_app.m_device->getFileSystem()->addFolderFileArchive(dir.c_str()));

    struct Case
    {
        const char* contents;
        std::int32_t size;
        const char* line;
    };
    const Case cases[] = {
        {"1.4.7\r\nbuilt by hand\r\n", 16, "1.4.7"},
        {"1.4.7\rbuilt by hand", 16, "1.4.7"},
        {"1.4.7\nbuilt by hand", 16, "1.4.7"},
        {"1.4.7", 16, "1.4.7"},
        {"1.4.7\r\n", 4, "1.4"},
        {"", 16, ""},
    };
    for (const Case& c : cases)
    {
        std::ofstream(dir / "data" / "version.txt", std::ios::binary) << c.contents;
        char buffer[16] = "unchanged";
        m_app.GetVersionString(buffer, c.size, true);
        EXPECT_STREQ(buffer, c.line) << c.contents;
    }
}

TEST_F(ApplicationServicesTest, DeviceLanguageMapsTheEightCodesAndRecordsSupport)
{
    struct Case
    {
        const char* code;
        std::int32_t language;
    };
    const Case cases[] = {{"en", 0},  {"fr", 1},  {"de", 2},      {"it", 3},
                          {"ja", 4},  {"ko", 5},  {"zh-Hans", 6}, {"es", 7},
                          {"pt", -1}, {"EN", -1}, {"zh-Hant", -1}};
    for (const Case& c : cases)
    {
        m_platform.m_language = c.code;
        EXPECT_EQ(m_app.GetDeviceLanguage(), c.language) << c.code;
        EXPECT_EQ(GCSingleton<GameCenter>::GetInstance()->m_deviceLanguageSupported,
                  c.language >= 0)
            << c.code;
    }
}

TEST_F(ApplicationServicesTest, TitleIsLiteralInJapaneseAndZeroPadded)
{
    m_app.m_settings->m_options["Language"].value = 4;
    char title[16];
    std::memset(title, 'x', sizeof(title));
    m_app.GetTitleString(title, sizeof(title));
    EXPECT_STREQ(title, "Thornreach 2");
    EXPECT_EQ(title[15], '\0');

    char shortTitle[5];
    m_app.GetTitleString(shortTitle, sizeof(shortTitle));
    EXPECT_EQ(std::string(shortTitle, 5), "Thorn");
}

TEST_F(ApplicationServicesTest, OptionsAndUncompiledData)
{
    EXPECT_EQ(m_app.GetSavedOption("DPad"), 0);
    EXPECT_FALSE(m_app.IsUsingDPad());
    // An on/off row whose "on" value is 2.
    Structs::GameOption row;
    row.Max = 2;
    m_app.m_settings->m_options["DPad"] = {&row, 2};
    EXPECT_EQ(m_app.GetSavedOption("DPad"), 2);
    EXPECT_TRUE(m_app.IsUsingDPad());
    EXPECT_TRUE(m_app.IsSavedOptionOn("DPad"));

    EXPECT_FALSE(m_app.IsUsingUncompiledData("level.mlx"));
    m_app.m_debugLevelFile = "dungeon.xml";
    EXPECT_TRUE(m_app.IsUsingUncompiledData("level.mlx"));
    EXPECT_TRUE(m_app.IsUsingUncompiledData("a.mgp.bin"));
    EXPECT_FALSE(m_app.IsUsingUncompiledData("level.bdae"));
}

}  // namespace
