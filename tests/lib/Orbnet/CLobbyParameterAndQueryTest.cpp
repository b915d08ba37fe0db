// Room parameters read their layout from "oconf.bar" and pack to the lobby's block.
#include "Orbnet/CLobbyParameterAndQuery.h"

#include "Orbnet/OrbnetSettings.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "support/PacketHex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

class CLobbyParameterAndQueryTest : public testing::Test
{
protected:
    CLobbyParameterAndQueryTest() { settings.configFolder = scratch.path; }

    void WriteConfig(const std::string& text)
    {
        std::ofstream(settings.configFolder + "/oconf.bar") << text;
    }

    const testing_support::TempDir scratch;
    OrbnetSettings settings;
};

TEST_F(CLobbyParameterAndQueryTest, PacksTheSetEntriesUnderTheirTypes)
{
    WriteConfig("OrbnetMPURL: socket://127.0.0.1:1\nGAME_PARAM_COUNT: 2\nGAME_PARAM_TYPE: 3|7\n");
    CLobbyParameterAndQuery parameters(settings);
    ASSERT_EQ(parameters.GetCount(), 2);
    // No entry set packs to nothing.
    EXPECT_TRUE(parameters.PackParameter().empty());

    parameters.SetParameterValue(1, "zz");
    parameters.SetParameterValue(1, "ab");
    parameters.SetParameterValue(2, "out of range");
    parameters.SetParameterValue(0, nullptr);
    const std::vector<std::uint8_t> block = parameters.PackParameter();
    EXPECT_EQ(Hex(block), "01010700026162");
    EXPECT_EQ(block.size(), 7U);

    parameters.AddQueryCondition(0, 4, "x");
    EXPECT_EQ(Hex(parameters.PackParameter()),
              "02"
              "0004000178"
              "0107000261"
              "62");
}

TEST_F(CLobbyParameterAndQueryTest, CountIsBoundedAndMissingFileGivesNoEntries)
{
    struct Case
    {
        const char* config;
        int count;
    };
    const Case cases[] = {
        {"GAME_PARAM_COUNT: 25\n", 10},
        {"GAME_PARAM_COUNT: -4\n", 0},
        {"GAME_PARAM_TYPE: 3|7\nGAME_PARAM_COUNT: 2\n", 2},
        {nullptr, 0},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(settings.configFolder + "/oconf.bar");
        if (c.config != nullptr)
        {
            WriteConfig(c.config);
        }
        CLobbyParameterAndQuery parameters(settings);
        EXPECT_EQ(parameters.GetCount(), c.count) << (c.config != nullptr ? c.config : "no file");
    }
    // Types listed before the count do not apply.
    WriteConfig("GAME_PARAM_TYPE: 3|7\nGAME_PARAM_COUNT: 2\n");
    EXPECT_EQ(CLobbyParameterAndQuery(settings).GetType(1), 0);
}

}  // namespace
