#include "ferrix/video/IShaderManager.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/ICodeShaderManager.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "video/CGenericBaker.h"
#include "video/CNullDriver.h"
#include "video/CNullShaderManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using ferrix::core::u16;

/// A null shader manager reading through its own file system and making generic bakers.
class TestShaderManager : public CNullShaderManager
{
public:
    io::IFileSystem* getFileSystem() const override { return fileSystem.get(); }
    boost::intrusive_ptr<IBatchBaker> createBatchBaker(IShader* shader) override
    {
        ++bakersMade;
        return new CGenericBaker(shader);
    }

    boost::intrusive_ptr<io::CFileSystem> fileSystem = new io::CFileSystem();
    int bakersMade = 0;
};

/// The least code manager: nothing but the base's code names and configuration.
class TestCodeShaderManager : public ICodeShaderManager
{
public:
    io::IFileSystem* getFileSystem() const override { return fileSystem.get(); }
    boost::intrusive_ptr<IShader> createEmptyShader(const char*) override { return nullptr; }

    boost::intrusive_ptr<io::CFileSystem> fileSystem = new io::CFileSystem();
};

/// Restores the file systems' shared working-directory buffer, which init fills.
class WorkingDirectoryBufferGuard
{
public:
    WorkingDirectoryBufferGuard()
    {
        std::memcpy(m_saved, io::CFileSystem::WorkingDirectory, sizeof(m_saved));
    }
    ~WorkingDirectoryBufferGuard()
    {
        std::memcpy(io::CFileSystem::WorkingDirectory, m_saved, sizeof(m_saved));
    }

private:
    char m_saved[io::CFileSystem::WORKING_DIRECTORY_SIZE];
};

TEST(IShaderManagerTest, SearchPathsStartAtTheWorkingDirectoryAndStayUnique)
{
    WorkingDirectoryBufferGuard guard;
    boost::intrusive_ptr<TestShaderManager> manager = new TestShaderManager();
    EXPECT_STREQ(manager->getRootPath(), ".");
    manager->init(nullptr, true);
    const std::string workingDirectory = manager->fileSystem->getWorkingDirectory();
    ASSERT_EQ(manager->getShaderSearchPaths().size(), 1u);
    EXPECT_EQ(manager->getShaderSearchPaths()[0], workingDirectory.c_str());

    manager->addShaderSearchPath("a", false);
    manager->addShaderSearchPath("a", true);
    manager->addShaderSearchPath("b", true);
    ASSERT_EQ(manager->getShaderSearchPaths().size(), 3u);
    EXPECT_EQ(manager->getShaderSearchPaths()[0], "b");
    EXPECT_EQ(manager->getShaderSearchPaths()[2], "a");
}

TEST(IShaderManagerTest, NamedShadersAreRegisteredOnceAndIdsAreReusedLowestFirst)
{
    boost::intrusive_ptr<TestShaderManager> manager = new TestShaderManager();
    boost::intrusive_ptr<IShader> a = manager->createShader("a");
    boost::intrusive_ptr<IShader> b = manager->createShader("b");
    boost::intrusive_ptr<IShader> c = manager->createShader("c");
    EXPECT_EQ(manager->createShader("a"), a);
    EXPECT_EQ(a->getID(), 0);
    EXPECT_EQ(c->getID(), 2);
    EXPECT_EQ(a->getVertexAttributeMask(), 1u);
    EXPECT_EQ(static_cast<CNullShader*>(c.get())->getHashValue(), 2u);
    EXPECT_EQ(static_cast<CNullShader*>(c.get())->getShaderSize(), 0u) << "no code";
    EXPECT_EQ(manager->getShaderID("b"), 1);
    EXPECT_EQ(manager->getShaderID("nothing"), 0xFFFF);
    EXPECT_EQ(manager->getShader(7), nullptr);

    // Only a and b are left to the manager; c is still held here.
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(manager->removeUnusedShaders(), 2u);
    EXPECT_EQ(manager->getShaderCount(), 1);
    EXPECT_EQ(manager->getShader("c"), c.get());
    EXPECT_EQ(manager->createShader("d")->getID(), 0);
    EXPECT_EQ(manager->createShader("e")->getID(), 1);
    EXPECT_EQ(manager->createShader("f")->getID(), 3);

    boost::intrusive_ptr<IShader> empty = manager->createEmptyShader("x");
    EXPECT_EQ(empty->getID(), 0);
    EXPECT_STREQ(empty->getName(), "");
    EXPECT_EQ(empty->getVertexAttributeMask(), 0u);
    EXPECT_EQ(manager->getShader("x"), nullptr);
}

TEST(IShaderManagerTest, ATakenNameIsRefused)
{
    boost::intrusive_ptr<TestShaderManager> manager = new TestShaderManager();
    boost::intrusive_ptr<IShader> first = manager->createShader("same");
    boost::intrusive_ptr<IShader> second = manager->createEmptyShader("");
    EXPECT_FALSE(manager->addShader("same", second));
    EXPECT_FALSE(manager->addShader("other", nullptr));
    EXPECT_EQ(manager->getShader("same"), first.get());
    EXPECT_EQ(manager->getShaderCount(), 1);
}

TEST(IShaderManagerTest, BakersAreMadeOnDemandAndKeptUntilRemoved)
{
    // The driver's own manager is the one a shader asks for its baker.
    boost::intrusive_ptr<IVideoDriver> driver = createNullDriver(nullptr, {64, 64});
    auto* manager = static_cast<CNullShaderManager*>(driver->getShaderManager());
    boost::intrusive_ptr<IShader> shader = manager->createShader("s");
    // The null manager's shaders batch as programmable ones do.
    {
        const boost::intrusive_ptr<IBatchBaker> nullBaker = shader->getBatchBaker();
        EXPECT_NE(dynamic_cast<CGenericBaker*>(nullBaker.get()), nullptr);
        EXPECT_EQ(shader->getBatchBaker(), nullBaker);
    }
    shader = nullptr;
    driver.reset();

    boost::intrusive_ptr<TestShaderManager> testManager = new TestShaderManager();
    const u16 id = testManager->createShader("s")->getID();
    boost::intrusive_ptr<IBatchBaker> baker = testManager->getBatchBaker(id);
    ASSERT_NE(baker, nullptr);
    EXPECT_EQ(testManager->getBatchBaker(id), baker);
    testManager->removeBatchBaker(id);
    EXPECT_NE(testManager->getBatchBaker(id), baker);
    EXPECT_EQ(testManager->bakersMade, 2);
    EXPECT_EQ(testManager->getBatchBaker(99), nullptr);
}

TEST(ICodeShaderManagerTest, ConfigurationTextJoinsEveryCodeName)
{
    const testing_support::TempDir scratch;
    const std::filesystem::path folder = scratch.path;
    const std::string config = (folder / "glsl.config").string();
    std::ofstream(config) << "a^b";

    testing_support::CapturingLogger logger;
    boost::intrusive_ptr<TestCodeShaderManager> manager = new TestCodeShaderManager();
    EXPECT_EQ(manager->getAdditionalConfig(), nullptr);
    char* name = manager->makeShaderCodeName("x.vsh", nullptr, "#define A\n");
    EXPECT_STREQ(name, "x.vsh#define A\n");
    core::releaseProcessBuffer(name);

    manager->initAdditionalConfig((folder / "missing.config").string().c_str());
    manager->initAdditionalConfig((folder / "missing.config").string().c_str());
    EXPECT_EQ(manager->getAdditionalConfigLength(), -1);

    manager->initAdditionalConfig(config.c_str());
    EXPECT_EQ(manager->getAdditionalConfigLength(), 3);
    EXPECT_STREQ(manager->getAdditionalConfig(), "a\nb");
    core::u32 length = 0;
    name = manager->makeShaderCodeName("x.vsh", "", nullptr, &length);
    EXPECT_STREQ(name, "x.vsha\nb");
    EXPECT_EQ(length, 8u);
    core::releaseProcessBuffer(name);
}

}  // namespace
