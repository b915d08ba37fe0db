#include "ferrix/collada/CMesh.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "io/IoTestSupport.h"
#include "res/SceneFileSupport.h"
#include "scene/SceneDrawSupport.h"
#include "support/CapturingLogger.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace testing_support;
using Bytes = std::vector<unsigned char>;

/// A factory whose meshes keep their own mesh buffers.
class UnsharedFactory : public collada::CColladaFactory
{
public:
    bool isSharingMeshBuffers(const collada::CColladaDatabase&, const collada::SGeometry*) override
    {
        return false;
    }
};

/// The sample scene's crate geometry loaded (from bytes) through the scene file manager, over a
/// recording driver.
class CMeshTest : public ::testing::Test
{
protected:
    ~CMeshTest() override
    {
        manager->drop();
        driver->drop();
    }

    /// The database of bytes (the sample scene when empty), cached under name.
    collada::CColladaDatabase load(Bytes bytes, const char* name,
                                   collada::CColladaFactory* factory = nullptr)
    {
        m_bytes = bytes.empty() ? readScene("scene.bdae") : std::move(bytes);
        const boost::intrusive_ptr<io::IReadFile> file = io::createMemoryReadFile(
            m_bytes.data(), static_cast<long>(m_bytes.size()), name, false);
        return collada::CColladaDatabase(
            manager->get(file.get(), true),
            factory != nullptr ? factory : &collada::CColladaDatabase::DefaultFactory);
    }

    boost::intrusive_ptr<collada::IMesh> crate(const collada::CColladaDatabase& database)
    {
        return database.constructGeometry(driver, database.getGeometry(0));
    }

    RecordingDriver::CallLog log;
    RecordingDriver* driver = new RecordingDriver(log, nullptr);
    collada::CResFileManager* manager = new collada::CResFileManager(nullptr);

private:
    Bytes m_bytes;
};

TEST_F(CMeshTest, SharedBuffersClonesAndOutOfRangeIndices)
{
    const collada::CColladaDatabase database = load({}, "shared.bdae");
    const boost::intrusive_ptr<collada::IMesh> first = crate(database);
    const boost::intrusive_ptr<collada::IMesh> second = crate(database);
    ASSERT_EQ(first->getMeshBufferCount(), 1u);
    EXPECT_EQ(std::string(first->getId()), "crate-mesh");
    EXPECT_EQ(first->getType(), collada::IMesh::ET_STATIC);
    EXPECT_EQ(first->getMeshBuffer(0), second->getMeshBuffer(0));
    EXPECT_EQ(first->getMeshBuffer(0)->Primitives.Count, 36u);
    EXPECT_FLOAT_EQ(first->getBoundingBox().maxEdge.x, 0.5f);

    const boost::intrusive_ptr<video::CMaterial> material = makeDrawMaterial("wood");
    first->setMaterial(0, material, nullptr);
    first->setMaterial(1, makeDrawMaterial("ignored"), nullptr);
    EXPECT_EQ(first->getMaterial(1), nullptr);
    EXPECT_EQ(first->getMeshBuffer(1), nullptr);
    const auto copy = boost::static_pointer_cast<collada::CMesh>(first->clone());
    EXPECT_EQ(copy->getMeshBuffer(0), first->getMeshBuffer(0));
    EXPECT_EQ(copy->getMaterial(0), material);
    EXPECT_STREQ(copy->getId(), "");
    EXPECT_EQ(copy->getBoundingBox().maxEdge, first->getBoundingBox().maxEdge);

    UnsharedFactory unshared;
    const collada::CColladaDatabase own = load({}, "own.bdae", &unshared);
    EXPECT_NE(crate(own)->getMeshBuffer(0), crate(own)->getMeshBuffer(0));
}

/// Where a broken record lies: offsets of the crate's mesh record, its first vertex source and
/// its first mesh buffer in the stored file.
struct SCrateRecords
{
    explicit SCrateRecords(const Bytes& bytes)
    {
        const core::u32 root = getU32(bytes, 0x20);
        const core::u32 geometry = getU32(bytes, root + 0x6C);
        mesh = getU32(bytes, geometry + 0x0C);
        source = getU32(bytes, mesh + 0x08);
        buffer = getU32(bytes, mesh + 0x10);
    }
    core::u32 mesh;
    core::u32 source;
    core::u32 buffer;
};

TEST_F(CMeshTest, BrokenMeshRecordsGiveMeshesWithoutBuffers)
{
    struct SCase
    {
        const char* what;
        std::function<void(Bytes&, const SCrateRecords&)> breakIt;
        const char* reason;
    };
    const SCase cases[] = {
        {"index past the highest vertex",
         [](Bytes& b, const SCrateRecords& r)
         {
             const core::u32 indices = getU32(b, r.buffer + 0x2C);
             b[indices] = 24;
         },
         "an index past"},
        {"vertex range past the vertices",
         [](Bytes& b, const SCrateRecords& r) { putU32(b, r.buffer + 0x24, 1000); },
         "a vertex range past"},
        {"unknown primitive kind", [](Bytes& b, const SCrateRecords& r) { putU32(b, r.buffer, 7); },
         "unknown kind"},
        {"stream past the sources",
         [](Bytes& b, const SCrateRecords& r) { b[r.buffer + 0x0D] = 9; }, "past the sources"},
        {"values past the file",
         [](Bytes& b, const SCrateRecords& r) { putU32(b, r.source + 0x08, 0x30000000); },
         "vertex values outside"},
        {"sources read as an interleaved block",
         [](Bytes& b, const SCrateRecords& r) { putU32(b, r.mesh, 1); }, "interleaved"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = readScene("scene.bdae");
        c.breakIt(bytes, SCrateRecords(bytes));
        CapturingLogger logger;
        const collada::CColladaDatabase database = load(bytes, c.what);
        const boost::intrusive_ptr<collada::IMesh> mesh = crate(database);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
        const std::string text = logger.text();
        EXPECT_NE(text.find(std::string(c.what) + ": geometry crate-mesh refused: "),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

TEST_F(CMeshTest, OnDemandIndicesAreReadWhenBuiltAndCheckedThen)
{
    // The crate with an interleaved block and indices in the trailing bytes, read back by name
    // from a file of its own; each unshared mesh builds its buffers from the blocks it reads.
    struct SCase
    {
        const char* what;
        std::function<void(Bytes&, core::u32 indexRecord)> breakIt;
        const char* log;
    };
    const SCase cases[] = {
        {"intact", [](Bytes&, core::u32) {}, nullptr},
        {"block past the file",
         [](Bytes& b, core::u32 record) { putU32(b, record + 4, 0x7FFFFF00); }, "cannot be read"},
        {"index past the highest vertex",
         [](Bytes& b, core::u32 record) { b[getU32(b, record + 4)] = 24; }, "an index past"},
        {"record smaller than the indices",
         [](Bytes& b, core::u32 record) { putU32(b, record + 8, 2); }, "wrong size"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = readScene("on_demand.bdae");
        const SCrateRecords records(bytes);
        ASSERT_EQ(getU32(bytes, records.mesh), 1u) << "interleaved";
        c.breakIt(bytes, getU32(bytes, records.buffer + 0x2C));
        const TempDir folder;
        const std::string path = folder / "on_demand.bdae";
        writeBytes(path, std::string(bytes.begin(), bytes.end()));
        CapturingLogger logger;
        UnsharedFactory unshared;
        const collada::CColladaDatabase database(
            manager->get(io::createReadFile(path.c_str()).get(), true), &unshared);
        const boost::intrusive_ptr<collada::IMesh> first = crate(database);
        const boost::intrusive_ptr<collada::IMesh> second = crate(database);
        ASSERT_NE(first, nullptr);
        if (c.log != nullptr)
        {
            EXPECT_EQ(first->getMeshBufferCount(), 0u);
            EXPECT_NE(logger.text().find(c.log), std::string::npos) << logger.text();
            continue;
        }
        ASSERT_EQ(first->getMeshBufferCount(), 1u);
        ASSERT_EQ(second->getMeshBufferCount(), 1u);
        EXPECT_NE(first->getMeshBuffer(0), second->getMeshBuffer(0));
        EXPECT_NE(first->getMeshBuffer(0)->Primitives.IndexBuffer,
                  second->getMeshBuffer(0)->Primitives.IndexBuffer);
        EXPECT_EQ(first->getMeshBuffer(0)->Primitives.Count, 36u);
        EXPECT_FLOAT_EQ(first->getBoundingBox().maxEdge.x, 0.5f);
        EXPECT_TRUE(logger.text().empty()) << logger.text();
    }
}

TEST_F(CMeshTest, MeshNodeRegistersEachBufferAndDrawsByCookie)
{
    const collada::CColladaDatabase database = load({}, "node.bdae");
    const boost::intrusive_ptr<collada::IMesh> mesh = crate(database);
    mesh->setMaterial(0, makeDrawMaterial("glass", true), nullptr);
    const boost::intrusive_ptr<scene::CSceneManager> scene =
        adopt(new scene::CSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr));
    auto* node = new collada::CMeshSceneNode(mesh, nullptr, -1, {}, {}, {1, 1, 1});
    scene->getRootSceneNode()->addChild(node);
    node->drop();
    EXPECT_STREQ(node->getUID(), "crate-mesh");
    EXPECT_EQ(node->getRenderVertexCount(reinterpret_cast<void*>(1)), 24);
    EXPECT_EQ(node->getRenderVertexCount(reinterpret_cast<void*>(2)), 0);

    // Cookie 0 only sets the world transformation; cookie 1 draws buffer 0.
    node->render(nullptr);
    EXPECT_TRUE(driver->draws.empty());
    node->render(reinterpret_cast<void*>(1));
    EXPECT_EQ(driver->draws, std::vector<std::string>{"6 36"});
    EXPECT_EQ(driver->commits, std::vector<std::string>{"glass/0"});
}

}  // namespace
