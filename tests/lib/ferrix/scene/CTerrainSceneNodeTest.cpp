#include "scene/CTerrainSceneNode.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"
#include "io/IoTestSupport.h"
#include "support/video/ES2DriverFixture.h"
#include "support/video/SceneFrame.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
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
    explicit TerrainScene(int sizePx = 16)
        : gl(sizePx, sizePx),
          fileSystem(new io::CFileSystem()),
          manager(new scene::CSceneManager(gl.driver.get(), fileSystem.get(), nullptr, nullptr,
                                           nullptr),
                  false)
    {
    }

    /// A terrain with patch size 17 under the root, loaded from image; null when loading failed.
    CTerrainSceneNode* load(std::vector<core::u8> image, core::s32 smooth = 0,
                            core::u32 mask = 1u << video::EVA_TEXCOORD0,
                            const core::vector3df& position = {0, 0, 0})
    {
        auto* node = new CTerrainSceneNode(fileSystem, -1, mask, 17, scene::ETPS_17, position,
                                           core::quaternion(), {1, 1, 1});
        manager->getRootSceneNode()->addChild(node);
        node->drop();
        const boost::intrusive_ptr<io::IReadFile> file = fileSystem->createMemoryReadFile(
            image.data(), static_cast<long>(image.size()), "height.tga", false);
        return node->loadHeightMap(file.get(), video::SColor(255, 255, 0, 0), smooth) ? node
                                                                                      : nullptr;
    }

    /// load with vertex colours only, drawn with the built-in unlit material.
    CTerrainSceneNode* loadColoured(std::vector<core::u8> image, const core::vector3df& position)
    {
        CTerrainSceneNode* node = load(std::move(image), 0, 1u << video::EVA_COLOR0, position);
        if (node != nullptr)
        {
            node->getMesh()->setMaterial(
                0,
                gl.driver->getMaterialRendererManager()->createMaterialInstance(
                    video::EMT_UNLIT_NON_TEXTURED),
                nullptr);
        }
        return node;
    }

    testing_support::ES2DriverFixture gl;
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

/// One call of a terrain transform sequence: 'p' position, 'r' turn about y by value.y
/// degrees, 's' scale.
struct STransformStep
{
    char what;
    core::vector3df value;
};

TEST(CTerrainSceneNodeTest, TheSameTransformAlwaysGivesTheSameVertices)
{
    // A flat 33 x 33 grid turns about its own centre (16, 0, 16) times the scale, which the
    // position then places: a turn about y leaves the box centre where it was, and setting a
    // transform again changes nothing.
    const STransformStep p10{'p', {10, 0, 0}};
    const STransformStep r45{'r', {0, 45, 0}};
    const struct
    {
        const char* name;
        std::vector<STransformStep> steps;
        core::vector3df centre;
    } cases[] = {
        {"as loaded", {}, {16, 0, 16}},
        {"turned 45 degrees", {r45}, {16, 0, 16}},
        {"turned, then moved three times", {r45, p10, p10, p10}, {26, 0, 16}},
        {"moved, turned, moved again", {p10, r45, p10}, {26, 0, 16}},
        {"turned, scaled and moved", {r45, {'s', {2, 1, 0.5f}}, p10}, {42, 0, 8}},
        {"turned back", {r45, p10, {'r', {0, 0, 0}}}, {26, 0, 16}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainScene scene;
        ASSERT_TRUE(scene.gl.ready());
        CTerrainSceneNode* terrain = scene.load(heightMap(33, 33, [](int, int) { return 0; }));
        ASSERT_NE(terrain, nullptr);
        glm::vec3 position(0.0f);
        glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
        glm::vec3 scale(1.0f);
        for (const STransformStep& step : c.steps)
        {
            const glm::vec3 value(step.value.x, step.value.y, step.value.z);
            if (step.what == 'p')
            {
                terrain->setPosition(step.value);
                position = value;
            }
            else if (step.what == 's')
            {
                terrain->setScale(step.value);
                scale = value;
            }
            else
            {
                turn = glm::angleAxis(glm::radians(value.y), glm::vec3(0, 1, 0));
                terrain->setRotation(core::quaternion(turn.x, turn.y, turn.z, turn.w));
            }
            // Every vertex is the grid point scaled, turned about the scaled centre and placed.
            const glm::vec3 centre = glm::vec3(16, 0, 16) * scale;
            video::SVertexStream::SMapBuffer<const core::f32> positions(
                *terrain->getRenderBuffer()->Streams->getStream(video::EVA_POSITION),
                video::EBRMA_READ);
            for (core::u32 i = 0; i < 33 * 33; i += 37)
            {
                const glm::vec3 grid(static_cast<float>(i / 33), 0, static_cast<float>(i % 33));
                const glm::vec3 expected = position + centre + turn * (grid * scale - centre);
                const core::f32* got = positions.at(i);
                ASSERT_NEAR(got[0], expected.x, 1e-3f) << "vertex " << i;
                ASSERT_NEAR(got[1], expected.y, 1e-3f) << "vertex " << i;
                ASSERT_NEAR(got[2], expected.z, 1e-3f) << "vertex " << i;
            }
        }
        const core::vector3df centre = terrain->getBoundingBox().getCenter();
        EXPECT_NEAR(centre.x, c.centre.x, 1e-3f);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-3f);
        EXPECT_NEAR(centre.z, c.centre.z, 1e-3f);
    }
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

TEST(CTerrainSceneNodeTest, ACopyOfTheSceneReloadsTheTerrainFromItsHeightMap)
{
    TerrainScene scene;
    ASSERT_TRUE(scene.gl.ready());
    const testing_support::TempDir folder;
    const std::string path = folder / "terrain_copy.tga";
    const std::vector<core::u8> image =
        heightMap(33, 33, [](int x, int y) { return static_cast<core::u8>(x * 4 + y); });
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<long>(image.size()));
    auto* node = new CTerrainSceneNode(scene.fileSystem, 7, 1u << video::EVA_TEXCOORD0, 17,
                                       scene::ETPS_17, {5, 0, 0}, core::quaternion(), {1, 1, 1});
    scene.manager->getRootSceneNode()->addChild(node);
    node->drop();
    const bool loaded = node->loadHeightMap(scene.fileSystem->createAndOpenFile(path.c_str()).get(),
                                            video::SColor(255, 255, 0, 0), 0);
    const boost::intrusive_ptr<scene::CSceneManager> copy =
        loaded ? scene.manager->createNewSceneManager(true) : nullptr;
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);

    ASSERT_EQ(copy->getRootSceneNode()->getChildren().size(), 1u);
    const auto* terrain =
        dynamic_cast<const CTerrainSceneNode*>(&copy->getRootSceneNode()->getChildren().front());
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getID(), 7);
    EXPECT_EQ(terrain->getPosition(), node->getPosition());
    EXPECT_EQ(terrain->getSize(), 33);
    for (const core::u32 vertex : {0u, 34u, 33u * 33u - 1u})
    {
        EXPECT_FLOAT_EQ(heightOf(*terrain, vertex), heightOf(*node, vertex)) << vertex;
    }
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

/// Ridges across z = 16: grid rows (world x) off every fourth one stand 120 high, so a fine
/// border that does not snap to a coarser neighbour leaves a gap above that neighbour's edge.
core::u8 ridges(int imageX, int)
{
    return imageX % 4 != 0 ? 120 : 0;
}

/// The probes just above the edge z = 16 between the ridges, seen from the coarse side, that
/// show the background; one drawn frame.
std::vector<core::vector3df> gapsAlongTheBorder(TerrainScene& scene,
                                                scene::ICameraSceneNode* camera, video::SColor sky)
{
    const boost::intrusive_ptr<video::CImage> frame =
        testing_support::drawSceneFrame(*scene.gl.driver, *scene.manager, sky);
    std::vector<core::vector3df> gaps;
    for (core::f32 x : {2.0f, 6.0f, 10.0f, 14.0f})
    {
        for (core::f32 height : {1.0f, 2.0f, 4.0f})
        {
            const core::vector3df probe(x, height, 16.0f);
            const core::position2di pixel =
                scene.manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
                    probe, camera);
            if (frame == nullptr || frame->getPixel(static_cast<core::u32>(pixel.x),
                                                    static_cast<core::u32>(pixel.y)) == sky)
            {
                gaps.push_back(probe);
            }
        }
    }
    return gaps;
}

TEST(CTerrainSceneNodeTest, ABorderBetweenTwoDetailLevelsShowsNoCrack)
{
    TerrainScene scene(64);
    ASSERT_TRUE(scene.gl.ready());
    const video::SColor sky(255, 0, 0, 60);
    scene::ICameraSceneNode* camera = scene.manager->addCameraSceneNode(
        nullptr, core::vector3df(8, 40, 44), core::vector3df(8, 0, 16));

    // Two terrains side by side are not stitched: the probes see through the gap.
    CTerrainSceneNode* fine = scene.loadColoured(heightMap(17, 17, ridges), {0, 0, 0});
    CTerrainSceneNode* flat =
        scene.loadColoured(heightMap(17, 17, [](int, int) { return 0; }), {0, 0, 16});
    ASSERT_NE(fine, nullptr);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(testing_support::drawSceneFrame(*scene.gl.driver, *scene.manager, sky), nullptr);
    fine->setPatchLOD(0, 0, 0);
    flat->setPatchLOD(0, 0, 2);
    EXPECT_FALSE(gapsAlongTheBorder(scene, camera, sky).empty());
    ASSERT_EQ(fine->getIndicesToRender(), 16 * 16 * 6);
    ASSERT_EQ(flat->getIndicesToRender(), 4 * 4 * 6);
    fine->remove();
    flat->remove();

    // One terrain at the same two levels stitches its border: no probe sees the background.
    CTerrainSceneNode* terrain = scene.loadColoured(heightMap(33, 33, ridges), {0, 0, 0});
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(testing_support::drawSceneFrame(*scene.gl.driver, *scene.manager, sky), nullptr);
    terrain->setPatchLOD(0, 0, 0);
    terrain->setPatchLOD(0, 1, 2);
    terrain->setPatchLOD(1, 0, -1);
    terrain->setPatchLOD(1, 1, -1);
    EXPECT_EQ(gapsAlongTheBorder(scene, camera, sky), std::vector<core::vector3df>{});
    ASSERT_EQ(terrain->getIndicesToRender(), 16 * 16 * 6 + 4 * 4 * 6);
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
