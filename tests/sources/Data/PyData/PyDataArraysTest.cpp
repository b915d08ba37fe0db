#include "Data/PyData/PyDataArrays.h"

#include "Data/PyData/PyDataTableMap.h"
#include "Data/PyData/PyDataTables.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"
#include "support/CapturingLogger.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

/// Opens resources from the fixture folder that the data writer filled at build time.
std::unique_ptr<IStreamBase> OpenFixture(const char* path)
{
    const std::string fullPath = std::string(PYDATA_FIXTURE_DIR) + "/" + path;
    return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
}

class PyDataArraysTest : public ::testing::Test
{
protected:
    PyDataArraysTest() { m_arrays.SetResourceOpener(&OpenFixture); }

    /// Loads everything; answers the number of Load calls it took.
    int LoadAll()
    {
        testing_support::CapturingLogger logger;
        int calls = 1;
        while (!m_arrays.Load())
        {
            ++calls;
        }
        m_output = logger.text();
        return calls;
    }

    PyDataArrays m_arrays{nullptr};
    std::string m_output;
};

TEST_F(PyDataArraysTest, AFullLoadTakes73CallsAndCountsMissingFiles)
{
    EXPECT_EQ(LoadAll(), 73);
    EXPECT_TRUE(m_arrays.Load());
    EXPECT_EQ(m_arrays.m_loadStep, 72u);
    // Every data name with fixture files loads cleanly; the files of the others are missing,
    // which is an error unless a bundle may leave them out.
    std::uint32_t missing = 0;
    for (std::size_t i = 0; i < GetPyDataNames().size(); ++i)
    {
        const std::string file = std::string(GetPyDataNames()[i]) + "_pyarray.bin";
        const bool present =
            std::filesystem::exists(std::string(PYDATA_FIXTURE_DIR) + "/pydata/" + file);
        const bool error = !present && !GetPyDataOptional()[i];
        missing += error ? 1 : 0;
        SCOPED_TRACE(file);
        const bool reported =
            m_output.find("ERROR LOADING \"pydata/" + file + "\"") != std::string::npos;
        EXPECT_EQ(reported, error);
        EXPECT_EQ(m_output.find("ERROR READING \"pydata/" + file + "\""), std::string::npos);
    }
    EXPECT_EQ(m_arrays.GetFailedFileCount(), 2 * missing);

    ASSERT_EQ(Arrays::Listeners::size, 2u);
    EXPECT_EQ(Arrays::Listeners::members[1].RolloffFactor, 0.75f);
    ASSERT_EQ(Arrays::CharSoundsTable::members[0].HurtSize, 2u);
    EXPECT_EQ(Arrays::CharSoundsTable::members[0].Hurt[1], 1);  // the row named "die"
    EXPECT_TRUE(Arrays::CharSoundsTable::members[1].IsMetallic);
    EXPECT_STREQ(Arrays::Sounds_bak::members[0].FileName, "sfx/old.wav");
    EXPECT_EQ(Arrays::AIFactionTable::members[1].factions[1].Value, 1);
    EXPECT_STREQ(Arrays::ModelDict::members[0].Name, "data/3d/knight.bdae");
    EXPECT_EQ(Arrays::Sounds::members[1].Type, 1);
}

TEST_F(PyDataArraysTest, GetOIDFindsRowsAndFieldsExactly)
{
    LoadAll();
    struct Case
    {
        const char* className;
        const char* memberName;
        std::int32_t id;
    };
    const Case cases[] = {
        {"Sounds", "hurt", 0},  // the first of two equal names
        {"Sounds", "die", 1},
        {"Sounds", "Die", -1},
        {"RectTable", "Full", 1},
        {"RectTable", "full", 0},
        {"Rect", "PosX", 1},
        {"Rect", "Wide", -1},
        {"rect", "PosX", -1},
        {"ColladaFile", "Name", 0},
        {"ModelDict", "knight", 0},
        {"GameObjectDict", "knight", -1},
        {"GameObjectDict", "barrel", 1},
        {"Listener", "UpVector", 5},
        {"Nothing", "x", -1},
        {nullptr, "x", -1},
        {"Sounds", nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className ? c.className : "(null)") + "." +
                     (c.memberName ? c.memberName : "(null)"));
        EXPECT_EQ(m_arrays.GetOID(c.className, c.memberName), c.id);
    }
}

TEST_F(PyDataArraysTest, RegistersEveryGeneratedTableUnderItsFilesAndNames)
{
    const auto tables = GetPyDataTables();
    std::set<std::string> records;
    std::size_t pairs = 0;
    for (const auto& [name, funcs] : m_arrays.m_fileFuncs)
    {
        pairs += funcs.size();
    }
    for (const PyDataTableInfo& table : tables)
    {
        records.insert(table.recordName);
    }
    EXPECT_EQ(pairs, 2 * tables.size());
    EXPECT_EQ(m_arrays.m_classLookups.size(), tables.size() + records.size());
    EXPECT_EQ(GetPyDataNames().size(), 36u);
    EXPECT_TRUE(GetPyDataOptional()[35]) << "spawn_group_caps may be absent";
    ASSERT_EQ(m_arrays.m_fileFuncs.count("sounds_pyarray.bin"), 1u);
    EXPECT_EQ(m_arrays.m_fileFuncs["sounds_pyarray.bin"].size(), 5u);
}

TEST_F(PyDataArraysTest, ANamesCountMismatchLeavesOnlyThatTableWithoutNames)
{
    LoadAll();
    // The sounds names file again, with one name too few for CharSoundsTable (2 rows).
    StreamBuffer names;
    const auto put32 = [&](std::uint32_t v) { (void)StreamReader::write(&names, v); };
    const auto putName = [&](const char* text) {
        (void)StreamReader::writeString(&names, text,
                                        static_cast<std::uint32_t>(std::strlen(text)));
    };
    put32(1);
    putName("only");
    put32(2);
    putName("Menu");
    putName("Level");
    put32(1);
    putName("music");
    put32(2);
    putName("sfx");
    putName("ui");
    put32(1);
    putName("old");
    testing_support::CapturingLogger logger;
    EXPECT_TRUE(m_arrays.reloadData(&names, "sounds_pyarraynames.bin"));
    EXPECT_EQ(logger.text(),
              "[PyData Arrays] : 1 names for 2 rows in table CharSoundsTable: no names kept\n");
    EXPECT_EQ(Arrays::CharSoundsTable::m_memberNames, nullptr);
    EXPECT_EQ(m_arrays.GetOID("CharSoundsTable", "only"), -1);
    EXPECT_EQ(m_arrays.GetOID("Listeners", "Level"), 1);
    EXPECT_EQ(m_arrays.GetOID("Sounds_bak", "old"), 0);
    EXPECT_EQ(names.tell(), names.size());

    // With the folder in the name nothing is registered and nothing is read.
    EXPECT_FALSE(m_arrays.reloadData(&names, "pydata/sounds_pyarraynames.bin"));
}

TEST_F(PyDataArraysTest, ABrokenTableFileIsReportedAndLoadingGoesOn)
{
    // Every file opens as the same truncated table file: one row whose array claims five
    // elements that are not there.
    m_arrays.SetResourceOpener(
        [](const char*)
        {
            auto stream = std::make_unique<StreamBuffer>();
            (void)StreamReader::write(stream.get(), std::uint32_t{1});
            (void)StreamReader::write(stream.get(), std::uint32_t{5});
            return std::unique_ptr<IStreamBase>(std::move(stream));
        });
    EXPECT_EQ(LoadAll(), 73);
    EXPECT_NE(m_output.find("[PyData Arrays] : short read in table AIFactionTable at row 0\n"
                            "[PyData Arrays] : ERROR READING \"pydata/ai_factions_pyarray.bin\"\n"),
              std::string::npos);
    EXPECT_EQ(Arrays::AIFactionTable::size, 1u);
    EXPECT_EQ(Arrays::AIFactionTable::members[0].factions, nullptr);
}

TEST(PyDataArraysTeardownTest, DestroyingCallsEveryFinaliserOnce)
{
    {
        PyDataArrays arrays(nullptr);
        arrays.SetResourceOpener(&OpenFixture);
        testing_support::CapturingLogger logger;
        while (!arrays.Load())
        {
        }
        ASSERT_NE(Arrays::Sounds_bak::members, nullptr);
    }
    EXPECT_EQ(Arrays::Sounds_bak::members, nullptr);
    EXPECT_EQ(Arrays::Sounds_bak::m_memberNames, nullptr);
    EXPECT_EQ(Arrays::AIFactionTable::members, nullptr);
    // Code that runs after the arrays finds empty tables, not a count without rows.
    EXPECT_EQ(Arrays::Sounds_bak::size, 0u);
    EXPECT_EQ(Arrays::AIFactionTable::size, 0u);
    // Freshly constructed and destroyed at once: the finalisers meet empty tables.
    {
        PyDataArrays arrays(nullptr);
    }
}

TEST(PyDataArraysRegistryTest, ANullLookupIsRefused)
{
    PyDataArrays arrays(nullptr);
    const std::size_t before = arrays.m_classLookups.size();
    arrays.registerClassByName("Broken", nullptr);
    EXPECT_EQ(arrays.m_classLookups.size(), before);
    EXPECT_EQ(arrays.GetOID("Broken", "x"), -1);
}

}  // namespace
