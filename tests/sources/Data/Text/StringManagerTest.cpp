#include "Data/Text/StringManager.h"

#include "TextSheetFixture.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr const char* WTF = "#!WTF!#";
constexpr const char* SNL = "#!SNL!#";

class StringManagerTest : public ::testing::Test, protected TextSheetFixture
{
protected:
    /// Loaded sheets across every pack.
    int LoadedSheets() const
    {
        int loaded = 0;
        for (const auto& pack : m_manager.m_lists)
        {
            for (char** const sheet : pack)
            {
                loaded += sheet != nullptr ? 1 : 0;
            }
        }
        return loaded;
    }
};

TEST_F(StringManagerTest, FirstUseLoadsTheSheetOfEnglishWhileNoPackIsCurrent)
{
    EXPECT_EQ(m_manager.GetCurrentPack(), -1);
    EXPECT_EQ(m_manager.getNumberOfStrings(0, 0), 0);
    EXPECT_STREQ(m_manager.getStringIdx(0, 1), "Quit");
    EXPECT_EQ(m_manager.getNumberOfStrings(0, 0), 2);
    EXPECT_EQ(m_opened["text/en/menu.bin"], 1);
    EXPECT_STREQ(m_manager.getStringIdx(0, 0, static_cast<std::uint32_t>(-1)), "Play");
    EXPECT_EQ(m_opened["text/en/menu.bin"], 1);
    EXPECT_EQ(LoadedSheets(), 1);
}

TEST_F(StringManagerTest, StringIdsAreSheetAndIndex)
{
    EXPECT_EQ(StringManager::MakeStringId(20, 78), (20 << 16) + 78);
    EXPECT_EQ(m_manager.getString(-1), nullptr);
    EXPECT_STREQ(m_manager.getString(1310720), "Save en");
    EXPECT_STREQ(m_manager.getString(StringManager::MakeStringId(20, 78)), ".");
    ASSERT_TRUE(m_manager.switchPack(1, false));
    EXPECT_STREQ(m_manager.getString(StringManager::MakeStringId(20, 78)), ",");
    EXPECT_STREQ(m_manager.getString(StringManager::MakeStringId(0, 0)), "Jouer");
}

TEST_F(StringManagerTest, MissingTextGivesTheMarkers)
{
    struct Case
    {
        std::int32_t sheet;
        std::int32_t index;
        std::uint32_t pack;
        const char* expected;
    };
    const Case cases[] = {
        {0, 2, 0, WTF},  // index equal to the count
        {1, 1, 0, SNL},  // empty string in the file
        {5, 0, 0, WTF},  // no file for the sheet
        {1, 0, 3, WTF},  // no file for this pack's sheet
        // Out of range: answered with the marker, never used as an index.
        {0, -1, 0, WTF},
        {-1, 0, 0, WTF},
        {37, 0, 0, WTF},
        {0, 0, 9, WTF},
        {0, 0, 0xFFFFu - 1, WTF},
        {0, 0x7FFF, 0, WTF},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(m_manager.getStringIdx(c.sheet, c.index, c.pack), c.expected)
            << "sheet " << c.sheet << " index " << c.index << " pack " << c.pack;
    }
    EXPECT_FALSE(m_manager.preloadPackSheet(9, 0, false));
    EXPECT_FALSE(m_manager.preloadPackSheet(0, 37, false));
    EXPECT_EQ(m_manager.getNumberOfStrings(37, 0), 0);
    EXPECT_EQ(m_manager.getNumberOfStrings(0, 9), 0);
    m_manager.unloadPackSheet(9, 0);
    m_manager.unloadPack(12);
}

TEST_F(StringManagerTest, AnUnreadableSheetIsTriedAgainAtTheNextLookup)
{
    EXPECT_STREQ(m_manager.getStringIdx(5, 0), WTF);
    EXPECT_STREQ(m_manager.getStringIdx(5, 0), WTF);
    EXPECT_EQ(m_opened["text/en/sheet5.bin"], 2);
    EXPECT_EQ(m_manager.getNumberOfStrings(5, 0), 0);
    EXPECT_EQ(m_manager.m_lists[0][5], nullptr);
}

TEST_F(StringManagerTest, ReloadReadsTheFileAgain)
{
    ASSERT_TRUE(m_manager.preloadPackSheet(0, 0, false));
    ASSERT_TRUE(m_manager.preloadPackSheet(0, 0, false));
    EXPECT_EQ(m_opened["text/en/menu.bin"], 1);
    ASSERT_TRUE(m_manager.preloadPackSheet(0, 0, true));
    EXPECT_EQ(m_opened["text/en/menu.bin"], 2);
    EXPECT_STREQ(m_manager.getStringIdx(0, 0), "Play");
    EXPECT_EQ(m_manager.m_lists[0][0][2], nullptr);
}

TEST_F(StringManagerTest, SwitchingPacks)
{
    EXPECT_STREQ(m_manager.getStringIdx(0, 0), "Play");
    // Without unloading: the first switch changes the pack, the second does not; nothing is
    // loaded or freed.
    EXPECT_TRUE(m_manager.switchPack(2, false));
    EXPECT_FALSE(m_manager.switchPack(2, false));
    EXPECT_EQ(m_manager.GetCurrentPack(), 2);
    EXPECT_EQ(LoadedSheets(), 1);
    EXPECT_STREQ(m_manager.getStringIdx(0, 0), "Spielen");
    EXPECT_STREQ(m_manager.getStringIdx(20, 0), "Save de");
    EXPECT_EQ(LoadedSheets(), 3);

    // With unloading: the previous pack is freed whole; the current one is refused.
    EXPECT_FALSE(m_manager.switchPack(2, true));
    EXPECT_TRUE(m_manager.switchPack(7, true));
    EXPECT_EQ(m_manager.getNumberOfStrings(0, 2), 0);
    EXPECT_EQ(m_manager.getNumberOfStrings(20, 2), 0);
    EXPECT_EQ(m_manager.getNumberOfStrings(0, 0), 2);
    EXPECT_EQ(LoadedSheets(), 1);
    EXPECT_FALSE(m_manager.switchPack(9, false));
    EXPECT_EQ(m_manager.GetCurrentPack(), 7);
}

TEST_F(StringManagerTest, SymbolicNamesMatchTheSheetPrefixThenTheWholeName)
{
    struct Case
    {
        const char* symbol;
        const char* expected;
    };
    const Case cases[] = {
        {"MENU_QUIT", "Quit"},  // sheet "Menu"
        {"menu_play", "Play"},  // case is ignored in both steps
        // "MEN" selects "Menu", "menubar" and "Men" (longer names match); the first sheet whose
        // symbols hold the whole name wins.
        {"MEN_X", "Extra"},
        {"Men_Y", "Why"},
        // "MENU" does not select the shorter "Men".
        {"MENU_Y", nullptr},
        // Without '_' the whole symbol is the prefix.
        {"ITEMS", "<font color=\"#9CFF9A\">Gold</font>: ^d"},
        {"ITEM_GOLD", SNL},
        {"ITEMS_GOLD", nullptr},
        {"NOPE_X", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const char* found = m_manager.getStringFromSymbol(c.symbol);
        if (c.expected == nullptr)
        {
            EXPECT_EQ(found, nullptr) << (c.symbol != nullptr ? c.symbol : "null");
        }
        else
        {
            EXPECT_STREQ(found, c.expected) << c.symbol;
        }
    }
    // The text comes from the current pack; the names stay in the symbol pack.
    ASSERT_TRUE(m_manager.switchPack(1, true));
    EXPECT_STREQ(m_manager.getStringFromSymbol("MEN_Y"), "Pourquoi");
    EXPECT_GT(m_manager.getNumberOfStrings(3, m_manager.getSymbolPack()), 0);
}

/// A sheet of strings written as the sheet writer does: u16 count, then u16 length and bytes.
std::string SheetBytes(const std::vector<std::string>& strings)
{
    std::string bytes;
    const auto put16 = [&bytes](std::size_t value)
    {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    put16(strings.size());
    for (const std::string& text : strings)
    {
        put16(text.size());
        bytes += text;
    }
    return bytes;
}

TEST_F(StringManagerTest, DamagedSheetsAreRefusedWithTheFileAndFieldNamedInLittleMemory)
{
    const std::string whole = SheetBytes({"ok", "abc", "last"});
    std::string lyingCount = whole;
    lyingCount[0] = 4;
    std::string lyingLength = whole;
    lyingLength[6] = 10;
    const struct
    {
        const char* what;
        std::string bytes;
        const char* field;
    } cases[] = {
        {"empty", "", "string count"},
        {"one byte", whole.substr(0, 1), "string count"},
        {"a count of 65535 in 3 bytes", std::string("\xff\xff\x01", 3), "string count"},
        {"cut to 3 bytes", whole.substr(0, 3), "string count"},
        {"halved", whole.substr(0, whole.size() / 2), "string length"},
        {"one byte short", whole.substr(0, whole.size() - 1), "string length"},
        {"a count one too high", lyingCount, "string length"},
        {"a length past the end", lyingLength, "string length"},
        {"an overlong slash", SheetBytes({"ok", "\xc0\xaf"}), "string 1 is not UTF-8"},
        {"an overlong three-byte form", SheetBytes({"\xe0\x80\xaf"}), "string 0 is not UTF-8"},
        {"a surrogate", SheetBytes({"ok", "a\xed\xa0\x80"}), "string 1 is not UTF-8"},
        {"a five-byte lead", SheetBytes({"\xf8\x88\x80\x80\x80"}), "string 0 is not UTF-8"},
        {"past U+10FFFF", SheetBytes({"\xf4\x90\x80\x80"}), "string 0 is not UTF-8"},
        {"a cut lead", SheetBytes({"ok", "abc\xe2\x82"}), "string 1 is not UTF-8"},
        {"a stray continuation byte", SheetBytes({"\x80"}), "string 0 is not UTF-8"},
        {"a NUL inside a string", SheetBytes({"ok", std::string("a\0b", 3)}),
         "string 1 is not UTF-8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&c]
            {
                testing_support::CapturingLogger log;
                FixtureSheetList sheets;
                StringManager strings(&sheets);
                strings.SetResourceOpener(
                    [&c](const char*) -> std::unique_ptr<IStreamBase>
                    {
                        auto stream = std::make_unique<StreamBuffer>();
                        (void)stream->write(c.bytes.data(),
                                            static_cast<std::uint32_t>(c.bytes.size()));
                        stream->seek(0);
                        return stream;
                    });
                const bool loaded = strings.preloadPackSheet(0, 4, false);
                // Lookups try again without another line.
                (void)strings.getStringIdx(4, 0, 0);
                return std::string(loaded ? "loaded\n" : "refused\n") + "refused sheet " +
                       strings.GetRefusedSheet() + "\n" + log.text();
            });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text.rfind("refused\nrefused sheet text/en/sheet4.bin\n", 0), 0u)
            << outcome.text;
        const std::string line =
            std::string("[StringManager] : text sheet \"text/en/sheet4.bin\" refused: ") + c.field;
        EXPECT_NE(outcome.text.find(line), std::string::npos) << outcome.text;
        EXPECT_EQ(outcome.text.find("refused:", outcome.text.find(line) + line.size()),
                  std::string::npos)
            << "one line only\n"
            << outcome.text;
    }
}

TEST_F(StringManagerTest, BytesAfterTheLastStringAreNotRead)
{
    testing_support::CapturingLogger log;
    const std::string bytes = SheetBytes({"ok", "abc", "last"}) + "x";
    FixtureSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(
        [&bytes](const char*) -> std::unique_ptr<IStreamBase>
        {
            auto stream = std::make_unique<StreamBuffer>();
            (void)stream->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            stream->seek(0);
            return stream;
        });
    ASSERT_TRUE(strings.preloadPackSheet(0, 4, false));
    EXPECT_EQ(strings.getNumberOfStrings(4, 0), 3);
    EXPECT_EQ(log.text(),
              "[StringManager] : text sheet \"text/en/sheet4.bin\": 1 bytes after the "
              "last string not read\n");
}

TEST_F(StringManagerTest, ASheetOfMoreThan32767StringsIsReadWhole)
{
    std::vector<std::string> texts(40000, "x");
    texts.back() = "last";
    const std::string bytes = SheetBytes(texts);
    m_manager.SetResourceOpener(
        [&bytes](const char*) -> std::unique_ptr<IStreamBase>
        {
            auto stream = std::make_unique<StreamBuffer>();
            (void)stream->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            stream->seek(0);
            return stream;
        });
    ASSERT_TRUE(m_manager.preloadPackSheet(0, 4, false));
    EXPECT_EQ(m_manager.getNumberOfStrings(4, 0), 40000);
    EXPECT_STREQ(m_manager.getStringIdx(4, 39999), "last");
    EXPECT_STREQ(m_manager.getStringIdx(4, 40000), WTF);
    EXPECT_TRUE(m_manager.GetRefusedSheet().empty());
}

TEST_F(StringManagerTest, WithoutASheetListNothingLoads)
{
    StringManager manager(nullptr);
    EXPECT_STREQ(manager.getStringIdx(0, 0), WTF);
    EXPECT_EQ(manager.getStringFromSymbol("MENU_PLAY"), nullptr);
}

TEST(StringManagerFormatForMulti, OnlyTextsWithWideCharactersAreWrapped)
{
    StringManager manager(nullptr);
    EXPECT_EQ(manager.formatForMulti("Ren\xC3\xA9"
                                     "e",
                                     true),
              "Ren\xC3\xA9"
              "e");
    EXPECT_EQ(manager.formatForMulti("\xE6\x97\xA5", false),
              "<font face='wqy-zenhei'>\xE6\x97\xA5</font>");
    EXPECT_EQ(manager.formatForMulti("\xE6\x97\xA5", true),
              "\n<font face='wqy-zenhei'>\xE6\x97\xA5</font>\n");
    // Room names of any length fit.
    const std::string longName(200, '\xE6');
    EXPECT_EQ(manager.formatForMulti(longName.c_str(), false).size(), longName.size() + 31);
    EXPECT_EQ(manager.formatForMulti(nullptr, false), "");
}

TEST(StringManagerLanguages, PortalAndCrossPromotionLanguages)
{
    const std::int32_t expected[][3] = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3},
                                        {4, 5, 5},  {5, 0, 6}, {6, 0, 7}, {7, 4, 4}, {8, 0, 0}};
    for (const auto& row : expected)
    {
        EXPECT_EQ(StringManager::TranslateGameLangageToZNP(row[0]), row[1]) << row[0];
        EXPECT_EQ(StringManager::TranslateGameLanguageToTavlink(row[0]), row[2]) << row[0];
    }
}

}  // namespace
