// The game's name rules and the folders every engine read must stay in.
#include "Core/Verizude/FileSystemBase.h"

#include "Core/Verizude/FileSystemIPhone.h"
#include "support/CapturingLogger.h"

#include "ferrix/io/IReadFile.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using testing_support::TempDir;
using testing_support::writeBytes;

/// Works in folder for the scope of a test, as the game works in its bundle.
class WorkingDirectory
{
public:
    WorkingDirectory(ferrix::io::CFileSystem& files, const std::string& folder)
        : m_files(files), m_previous(files.getWorkingDirectory())
    {
        EXPECT_TRUE(m_files.changeWorkingDirectoryTo(folder.c_str()));
    }
    ~WorkingDirectory() { (void)m_files.changeWorkingDirectoryTo(m_previous.c_str()); }

private:
    ferrix::io::CFileSystem& m_files;
    std::string m_previous;
};

TEST(FileSystemBaseTest, ToLowerCaseLowersTheGivenRange)
{
    struct Case
    {
        const char* text;
        int first;
        int last;
        const char* lowered;
    };
    for (const Case& c :
         {Case{"ABC.TGA", 0, -1, "abc.tga"}, Case{"ABC.TGA", 1, 2, "Abc.TGA"},
          Case{"ABC", 1, 99, "Abc"}, Case{"ABC", 2, 1, "ABC"}, Case{"a[Z]@", 0, -1, "a[z]@"}})
    {
        std::string text = c.text;
        ToLowerCase(text.data(), c.first, c.last);
        EXPECT_EQ(text, c.lowered) << c.text << " " << c.first << ".." << c.last;
        ferrix::core::stringc engineText = c.text;
        ToLowerCase(engineText, c.first, c.last);
        EXPECT_STREQ(engineText.c_str(), c.lowered);
    }
    ToLowerCase(static_cast<char*>(nullptr), 0, -1);
}

TEST(FileSystemBaseTest, NamesBelowTheWorkingDirectoryAreLowerCasedAndTexturesRedirected)
{
    TempDir bundle;
    std::filesystem::create_directory(bundle / "App");
    const boost::intrusive_ptr<FileSystemIPhone> files(new FileSystemIPhone(bundle / "App", ""));
    const WorkingDirectory here(*files, bundle / "App");
    const std::string w = files->getWorkingDirectory();
    struct Case
    {
        std::string name;
        std::string rewritten;
    };
    for (const Case& c : {
             Case{w + "/Data/3D/Rock.tga", w + "/data/3d/textures/rock.tga"},
             Case{w + "/Data/3D/Rock.TGA", w + "/data/3d/rock.tga"},
             Case{w + "/Data/Level.BIN", w + "/data/level.bin"},
             Case{"Rock.tga", "data/3d/textures/rock.tga"},
             Case{"Sub\\Dir\\Wall.tga.png", "data/3d/textures/wall.tga.png"},
             Case{"./DefaultEffects.bdae", "./defaulteffects.bdae"},
             Case{"/Other" + w, "/Other" + w},
         })
    {
        EXPECT_STREQ(files->ApplyFilenameHacks(c.name.c_str()).c_str(), c.rewritten.c_str())
            << c.name;
    }
    EXPECT_STREQ(files->getAbsolutePath(ferrix::core::stringc("Missing/Thing.BIN")).c_str(),
                 "missing/thing.bin");
}

TEST(FileSystemBaseTest, EngineReadsStayInsideTheBundleAndTheSaveFolder)
{
    // Names outside the working directory are lower-cased whole.
    const TempDir dir(true);
    for (const char* folder : {"bundle", "bundle/data", "saves", "elsewhere"})
    {
        std::filesystem::create_directory(dir / folder);
    }
    writeBytes(dir / "bundle/data/table.bin", "table");
    writeBytes(dir / "saves/slot.savegame", "save");
    writeBytes(dir / "elsewhere/secret.bin", "secret");
    const boost::intrusive_ptr<FileSystemIPhone> files(
        new FileSystemIPhone(dir / "bundle", dir / "saves"));
    const WorkingDirectory here(*files, dir / "bundle");
    struct Case
    {
        std::string name;
        bool opens;
    };
    testing_support::CapturingLogger log;
    for (const Case& c : {
             Case{"Data/Table.BIN", true},
             Case{dir / "bundle/data/table.bin", true},
             Case{dir / "saves/slot.savegame", true},
             Case{dir / "elsewhere/secret.bin", false},
             Case{"../elsewhere/secret.bin", false},
             Case{"data/../../elsewhere/secret.bin", false},
             Case{"data\\..\\..\\elsewhere\\secret.bin", false},
             Case{dir / "bundle/../elsewhere/secret.bin", false},
             Case{"data/missing.bin", false},
         })
    {
        const std::size_t before = log.lines.size();
        EXPECT_EQ(files->createAndOpenFile(c.name.c_str()) != nullptr, c.opens) << c.name;
        EXPECT_EQ(log.lines.size(), before + (c.opens ? 0u : 1u)) << c.name << log.text();
    }
    EXPECT_NE(log.text().find("Could not open file: data/missing.bin"), std::string::npos);
}

}  // namespace
