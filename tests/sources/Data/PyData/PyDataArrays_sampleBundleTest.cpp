// The sample bundle built from data/ loads whole: every table file and names file through the
// loader's steps, every constants file, and the text sheets that the language table names.
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/PyData/PyDataTableMap.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "support/CapturingLogger.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace
{

/// Opens resources from the bundle that the build wrote.
std::unique_ptr<IStreamBase> OpenBundleFile(const char* path)
{
    const std::string fullPath = std::string(SAMPLE_BUNDLE_DIR) + "/" + path;
    return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
}

/// The readable source of one data name.
nlohmann::json ReadSource(const std::string& dataName)
{
    std::ifstream file(std::string(SAMPLE_DATA_DIR) + "/pydata/" + dataName + ".json");
    return nlohmann::json::parse(file, nullptr, false);
}

class SampleBundleTest : public ::testing::Test
{
protected:
    SampleBundleTest()
    {
        m_arrays.SetResourceOpener(&OpenBundleFile);
        m_constants.SetResourceOpener(&OpenBundleFile);
    }

    /// Runs a loader's steps to the end; answers the number of calls and keeps what it printed.
    template <class Loader>
    int LoadAll(Loader& loader)
    {
        testing_support::CapturingLogger logger;
        int calls = 1;
        while (!loader.Load())
        {
            ++calls;
        }
        m_output = logger.text();
        return calls;
    }

    PyDataArrays m_arrays{nullptr};
    PyDataConstants m_constants{nullptr};
    std::string m_output;
};

TEST_F(SampleBundleTest, EveryTableFileAndNamesFileLoadsInTheLoadersSteps)
{
    EXPECT_EQ(LoadAll(m_arrays), 73);
    EXPECT_EQ(m_arrays.m_loadStep, 72u);
    EXPECT_EQ(m_arrays.GetFailedFileCount(), 0u) << m_output;
    EXPECT_EQ(m_output, "");
    ASSERT_EQ(GetPyDataTables().size(), 72u);

    // Each table holds the rows of its readable source, named as there: the lookup of the last
    // row's name finds that row.
    for (const PyDataTableInfo& table : GetPyDataTables())
    {
        SCOPED_TRACE(std::string(table.dataName) + ": " + table.tableName);
        const nlohmann::json source = ReadSource(table.dataName);
        ASSERT_FALSE(source.is_discarded());
        const nlohmann::json& rows = source["tables"][table.tableName];
        ASSERT_TRUE(rows.is_array());
        ASSERT_FALSE(rows.empty());
        const std::string lastName = rows.back()["name"];
        EXPECT_EQ(m_arrays.GetOID(table.tableName, lastName.c_str()),
                  static_cast<std::int32_t>(rows.size()) - 1);
    }
}

TEST_F(SampleBundleTest, HoldsTheRowsTheGameAddressesDirectly)
{
    LoadAll(m_arrays);
    struct Case
    {
        const char* table;
        const char* row;
        std::int32_t index;
    };
    const Case cases[] = {
        {"CharacterTable", "KnightPlayerBase", 263}, {"CharacterTable", "MagePlayerBase", 290},
        {"CharacterTable", "RoguePlayerBase", 325},  {"LevelList", "cragfall_outskirts", 41},
        {"LevelList", "cragfall_epilogue", 45},      {"ItemTable", "Potion0", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + ": " + c.row);
        EXPECT_EQ(m_arrays.GetOID(c.table, c.row), c.index);
    }
    ASSERT_GE(Arrays::AnimTable::size, 25u);
    for (std::uint32_t slot = 0; slot < 5; ++slot)
    {
        EXPECT_EQ(Arrays::AnimTable::members[15 + slot].StepsSize, 2u);
        EXPECT_EQ(Arrays::AnimTable::members[20 + slot].StepsSize, 1u);
    }
    EXPECT_STREQ(Arrays::LevelList::members[41].LevelFile, "data/scene/cragfall_outskirts.xml");
    EXPECT_EQ(Arrays::DesignSettingsTable::members[0].DefaultLevelWhenInvalid, 41);
}

TEST_F(SampleBundleTest, EveryConstantsFileLoads)
{
    EXPECT_EQ(LoadAll(m_constants), 28);
    EXPECT_EQ(m_constants.GetFailedFileCount(), 0u) << m_output;
    EXPECT_EQ(m_output, "");
    EXPECT_STREQ(m_constants.getConstantName("DialogStyles", 5), "QuestActivated");
    EXPECT_EQ(m_constants.getConstant("LevelState", "Unlocked"), 1);
    EXPECT_EQ(m_constants.getConstant("TextSheets", "SAVE"), 20);
}

TEST_F(SampleBundleTest, TheSaveSheetHoldsEachLanguagesNumberSeparators)
{
    LoadAll(m_arrays);
    DesignDataSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(&OpenBundleFile);
    struct Case
    {
        std::uint32_t pack;
        const char* decimal;
        const char* thousands;
    };
    const Case cases[] = {{0, ".", ","}, {1, ",", " "}, {2, ",", "."}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pack);
        EXPECT_STREQ(sheets.GetSheetName(c.pack, 20), "SAVE");
        EXPECT_STREQ(strings.getStringIdx(20, 78, c.pack), c.decimal);
        EXPECT_STREQ(strings.getStringIdx(20, 79, c.pack), c.thousands);
        EXPECT_STREQ(strings.getStringIdx(20, 80, c.pack), "10000");
    }
    EXPECT_STREQ(strings.getStringIdx(19, 15, 0), "Warrior");
    EXPECT_STREQ(strings.getStringIdx(20, 78, 8), "SAVE_DECIMAL_SEPARATOR");
}

}  // namespace
