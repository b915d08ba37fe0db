#include "ferrix/collada/CResFileManager.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/SCollada.h"
#include "res/SceneFileSupport.h"
#include "support/CapturingLogger.h"
#include "support/WindowlessDevice.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

using namespace ferrix;
using namespace testing_support;
using collada::CColladaDatabase;
using collada::CResFile;
using collada::CResFileManager;

namespace
{

using Bytes = std::vector<unsigned char>;

/// The manager the tests load through: no device, so files open from the disk.
struct ManagerFixture : ::testing::Test
{
    ~ManagerFixture() override { manager->drop(); }
    CResFileManager* manager = new CResFileManager(nullptr);
};

/// Replaces the first occurrence of from (same length as to) in bytes.
void replaceText(Bytes& bytes, const std::string& from, const std::string& to)
{
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    std::copy(to.begin(), to.end(), at);
}

CResFile* loadFromMemory(CResFileManager& manager, Bytes& bytes, const char* name)
{
    const boost::intrusive_ptr<io::IReadFile> file =
        io::createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), name, false);
    return manager.get(file.get(), true);
}

bool hasLine(const CapturingLogger& logger, const std::string& part)
{
    return std::any_of(logger.lines.begin(), logger.lines.end(),
                       [&](const auto& line) { return line.text.find(part) != std::string::npos; });
}

}  // namespace

using CResFileManagerTest = ManagerFixture;

/// A device whose driver reports type.
class TypedDevice : public testing_support::WindowlessDevice
{
public:
    explicit TypedDevice(video::E_DRIVER_TYPE type)
    {
        m_videoDriver = adopt(new testing_support::RecordingDriver(m_log, this, type));
    }

private:
    testing_support::RecordingDriver::CallLog m_log;
};

TEST(CResFileManagerZipTest, EachDriverReadsItsMemberOfTheWrapper)
{
    // "both.bdae" holds the billboards as the quantized member and the sample scene as the
    // not-quantized one: the fixed-function drivers (types with any of the three lowest bits
    // set) read the first, every other driver the second.
    const struct
    {
        int type;
        const char* scene;
    } cases[] = {{video::EDT_OGLES1, "billboards"},
                 {7, "billboards"},
                 {video::EDT_OGLES2, "sample_scene"},
                 {video::EDT_PROGRAMMABLE_GL, "sample_scene"},
                 {video::EDT_NULL, "sample_scene"}};
    Bytes bytes = readScene("both.bdae");
    ASSERT_FALSE(bytes.empty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        const boost::intrusive_ptr<TypedDevice> device(
            new TypedDevice(static_cast<video::E_DRIVER_TYPE>(c.type)), false);
        CResFileManager* own = new CResFileManager(device.get());
        CResFile* file = loadFromMemory(*own, bytes, "both.bdae");
        ASSERT_NE(file, nullptr);
        const CColladaDatabase database(file, nullptr);
        const collada::SVisualScene* scene = file->getFile().at(file->getRoot()->VisualScenes, 0);
        ASSERT_NE(scene, nullptr);
        EXPECT_STREQ(database.getString(scene->Name), c.scene);
        own->drop();
    }
}

TEST_F(CResFileManagerTest, DependencyIsLoadedCachedAndReadThroughTheFileSelector)
{
    const std::string path = sceneFixture("uses_shared.bdae");
    CResFile* file = manager->get(path.c_str(), true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(manager->get(path.c_str(), false), file);
    CResFile* dependency = manager->find(sceneFixture("shared.bdae").c_str());
    ASSERT_NE(dependency, nullptr);
    EXPECT_EQ(file->getFile().getDependency(), &dependency->getFile());
    EXPECT_FALSE(dependency->isPostProcessed());
    EXPECT_TRUE(file->isPostProcessed());

    // Every string of the main file is shared with the dependency.
    const collada::SCollada* root = file->getRoot();
    EXPECT_NE(root->Version.Word & res::DEPENDENCY_SELECTOR, 0u);
    CColladaDatabase database(file, &CColladaDatabase::DefaultFactory);
    EXPECT_STREQ(database.getVersion(), "0,0,0,777");
    const collada::SNode* top = database.getNode("pillar_top");
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->Position[1], 1.0f);
    EXPECT_GT(file->getFile().getSectionCount(), 1u);
    EXPECT_TRUE(file->getFile().isOneBlockPerSection());
}

TEST_F(CResFileManagerTest, MissingDependencyLeavesItsAddressesNull)
{
    CapturingLogger logger;
    Bytes bytes = readScene("uses_shared.bdae");
    replaceText(bytes, "/shared.bdae", "/absent.bdae");
    CResFile* file = loadFromMemory(*manager, bytes, "missing_dependency.bdae");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(
        hasLine(logger, "dependency " + sceneFixture("absent.bdae") + " could not be loaded"));
    EXPECT_TRUE(hasLine(logger, "addresses into the missing dependency"));
    EXPECT_EQ(file->getRoot()->Version.Word, 0u);
    EXPECT_EQ(file->getRoot()->UpAxis, 1u);
}

TEST_F(CResFileManagerTest, FileNamingItselfAsDependencyDoesNotRecurse)
{
    CapturingLogger logger;
    Bytes bytes = readScene("uses_shared.bdae");
    replaceText(bytes, "/shared.bdae", "/selfie.bdae");
    const std::string path = sceneFixture("selfie.bdae");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_NE(manager->get(path.c_str(), true), nullptr);
    EXPECT_TRUE(hasLine(logger, "names itself as its dependency"));
    std::remove(path.c_str());
}

TEST_F(CResFileManagerTest, RefusedFileIsNeitherCachedNorPostProcessed)
{
    CapturingLogger logger;
    Bytes bytes = readScene("scene.bdae");
    bytes[0] = 'X';
    EXPECT_EQ(loadFromMemory(*manager, bytes, "refused.bdae"), nullptr);
    EXPECT_EQ(manager->find("refused.bdae"), nullptr);
    EXPECT_TRUE(hasLine(logger, "wrong magic"));
    EXPECT_FALSE(hasLine(logger, "version check"));
}

TEST_F(CResFileManagerTest, VersionMismatchWarnsAndLoads)
{
    CapturingLogger logger;
    Bytes bytes = readScene("scene.bdae");
    replaceText(bytes, "0,0,0,777", "0,0,0,778");
    CResFile* file = loadFromMemory(*manager, bytes, "old.bdae");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(logger.lines.size(), 7u);
    EXPECT_EQ(logger.lines[0].text, "- Error - Collada binary version check failed -----");
    EXPECT_EQ(logger.lines[3].text, "0,0,0,778");
    EXPECT_EQ(logger.lines[0].level, ELL_WARNING);
}

TEST_F(CResFileManagerTest, StrictVersionCheckRefusesAnotherVersion)
{
    CapturingLogger logger;
    manager->StrictVersionCheck = 1;
    Bytes bytes = readScene("scene.bdae");
    replaceText(bytes, "0,0,0,777", "0,0,0,778");
    EXPECT_EQ(loadFromMemory(*manager, bytes, "old.bdae"), nullptr);
    EXPECT_EQ(manager->find("old.bdae"), nullptr);
    EXPECT_TRUE(
        hasLine(logger, "old.bdae: scene file version 0,0,0,778 refused, expected 0,0,0,777"))
        << logger.text();
    // The current version still loads.
    Bytes current = readScene("scene.bdae");
    EXPECT_NE(loadFromMemory(*manager, current, "current.bdae"), nullptr);
}

TEST_F(CResFileManagerTest, ZipWrapperIsDetectedUntilThePlainFileStopsIt)
{
    struct Case
    {
        core::u8 stopOnPlainFile;
        bool wrappedLoadsAfterPlain;
    };
    for (const Case c : {Case{0, true}, Case{1, false}})
    {
        SCOPED_TRACE(int(c.stopOnPlainFile));
        CResFileManager* own = new CResFileManager(nullptr);
        own->StopZipDetectionOnPlainFile = c.stopOnPlainFile;
        CapturingLogger logger;
        // The wrapper holds only the not-quantized member, which every driver then reads.
        const std::string wrapped = sceneFixture("wrapped.bdae");
        CResFile* first = own->get(wrapped.c_str(), true);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isPostProcessed());
        EXPECT_EQ(own->DetectZipArchives, 1);
        EXPECT_EQ(own->unload(wrapped.c_str(), false), 0);

        EXPECT_NE(own->get(sceneFixture("scene.bdae").c_str(), true), nullptr);
        EXPECT_EQ(own->DetectZipArchives, c.stopOnPlainFile != 0 ? 0 : 1);
        EXPECT_EQ(own->get(wrapped.c_str(), true) != nullptr, c.wrappedLoadsAfterPlain);
        own->drop();
    }
    // Restore the fixture's manager as the instance.
    CResFileManager::Inst = manager;
}

TEST_F(CResFileManagerTest, LastDatabaseUnloadsOnlyWhileAutoUnloadIsSet)
{
    const std::string path = sceneFixture("scene.bdae");
    {
        CColladaDatabase database(path.c_str(), nullptr);
        ASSERT_NE(database.getRoot(), nullptr);
        CColladaDatabase copy = database;
        EXPECT_EQ(database.getResFile()->getReferenceCount(), 3);
    }
    EXPECT_EQ(manager->find(path.c_str()), nullptr);

    manager->AutoUnload = 0;
    {
        CColladaDatabase database(path.c_str(), nullptr);
    }
    EXPECT_NE(manager->find(path.c_str()), nullptr);
    EXPECT_EQ(manager->unload(path.c_str(), false), 0);
    EXPECT_EQ(manager->unload(path.c_str(), false), 3);
}
