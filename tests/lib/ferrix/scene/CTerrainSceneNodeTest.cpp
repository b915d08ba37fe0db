#include "scene/CTerrainSceneNode.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"
#include "support/video/ES2DriverFixture.h"
#include "support/video/SceneFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace
{

using namespace ferrix;
using scene::CTerrainSceneNode;

/// An uncompressed top-down 24-bit TGA of width × height with grey level(x, y).
std::vector<core::u8> heightMap(int width, int height,
                                const std::function<core::u8(int, int)>& level)
{
    std::vector<core::u8> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = static_cast<core::u8>(width & 0xFF);
    bytes[13] = static_cast<core::u8>(width >> 8);
    bytes[14] = static_cast<core::u8>(height & 0xFF);
    bytes[15] = static_cast<core::u8>(height >> 8);
    bytes[16] = 24;
    bytes[17] = 0x20;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            bytes.insert(bytes.end(), 3, level(x, y));
        }
    }
    return bytes;
}

struct TerrainScene
{
    TerrainScene()
        : fileSystem(new io::CFileSystem()),
          manager(new scene::CSceneManager(gl.driver.get(), fileSystem.get(), nullptr, nullptr,
                                           nullptr),
                  false)
    {
    }

    /// A terrain with patch size 17 under the root, loaded from image; null when loading failed.
    CTerrainSceneNode* load(std::vector<core::u8> image, core::s32 smooth = 0,
                            core::u32 mask = 1u << video::EVA_TEXCOORD0)
    {
        auto* node = new CTerrainSceneNode(fileSystem, -1, mask, 17, scene::ETPS_17, {0, 0, 0},
                                           core::quaternion(), {1, 1, 1});
        manager->getRootSceneNode()->addChild(node);
        node->drop();
        const boost::intrusive_ptr<io::IReadFile> file = fileSystem->createMemoryReadFile(
            image.data(), static_cast<long>(image.size()), "height.tga", false);
        return node->loadHeightMap(file.get(), video::SColor(255, 255, 0, 0), smooth) ? node
                                                                                      : nullptr;
    }

    testing_support::ES2DriverFixture gl{16, 16};
    boost::intrusive_ptr<io::CFileSystem> fileSystem;
    boost::intrusive_ptr<scene::CSceneManager> manager;
};

core::u32 indexAt(const video::CPrimitiveStream& primitives, core::u32 i)
{
    if (primitives.IndexType == video::EIT_32BIT)
    {
        video::CPrimitiveStream::SMapBuffer<const core::u32> indices(primitives, video::EBRMA_READ);
        return indices.get()[i];
    }
    video::CPrimitiveStream::SMapBuffer<const core::u16> indices(primitives, video::EBRMA_READ);
    return indices.get()[i];
}

core::f32 heightOf(const CTerrainSceneNode& node, core::u32 vertex)
{
    video::SVertexStream::SMapBuffer<const core::f32> positions(
        *node.getRenderBuffer()->Streams->getStream(video::EVA_POSITION), video::EBRMA_READ);
    return positions.at(vertex)[1];
}

TEST(CTerrainSceneNodeTest, GridPatchesThresholdsAndIndexWidthFollowTheHeightMap)
{
    TerrainScene scene;
    ASSERT_TRUE(scene.gl.ready());
    CTerrainSceneNode* small =
        scene.load(heightMap(129, 129, [](int x, int y) { return x == 0 && y == 5 ? 255 : 0; }));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getSize(), 129);
    EXPECT_EQ(small->getPatchCount(), 8);
    EXPECT_EQ(small->getPatches().size(), 64u);
    EXPECT_EQ(small->getMaxLOD(), 4);
    EXPECT_EQ(small->getDistanceThresholds(), (std::vector<core::f64>{289, 1156, 4624, 7225}));
    const video::CPrimitiveStream& primitives = small->getRenderBuffer()->Primitives;
    EXPECT_EQ(primitives.IndexType, video::EIT_16BIT);
    EXPECT_EQ(primitives.IndexBuffer->getSize(), 98304u * 2u);
    EXPECT_EQ(small->getRenderBuffer()->Streams->getVertexCount(), 16641u);
    // Image column 0 is the last grid row; row y of the image is grid column y.
    EXPECT_NEAR(heightOf(*small, 128 * 129 + 5), 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(heightOf(*small, 0), 0.0f);

    CTerrainSceneNode* large = scene.load(heightMap(257, 257, [](int, int) { return 0; }));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->getPatchCount(), 16);
    EXPECT_EQ(large->getRenderBuffer()->Primitives.IndexType, video::EIT_32BIT);

    // All patches at the finest level write two triangles per cell, through 32-bit indices.
    large->updateIndices();
    EXPECT_EQ(large->getIndicesToRender(), 256 * 256 * 6);
    EXPECT_EQ(indexAt(large->getRenderBuffer()->Primitives, 256 * 256 * 6 - 1), 255u * 257u + 256u);

    // Wider than tall: grid columns from the image's height on read black.
    CTerrainSceneNode* wide = scene.load(heightMap(33, 17, [](int, int) { return 255; }));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getSize(), 33);
    EXPECT_NEAR(heightOf(*wide, 3 * 33 + 16), 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(heightOf(*wide, 3 * 33 + 17), 0.0f);
    // Taller than wide: the rows below the width are not used.
    CTerrainSceneNode* tall =
        scene.load(heightMap(17, 40, [](int, int y) { return y < 17 ? 100 : 255; }));
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->getSize(), 17);
    EXPECT_NEAR(tall->getBoundingBox().maxEdge.y, 100.0f, 1e-3f);

    std::vector<core::u8> notAnImage(40, 7);
    EXPECT_EQ(scene.load(notAnImage), nullptr);
}

/// The vertices on grid column `column` that the triangles of the index buffer touch.
std::set<core::u32> borderVertices(const CTerrainSceneNode& node, core::u32 column,
                                   core::u32 firstIndex, core::u32 lastIndex)
{
    std::set<core::u32> used;
    const core::u32 size = static_cast<core::u32>(node.getSize());
    for (core::u32 i = firstIndex; i < lastIndex; ++i)
    {
        const core::u32 vertex = indexAt(node.getRenderBuffer()->Primitives, i);
        if (vertex % size == column)
        {
            used.insert(vertex);
        }
    }
    return used;
}

TEST(CTerrainSceneNodeTest, BordersNextToCoarserPatchesSnapToTheirVertices)
{
    TerrainScene scene;
    ASSERT_TRUE(scene.gl.ready());
    CTerrainSceneNode* terrain = scene.load(heightMap(
        33, 33, [](int x, int y) { return static_cast<core::u8>((x * 7 + y * 3) % 200); }));
    ASSERT_NE(terrain, nullptr);
    // Patch (0, 0) is fine, its right neighbour (0, 1) two levels coarser.
    terrain->setPatchLOD(0, 0, 0);
    terrain->setPatchLOD(0, 1, 2);
    terrain->setPatchLOD(1, 0, -1);
    terrain->setPatchLOD(1, 1, -1);
    terrain->updateIndices();
    const core::u32 fineCount = 16 * 16 * 6;
    ASSERT_EQ(terrain->getIndicesToRender(), static_cast<core::s32>(fineCount + 4 * 4 * 6));
    // Both sides of the shared column 16 meet at the same vertices: every fourth one.
    const std::set<core::u32> fine = borderVertices(*terrain, 16, 0, fineCount);
    const std::set<core::u32> coarse = borderVertices(*terrain, 16, fineCount, fineCount + 96);
    EXPECT_EQ(fine, coarse);
    EXPECT_EQ(fine,
              (std::set<core::u32>{16, 4 * 33 + 16, 8 * 33 + 16, 12 * 33 + 16, 16 * 33 + 16}));
}

TEST(CTerrainSceneNodeTest, TheSceneDrawsPatchesAtTheDetailOfTheirDistance)
{
    TerrainScene scene;
    ASSERT_TRUE(scene.gl.ready());
    video::IVideoDriver& driver = *scene.gl.driver;
    CTerrainSceneNode* terrain =
        scene.load(heightMap(33, 33, [](int, int) { return 0; }), 0, 1u << video::EVA_COLOR0);
    ASSERT_NE(terrain, nullptr);
    terrain->getMesh()->setMaterial(
        0,
        driver.getMaterialRendererManager()->createMaterialInstance(video::EMT_UNLIT_NON_TEXTURED),
        nullptr);
    scene::ICameraSceneNode* camera = scene.manager->addCameraSceneNode(
        nullptr, core::vector3df(16, 40, -20), core::vector3df(16, 0, 16));
    const video::SColor sky(255, 0, 0, 60);

    // Patch centres lie 2448 to 3600 squared units away: between the second and third
    // thresholds, so every patch draws every other vertex.
    boost::intrusive_ptr<video::CImage> frame =
        testing_support::drawSceneFrame(driver, *scene.manager, sky);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(terrain->getIndicesToRender(), 4 * 8 * 8 * 6);
    EXPECT_EQ(frame->getPixel(8, 10), video::SColor(255, 255, 0, 0));
    EXPECT_EQ(frame->getPixel(8, 0), sky);

    // Farther away, beyond the last threshold: two cells by two per patch.
    camera->setPosition(core::vector3df(16, 40, -100));
    frame = testing_support::drawSceneFrame(driver, *scene.manager, sky);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(terrain->getIndicesToRender(), 4 * 2 * 2 * 6);

    // A small move keeps the LODs; moving the terrain recomputes them even so.
    camera->setPosition(core::vector3df(16, 40, -95));
    terrain->setPatchLOD(0, 0, 0);
    frame = testing_support::drawSceneFrame(driver, *scene.manager, sky);
    EXPECT_EQ(terrain->getIndicesToRender(), 16 * 16 * 6 + 3 * 2 * 2 * 6);
    terrain->setPosition(core::vector3df(0, 0, 1));
    frame = testing_support::drawSceneFrame(driver, *scene.manager, sky);
    EXPECT_EQ(terrain->getIndicesToRender(), 4 * 2 * 2 * 6);
}

}  // namespace
