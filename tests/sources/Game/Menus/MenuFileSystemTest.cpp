#include "Game/Menus/MenuFileSystem.h"

#include "io/IoTestSupport.h"
#include "quire/fileHooks.h"
#include "quire/qu_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

/// A bundle folder holding "menus/main.swf" (10 bytes) and, beside the bundle, "secret.txt".
class MenuFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "bundle" / "menus");
        std::ofstream(m_dir / "bundle" / "menus" / "main.swf") << "0123456789";
        std::ofstream(m_dir / "secret.txt") << "secret";
        ASSERT_TRUE(MenuFileSystem::SetRoot((m_dir / "bundle").string()));
    }

    const testing_support::TempDir m_scratch;
    const std::filesystem::path m_dir{m_scratch.path};
};

TEST_F(MenuFileSystemTest, ReadsAndSeeksWithinTheFile)
{
    void* record = fs_open_func("menus/main.swf", "rb");
    ASSERT_NE(record, nullptr);
    char bytes[16] = {};
    EXPECT_EQ(fs_seek_func(6, record), 0);
    EXPECT_EQ(fs_read_func(bytes, 10, record), 4);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(fs_tell_func(record), 10);
    EXPECT_TRUE(fs_get_eof_func(record));
    EXPECT_EQ(fs_read_func(bytes, 10, record), 0);
    // Seeks outside the file are refused and leave the position; the end itself is allowed.
    for (int outside : {-1, 11})
    {
        EXPECT_EQ(fs_seek_func(outside, record), -1);
        EXPECT_EQ(fs_tell_func(record), 10);
    }
    EXPECT_EQ(fs_seek_func(0, record), 0);
    EXPECT_FALSE(fs_get_eof_func(record));
    EXPECT_EQ(fs_write_func("xy", 2, record), 0);  // read-only: nothing written
    EXPECT_EQ(fs_close_func(record), 0);
}

TEST_F(MenuFileSystemTest, NullRecordAnswers)
{
    char byte = 0;
    EXPECT_EQ(fs_read_func(&byte, 1, nullptr), 0);
    EXPECT_EQ(fs_seek_func(0, nullptr), 4);
    EXPECT_EQ(fs_seek_to_end_func(nullptr), 4);
    EXPECT_EQ(fs_tell_func(nullptr), -1);
    EXPECT_TRUE(fs_get_eof_func(nullptr));
    EXPECT_EQ(fs_close_func(nullptr), 0);
}

TEST_F(MenuFileSystemTest, RefusesNamesOutsideTheBundle)
{
    std::filesystem::create_symlink(m_dir / "secret.txt", m_dir / "bundle" / "link.txt");
    const std::string absoluteOutside = (m_dir / "secret.txt").string();
    const std::string absoluteInside = (m_dir / "bundle" / "menus" / "main.swf").string();
    struct Case
    {
        std::string name;
        bool opens;
    } cases[] = {
        {"menus/main.swf", true},
        {"menus/../menus/main.swf", true},
        {absoluteInside, true},
        {"../secret.txt", false},
        {"menus/../../secret.txt", false},
        {absoluteOutside, false},
        {"link.txt", false},
        {"menus", false},
        {"missing.swf", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        void* record = fs_open_func(c.name.c_str(), "rb");
        EXPECT_EQ(record != nullptr, c.opens) << c.name;
        fs_close_func(record);
    }
}

TEST_F(MenuFileSystemTest, PlayerFileOpensThroughTheCallbacks)
{
    quire::qu_file file("menus/main.swf", "rb");
    ASSERT_FALSE(file.get_error());
    char bytes[4] = {};
    EXPECT_EQ(file.read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "012");
    EXPECT_EQ(file.get_position(), 3);

    quire::qu_file missing("../secret.txt", "rb");
    EXPECT_TRUE(missing.get_error());
    EXPECT_EQ(missing.read(bytes, 3), 0);
}

TEST_F(MenuFileSystemTest, MapsFontNamesToBundleFiles)
{
    const std::filesystem::path bundle = m_dir / "bundle";
    std::filesystem::create_directories(bundle / "System/Library/Fonts/Cache");
    std::filesystem::create_directories(bundle / "data");
    for (const char* file : {"System/Library/Fonts/Cache/Helvetica.ttf",
                             "System/Library/Fonts/Cache/HelveticaBoldOblique.ttf",
                             "System/Library/Fonts/Cache/CourierOblique.ttf", "data/wqy-zenhei.ttf",
                             "data/nanumgothic.ttf", "data/Caption.ttf"})
    {
        std::ofstream(bundle / file) << "face";
    }
    const std::string root = MenuFileSystem::GetRoot() + "/";
    std::int32_t language = 0;
    MenuFileSystem::SetLanguageSource([&language] { return language; });
    struct Case
    {
        const char* name;
        bool bold;
        bool italic;
        std::int32_t language;
        const char* file;  ///< null: no file
    } cases[] = {
        {"_sans", false, false, 0, "System/Library/Fonts/Cache/Helvetica.ttf"},
        {"_sans", true, true, 5, "System/Library/Fonts/Cache/HelveticaBoldOblique.ttf"},
        {"_sans", true, false, 0, nullptr},  // the bold face is not in this bundle
        {"_typewriter", false, true, 0, "System/Library/Fonts/Cache/CourierOblique.ttf"},
        {"Symbol", true, false, 0, "data/menus/SCT_Font_3.fnt"},  // named even when absent
        {"symbol", false, false, 0, nullptr},  // letter case counts: data/symbol.ttf is absent
        {"Arial", false, true, 0, "data/wqy-zenhei.ttf"},
        {"Caption", false, false, 0, "data/Caption.ttf"},
        {"Times New Roman", false, false, 0, nullptr},
        {"Times New Roman", false, false, 5, "data/nanumgothic.ttf"},
        {"Times New Roman", false, false, 6, "data/wqy-zenhei.ttf"},
        {"Times New Roman", false, false, 4, nullptr},  // data/japanese.ttf is absent
        {"../../secret", false, false, 0, nullptr},
        {"../Caption", false, false, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        language = c.language;
        char file[256] = "unchanged";
        const bool found = get_fontfile(c.name, c.bold, c.italic, file, sizeof file);
        EXPECT_EQ(found, c.file != nullptr) << c.name << " language " << c.language;
        if (found && c.file != nullptr)
        {
            EXPECT_EQ(std::string(file), root + c.file) << c.name;
        }
    }
    // A path longer than the caller's buffer is not written.
    char tiny[8] = "";
    EXPECT_FALSE(get_fontfile("Arial", false, false, tiny, sizeof tiny));
    MenuFileSystem::SetLanguageSource(nullptr);
    EXPECT_EQ(MenuFileSystem::GetLanguage(), 0);
}

TEST(MenuFileSystemRootTest, RefusesAMissingFolder)
{
    EXPECT_FALSE(MenuFileSystem::SetRoot("/nonexistent/bundle/folder"));
}

}  // namespace
