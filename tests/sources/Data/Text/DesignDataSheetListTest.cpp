#include "Data/Text/DesignDataSheetList.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{

/// Lends rows to the language table for one test and takes them back before they are freed.
class DesignDataSheetListTest : public ::testing::Test
{
protected:
    using Table = Arrays::StrID_Languages;

    DesignDataSheetListTest()
    {
        m_sheets[0].filename = m_fileName;
        m_sheets[0].name = m_name;
        m_lists[0].list = m_sheets;
        m_lists[0].listSize = 2;
        m_savedMembers = Table::members;
        m_savedSize = Table::size;
        Table::members = m_lists;
        Table::size = 2;
    }

    ~DesignDataSheetListTest() override
    {
        Table::members = m_savedMembers;
        Table::size = m_savedSize;
        for (Structs::LangSheet& sheet : m_sheets)
        {
            sheet.filename = nullptr;
            sheet.name = nullptr;
        }
        for (Structs::LangSheetList& list : m_lists)
        {
            list.list = nullptr;
            list.listSize = 0;
        }
    }

    char m_fileName[12] = "en_menu.bin";
    char m_name[5] = "Menu";
    Structs::LangSheet m_sheets[2];
    Structs::LangSheetList m_lists[2];
    Structs::LangSheetList* m_savedMembers = nullptr;
    std::uint32_t m_savedSize = 0;
    DesignDataSheetList m_list;
};

TEST_F(DesignDataSheetListTest, RowIsPackAndListEntryIsSheet)
{
    EXPECT_STREQ(m_list.GetSheetFileName(0, 0), "en_menu.bin");
    EXPECT_STREQ(m_list.GetSheetName(0, 0), "Menu");
    // Entries without texts, sheets past the list, packs past the table and an empty list.
    EXPECT_EQ(m_list.GetSheetFileName(0, 1), nullptr);
    EXPECT_EQ(m_list.GetSheetFileName(0, 2), nullptr);
    EXPECT_EQ(m_list.GetSheetName(2, 0), nullptr);
    EXPECT_EQ(m_list.GetSheetName(1, 0), nullptr);
}

TEST(DesignDataSheetListEmpty, AnUnloadedTableListsNothing)
{
    if (Arrays::StrID_Languages::members != nullptr)
    {
        GTEST_SKIP() << "the language table is loaded";
    }
    DesignDataSheetList list;
    EXPECT_EQ(list.GetSheetFileName(0, 0), nullptr);
}

/// Opens a file of the fixture folder that the writers filled at build time.
std::unique_ptr<IStreamBase> OpenFixtureFile(const std::string& folder, const char* path)
{
    return ReadWholeFile(ferrix::io::createReadFile((folder + "/" + path).c_str()));
}

TEST(DesignDataSheetListFixture, TheDefaultManagerFindsSheetsThroughTheLanguageTable)
{
    std::unique_ptr<IStreamBase> table =
        OpenFixtureFile(PYDATA_FIXTURE_DIR, "pydata/common_text_pyarray.bin");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(Arrays::StrID_Languages::read(table.get()));
    ASSERT_EQ(Arrays::StrID_Languages::size, StringManager::NUMBER_OF_LANGUAGES);
    {
        StringManager manager;
        std::map<std::string, int> opened;
        manager.SetResourceOpener(
            [&opened](const char* path)
            {
                ++opened[path];
                return OpenFixtureFile(TEXT_FIXTURE_DIR, path);
            });
        // Every pack's sheet 0, the symbol pack included, comes from the file its row names.
        const char* expected[] = {"Play",
                                  "Jouer",
                                  "Spielen",
                                  "Gioca",
                                  "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4",
                                  "\xED\x94\x8C\xEB\xA0\x88\xEC\x9D\xB4",
                                  "\xE5\xBC\x80\xE5\xA7\x8B",
                                  "Jugar",
                                  "MENU_PLAY"};
        for (std::uint32_t pack = 0; pack < StringManager::NUMBER_OF_LANGUAGES; ++pack)
        {
            EXPECT_STREQ(manager.getStringIdx(0, 0, pack), expected[pack]) << pack;
        }
        EXPECT_EQ(opened["text/en/menu.txt"], 1);
        EXPECT_EQ(opened["text/symbols/menu.txt"], 1);
        ASSERT_TRUE(manager.switchPack(1, false));
        EXPECT_STREQ(manager.getStringFromSymbol("menu_quit"), "Quitter");
    }
    Arrays::StrID_Languages::finalize();
    Arrays::StrID_Languages::size = 0;
}

}  // namespace
