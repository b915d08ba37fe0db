#include "scene/CShadowVolumeSceneNode.h"

#include "ferrix/io/IWriteFile.h"
#include "ferrix/scene/CEmptySceneNode.h"
#include "scene/SceneNodeTestSupport.h"
#include "scene/TriangleMeshSupport.h"
#include "support/CapturingLogger.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using namespace ferrix;
using scene::CShadowVolumeSceneNode;
using testing_support::SceneNodeFixture;

/// The cube from −1 to 1, wound counter-clockwise seen from outside; triangles 0 and 1 are
/// its −z face.
const std::vector<core::vector3df> CUBE_CORNERS = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1},
                                                   {-1, 1, -1},  {-1, -1, 1}, {1, -1, 1},
                                                   {1, 1, 1},    {-1, 1, 1}};
const std::vector<core::u16> CUBE_INDICES = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                             3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

boost::intrusive_ptr<scene::CMeshBuffer> makeBuffer(video::IVideoDriver* driver,
                                                    const std::vector<core::vector3df>& positions,
                                                    const std::vector<core::u16>& indices)
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer =
        testing_support::makeFloatBuffer(driver, positions, indices);
    buffer->Streams->setVertexCount(static_cast<core::u32>(positions.size()));
    return buffer;
}

/// A light of type at position (point and spot) or shining along its z axis turned to
/// direction (directional); the matrix is the test's.
struct TestLight
{
    TestLight(video::E_LIGHT_TYPE type, const core::vector3df& where, bool castShadows,
              float radius = 100.0f)
    {
        video::STransformationSource* source = nullptr;
        light = video::CLight::allocate(&source);
        if (type == video::ELT_DIRECTIONAL)
        {
            matrix[8] = where.x;
            matrix[9] = where.y;
            matrix[10] = where.z;
        }
        else
        {
            matrix.setTranslation(where);
        }
        source->borrow(&matrix);
        light->Type = static_cast<core::u16>(type);
        light->CastShadows = castShadows;
        light->Radius = radius;
    }
    core::matrix4 matrix;
    boost::intrusive_ptr<video::CLight> light;
};

/// A shadow node of type over mesh under an empty parent at the origin.
struct ShadowScene
{
    ShadowScene(const boost::intrusive_ptr<scene::IMesh>& mesh, scene::E_SHADOW_VOLUME_TYPE type)
    {
        parent = new scene::CEmptySceneNode(-1);
        f.sceneManager->getRootSceneNode()->addChild(parent);
        parent->drop();
        node = new CShadowVolumeSceneNode(f.driver, mesh, -1, type, 100.0f);
        parent->addChild(node);
        node->drop();
    }
    SceneNodeFixture f;
    testing_support::CapturingLogger logger;
    scene::ISceneNode* parent;
    CShadowVolumeSceneNode* node;
};

std::vector<core::u16> usedIndices(const CShadowVolumeSceneNode::SShadowVolume& volume)
{
    return {volume.Indices.begin(), volume.Indices.begin() + volume.IndexCount};
}

TEST(CShadowVolumeSceneNodeTest, OneVolumePerLitLightAndMeshBuffer)
{
    SceneNodeFixture shapes;
    const auto mesh = testing_support::makeMesh(
        {makeBuffer(shapes.driver, CUBE_CORNERS, CUBE_INDICES),
         makeBuffer(shapes.driver, {{0, 0, -3}, {0, 1, -3}, {1, 0, -3}}, {0, 1, 2})});
    ShadowScene s(mesh, scene::ESVT_DYNAMIC_ZPASS_FACING);
    TestLight first(video::ELT_POINT, {0, 0, -10}, true);
    TestLight second(video::ELT_SPOT, {0, 10, -10}, true);
    TestLight farAway(video::ELT_POINT, {0, 0, -30}, true, 10.0f);
    TestLight noShadows(video::ELT_POINT, {0, 0, -10}, false);
    TestLight ambient(video::ELT_AMBIENT, {0, 0, -10}, true);
    for (const TestLight* light : {&first, &farAway, &noShadows, &ambient, &second})
    {
        s.node->addLight(light->light);
    }
    s.node->updateShadowVolumes();
    ASSERT_EQ(s.node->getVolumeCount(), 4u);
    const core::u32 slots[] = {16, 6, 16, 6};
    for (core::u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(s.node->getVolume(i).VertexSlotCount, slots[i]) << "volume " << i;
        EXPECT_GT(s.node->getVolume(i).IndexCount, 0u) << "volume " << i;
    }

    // A directional light casts whatever its shadow switch says.
    ShadowScene sun(mesh, scene::ESVT_DYNAMIC_ZPASS_FACING);
    TestLight directional(video::ELT_DIRECTIONAL, {0, 0, 1}, false);
    sun.node->addLight(directional.light);
    sun.node->updateShadowVolumes();
    EXPECT_EQ(sun.node->getVolumeCount(), 2u);

    // Without a mesh nothing is built.
    sun.node->setShadowMesh(nullptr);
    sun.node->updateShadowVolumes();
    EXPECT_EQ(sun.node->getVolumeCount(), 0u);
}

TEST(CShadowVolumeSceneNodeTest, SilhouetteKeepsOnlyTheEdgesBetweenLitAndUnlitFaces)
{
    // The light faces only the −z side: 2 lit triangles with 4 border edges between them and
    // the unlit sides, 6 edges in all.
    const struct
    {
        scene::E_SHADOW_VOLUME_TYPE type;
        core::u32 indices;
    } cases[] = {{scene::ESVT_DYNAMIC_ZPASS_FACING, 6 * 6},
                 {scene::ESVT_DYNAMIC_ZPASS_SILHOUETTE, 4 * 6},
                 {scene::ESVT_DYNAMIC_ZFAIL_FACING, 2 * 6 + 6 * 6},
                 {scene::ESVT_STATIC_ZFAIL_SILHOUETTE, 2 * 6 + 4 * 6}};
    for (const auto& c : cases)
    {
        SceneNodeFixture shapes;
        ShadowScene s(
            testing_support::makeMesh({makeBuffer(shapes.driver, CUBE_CORNERS, CUBE_INDICES)}),
            c.type);
        TestLight light(video::ELT_POINT, {0, 0, -10}, true);
        s.node->addLight(light.light);
        s.node->updateShadowVolumes();
        ASSERT_EQ(s.node->getVolumeCount(), 1u);
        const CShadowVolumeSceneNode::SShadowVolume& volume = s.node->getVolume(0);
        EXPECT_EQ(volume.IndexCount, c.indices) << std::hex << c.type;
        // The draw range covers every slot the indices use, extruded ones included.
        for (const core::u16 index : usedIndices(volume))
        {
            EXPECT_GE(index, volume.Primitives.VertexStart);
            EXPECT_LT(index, volume.Primitives.VertexEnd);
        }
        EXPECT_EQ(volume.Primitives.Count, volume.IndexCount);
        if (c.type == scene::ESVT_DYNAMIC_ZFAIL_FACING)
        {
            // Caps of lit triangle (0, 3, 2) come first: front cap as wound, back cap reversed.
            const std::vector<core::u16> all = usedIndices(volume);
            EXPECT_EQ(std::vector<core::u16>(all.begin(), all.begin() + 6),
                      (std::vector<core::u16>{0, 6, 4, 1, 5, 7}));
            // Corner 2 is pushed half a unit away from the light by each of its two lit
            // triangles.
            EXPECT_NEAR(volume.Vertices[4].z, -1.0f + 9.0f / std::sqrt(83.0f), 1e-5f);
        }
        if (c.type == scene::ESVT_DYNAMIC_ZPASS_FACING)
        {
            // Without caps no corner moves.
            EXPECT_EQ(volume.Vertices[4], core::vector3df(1, 1, -1));
        }
    }
}

TEST(CShadowVolumeSceneNodeTest, SilhouetteSidesAreWoundToFaceOutOfTheVolume)
{
    // The light on the cube's axis lights the −z face; every side triangle of its silhouette,
    // wound as the stencil passes count it, faces away from that axis (counter-clockwise seen
    // from outside, as the lit triangles are seen from the light). Caps come first.
    const struct
    {
        scene::E_SHADOW_VOLUME_TYPE type;
        core::u32 capIndices;
    } cases[] = {{scene::ESVT_DYNAMIC_ZPASS_SILHOUETTE, 0},
                 {scene::ESVT_STATIC_ZFAIL_SILHOUETTE, 2 * 6}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        SceneNodeFixture shapes;
        ShadowScene s(
            testing_support::makeMesh({makeBuffer(shapes.driver, CUBE_CORNERS, CUBE_INDICES)}),
            c.type);
        TestLight light(video::ELT_POINT, {0, 0, -10}, true);
        s.node->addLight(light.light);
        s.node->updateShadowVolumes();
        ASSERT_EQ(s.node->getVolumeCount(), 1u);
        const CShadowVolumeSceneNode::SShadowVolume& volume = s.node->getVolume(0);
        const std::vector<core::u16> indices = usedIndices(volume);
        ASSERT_EQ(indices.size(), c.capIndices + 4 * 6);
        for (std::size_t i = c.capIndices; i < indices.size(); i += 3)
        {
            const core::vector3df p0 = volume.Vertices[indices[i]];
            const core::vector3df u = volume.Vertices[indices[i + 1]] - p0;
            const core::vector3df v = volume.Vertices[indices[i + 2]] - p0;
            // u × v, written out so the operand order is plain.
            const core::vector3df normal(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z,
                                         u.x * v.y - u.y * v.x);
            const core::vector3df centre =
                (p0 + volume.Vertices[indices[i + 1]] + volume.Vertices[indices[i + 2]]) / 3.0f;
            EXPECT_GT(normal.x * centre.x + normal.y * centre.y, 0.0f) << "side triangle " << i;
        }
    }
}

TEST(CShadowVolumeSceneNodeTest, StaticVolumesTakeTheMeshAgainAfterSetShadowMesh)
{
    SceneNodeFixture shapes;
    ShadowScene s(
        testing_support::makeMesh({makeBuffer(shapes.driver, CUBE_CORNERS, CUBE_INDICES)}),
        scene::ESVT_STATIC_ZPASS_SILHOUETTE);
    TestLight light(video::ELT_POINT, {0, 0, -10}, true);
    s.node->addLight(light.light);
    s.node->updateShadowVolumes();
    s.node->updateShadowVolumes();
    EXPECT_EQ(s.node->getVolume(0).IndexCount, 24u);

    // The same cube moved along x: the static node copies the new positions.
    std::vector<core::vector3df> moved = CUBE_CORNERS;
    for (core::vector3df& corner : moved)
    {
        corner.x += 5.0f;
    }
    s.node->setShadowMesh(
        testing_support::makeMesh({makeBuffer(shapes.driver, moved, CUBE_INDICES)}));
    s.node->updateShadowVolumes();
    EXPECT_EQ(s.node->getVolume(0).Vertices[0].x, 4.0f);
    // Seen from (0, 0, −10) the shifted cube also shows its −x side: 4 lit triangles, 6 edges.
    EXPECT_EQ(s.node->getVolume(0).IndexCount, 6u * 6u);
}

TEST(CShadowVolumeSceneNodeTest, HostileBuffersBuildNothingOutsideTheirVertices)
{
    SceneNodeFixture shapes;
    // Index 9 names no vertex of this 3-vertex buffer.
    ShadowScene s(testing_support::makeMesh({makeBuffer(
                      shapes.driver, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2, 0, 9, 1})}),
                  scene::ESVT_DYNAMIC_ZFAIL_FACING);
    TestLight light(video::ELT_POINT, {0, 0, -10}, true);
    s.node->addLight(light.light);
    s.node->updateShadowVolumes();
    ASSERT_EQ(s.node->getVolumeCount(), 1u);
    EXPECT_EQ(s.node->getVolume(0).IndexCount, 24u);
    EXPECT_NE(s.logger.text().find("past the buffer"), std::string::npos) << s.logger.text();

    // An unindexed buffer is refused.
    ShadowScene flat(testing_support::makeMesh(
                         {makeBuffer(shapes.driver, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {})}),
                     scene::ESVT_DYNAMIC_ZPASS_FACING);
    flat.node->addLight(light.light);
    flat.node->updateShadowVolumes();
    EXPECT_EQ(flat.node->getVolumeCount(), 0u);
    EXPECT_NE(flat.logger.text().find("no 16-bit indexed triangle list"), std::string::npos);
}

/// Collects what is written.
class MemoryWriteFile : public io::IWriteFile
{
public:
    core::s32 write(const void* buffer, core::u32 count) override
    {
        const auto* p = static_cast<const core::u8*>(buffer);
        bytes.insert(bytes.end(), p, p + count);
        return static_cast<core::s32>(count);
    }
    void flush() override {}
    bool seek(long, bool) override { return false; }
    long getPos() const override { return static_cast<long>(bytes.size()); }
    const char* getFileName() const override { return "memory"; }
    const char* getFullPath() const override { return "memory"; }
    std::vector<core::u8> bytes;
};

TEST(CShadowVolumeSceneNodeTest, SavesTheVolumesInBothByteOrders)
{
    SceneNodeFixture shapes;
    ShadowScene s(testing_support::makeMesh(
                      {makeBuffer(shapes.driver, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2})}),
                  scene::ESVT_DYNAMIC_ZPASS_FACING);
    s.parent->setPosition(10.0f, 0.0f, 0.0f);
    s.parent->updateAbsolutePosition(false);
    TestLight light(video::ELT_DIRECTIONAL, {0, 0, -1}, false);
    s.node->addLight(light.light);

    MemoryWriteFile none;
    EXPECT_EQ(s.node->save(&none, false, core::matrix4(), os::EEN_NATIVE), 0);
    EXPECT_TRUE(none.bytes.empty());

    for (const os::E_ENDIAN endian : {os::EEN_NATIVE, os::EEN_BIG})
    {
        MemoryWriteFile file;
        const core::s32 written = s.node->save(&file, true, core::matrix4(), endian);
        // 3 side quads over the 6 slots of one triangle.
        const std::size_t vertices = 6;
        const std::size_t indices = 18;
        ASSERT_EQ(static_cast<std::size_t>(written),
                  4 + 2 + 1 + 24 + 4 + vertices * 12 + 4 + indices * 2 + 2 + 2);
        ASSERT_EQ(file.bytes.size(), static_cast<std::size_t>(written));
        const std::vector<core::u8>& b = file.bytes;
        EXPECT_EQ(std::memcmp(b.data(), "STSV", 4), 0);
        const bool big = endian == os::EEN_BIG;
        const auto u16At = [&](std::size_t at) {
            return static_cast<core::u16>(big ? (b[at] << 8) | b[at + 1]
                                              : b[at] | (b[at + 1] << 8));
        };
        const auto u32At = [&](std::size_t at)
        {
            return big ? (core::u32(u16At(at)) << 16) | u16At(at + 2)
                       : core::u32(u16At(at)) | (core::u32(u16At(at + 2)) << 16);
        };
        const auto f32At = [&](std::size_t at)
        {
            const core::u32 raw = u32At(at);
            float v;
            std::memcpy(&v, &raw, 4);
            return v;
        };
        EXPECT_EQ(b[4], big ? 0x12 : 0x34);
        EXPECT_EQ(b[5], big ? 0x34 : 0x12);
        EXPECT_EQ(b[6], 0);
        EXPECT_EQ(f32At(7), -1.0f);
        EXPECT_EQ(u32At(31), vertices);
        // The first vertex referenced is slot 0, vertex 0, placed by the parent.
        EXPECT_EQ(f32At(35), 10.0f);
        const std::size_t indexStart = 35 + vertices * 12;
        EXPECT_EQ(u32At(indexStart), indices);
        for (std::size_t i = 0; i < indices; ++i)
        {
            EXPECT_LT(u16At(indexStart + 4 + 2 * i), vertices);
        }
        EXPECT_EQ(u16At(b.size() - 4), 0);
        EXPECT_EQ(u16At(b.size() - 2), vertices);
    }
    EXPECT_FALSE(s.node->load(nullptr));
}

TEST(CShadowVolumeSceneNodeTest, RegistersOneOrTwoStencilPasses)
{
    SceneNodeFixture shapes;
    ShadowScene s(nullptr, scene::ESVT_DYNAMIC_ZPASS_FACING);
    EXPECT_TRUE(s.node->onRegisterSceneNode());
    s.node->setSinglePass(true);
    EXPECT_TRUE(s.node->onRegisterSceneNode());
    ASSERT_EQ(s.f.sceneManager->registrations.size(), 3u);
    const std::uintptr_t data[] = {1, 2, 1};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(s.f.sceneManager->registrations[i].pass, scene::RENDER_PASS_SHADOW);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.f.sceneManager->registrations[i].renderData),
                  data[i]);
    }
    EXPECT_EQ(s.node->getType(), scene::makeSceneNodeTypeCode('s', 'h', 'd', 'w'));
}

}  // namespace
