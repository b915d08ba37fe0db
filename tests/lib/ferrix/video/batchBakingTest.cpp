#include "video/batchBaking.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "support/video/RecordingDriver.h"
#include "video/CGenericBaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::RecordingDriver;

struct Dropper
{
    void operator()(IReferenceCounted* object) const { object->drop(); }
};

/// A shader reading the given attributes in that order.
class AttributeShader : public IShader
{
public:
    explicit AttributeShader(std::initializer_list<core::u16> read)
    {
        AttributeArray attributes;
        for (const core::u16 attribute : read)
        {
            attributes.push_back({});
            attributes.back().Attribute = attribute;
        }
        setTables(std::move(attributes), {}, 0);
    }
};

/// One baked vertex as the append buffer lays it out for position, normal and colour.
struct SBakedVertex
{
    float Position[3];
    float Normal[3];
    core::u8 Color[4];
};
static_assert(sizeof(SBakedVertex) == 28);

/// The source of one draw: a triangle of three vertices whose first is at (1, 2, 3), stored as
/// floats or as quantised shorts, with normal (0, 0, 1) or without normals.
struct SSource
{
    SSource(IVideoDriver& driver, bool quantised, bool normals)
        : primitives(EPT_TRIANGLES, nullptr, 0, EIT_16BIT)
    {
        streams = CVertexStreams::allocate(normals ? (1u << EVA_NORMAL) : 0u);
        const core::u32 positionBytes = quantised ? 3 * 6 : 3 * 12;
        auto* positions = static_cast<core::u8*>(FerrixAlloc(positionBytes, memory::EMH_DEFAULT));
        for (int v = 0; v < 3; ++v)
        {
            if (quantised)
            {
                // 2 × (0, 1, 2) + (1, 0, -1) = (1, 2, 3).
                const core::s16 value[3] = {0, 1, 2};
                std::memcpy(positions + 6 * v, value, sizeof(value));
            }
            else
            {
                const float value[3] = {1, 2, 3};
                std::memcpy(positions + 12 * v, value, sizeof(value));
            }
        }
        streams->begin()[0] = SVertexStreamData{
            driver.createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, positionBytes, positions, true), 0,
            static_cast<core::u16>(quantised ? EVAVT_SHORT : EVAVT_FLOAT), 3,
            static_cast<core::u16>(quantised ? 6 : 12)};
        if (quantised)
        {
            streams->getDequantizationScale(0) = core::vector3df(2, 2, 2);
            streams->getDequantizationOffset(0) = core::vector3df(1, 0, -1);
            streams->setFlags(streams->getFlags() | CVertexStreams::EF_QUANTIZED_BASE);
        }
        if (normals)
        {
            auto* data = static_cast<float*>(FerrixAlloc(3 * 12, memory::EMH_DEFAULT));
            for (int v = 0; v < 3; ++v)
            {
                data[3 * v] = 0;
                data[3 * v + 1] = 0;
                data[3 * v + 2] = 1;
            }
            streams->begin()[1] = SVertexStreamData{
                driver.createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 3 * 12, data, true), 0,
                EVAVT_FLOAT, 3, 12};
        }
        streams->setVertexCount(3);
        auto* indices = static_cast<core::u16*>(FerrixAlloc(6, memory::EMH_DEFAULT));
        indices[0] = 0;
        indices[1] = 1;
        indices[2] = 2;
        primitives.IndexBuffer =
            driver.createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 6, indices, true);
        primitives.Count = 3;
        primitives.VertexEnd = 3;
        std::memset(attributeMap, 255, sizeof(attributeMap));
        attributeMap[EVA_POSITION] = 0;
        attributeMap[EVA_NORMAL] = normals ? 1 : 255;
    }

    boost::intrusive_ptr<CVertexStreams> streams;
    CPrimitiveStream primitives;
    core::u8 attributeMap[EVA_COUNT];
};

/// A one-parameter material whose diffuse colour is color, or a material without one.
boost::intrusive_ptr<CMaterial> makeMaterial(bool withDiffuse, SColor color)
{
    CMaterialRenderer::Array<SShaderParameterDef> defs(withDiffuse ? 1 : 0);
    if (withDiffuse)
    {
        defs[0].Type = ESPT_DIFFUSE_COLOR;
        defs[0].ValueType = ESPVT_COLOR;
    }
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(
        new CMaterialRenderer("source", std::move(defs),
                              CMaterialRenderer::Array<CMaterialRenderer::STechnique>(1)),
        "m", 0);
    if (withDiffuse)
    {
        EXPECT_TRUE(material->setParameter(0, 0, color));
    }
    return material;
}

TEST(batchBakingTest, VerticesGoIntoWorldSpaceWithDefaultsForWhatTheMeshLacks)
{
    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, Dropper> driver{new RecordingDriver(log, nullptr)};
    // Position, normal and colour, as a lit vertex-colour program reads.
    const boost::intrusive_ptr<AttributeShader> shader =
        new AttributeShader({EVA_POSITION, EVA_NORMAL, EVA_COLOR0});
    const boost::intrusive_ptr<CGenericBaker> baker = new CGenericBaker(shader.get());

    core::matrix4 translate;
    translate.setTranslation(core::vector3df(10, 0, 0));
    core::matrix4 scale;
    scale.setScale(core::vector3df(2, 2, 2));
    struct SCase
    {
        const char* name;
        const core::matrix4& world;
        bool quantised;
        bool normals;
        bool withDiffuse;
        float position[3];
        float normal[3];
        core::u8 color[4];
    };
    // Colours are stored as the SColor word: red, green, blue, alpha in memory.
    const SCase cases[] = {
        {"translated", translate, false, true, true, {11, 2, 3}, {0, 0, 1}, {10, 20, 30, 40}},
        // Normals turn by the inverse transpose of the world, as the shaders turn them.
        {"scaled, normals not normalised",
         scale,
         false,
         true,
         true,
         {2, 4, 6},
         {0, 0, 0.5f},
         {10, 20, 30, 40}},
        {"quantised position",
         translate,
         true,
         true,
         true,
         {11, 2, 3},
         {0, 0, 1},
         {10, 20, 30, 40}},
        {"no normals, no diffuse colour",
         translate,
         false,
         false,
         false,
         {11, 2, 3},
         {0, 1, 0},
         {255, 255, 255, 255}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        driver->setTransform(ETS_WORLD, c.world);
        const SSource source(*driver, c.quantised, c.normals);
        const boost::intrusive_ptr<CMaterial> material =
            makeMaterial(c.withDiffuse, SColor(40, 10, 20, 30));
        const boost::intrusive_ptr<scene::CAppendMeshBuffer> append = new scene::CAppendMeshBuffer(
            28 * 8, 64, driver.get(), EBU_CLIENT_MEMORY, (1u << EVA_NORMAL) | (1u << EVA_COLOR0));
        baker->configureAppendBuffer(append.get());
        ASSERT_EQ(append->getVertexSize(), sizeof(SBakedVertex));
        // The draw lands after one vertex and one triangle already in the batch.
        baker->bake(source.streams, source.primitives, material.get(), 0, source.attributeMap,
                    nullptr, *append->Streams, append->Primitives, driver.get(), 0, 3, 0, 1, 1, 1,
                    0xFFFFFFFFu);
        const auto* vertices =
            static_cast<const SBakedVertex*>(append->getVertexBuffer()->getLocalCopy());
        const auto* indices =
            static_cast<const core::u16*>(append->getIndexBuffer()->getLocalCopy());
        ASSERT_NE(vertices, nullptr);
        ASSERT_NE(indices, nullptr);
        EXPECT_EQ(indices[3], 1);
        EXPECT_EQ(indices[5], 3);
        for (int v = 1; v < 4; ++v)
        {
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_FLOAT_EQ(vertices[v].Position[i], c.position[i]) << v << " " << i;
                EXPECT_FLOAT_EQ(vertices[v].Normal[i], c.normal[i]) << v << " " << i;
            }
            EXPECT_EQ(std::memcmp(vertices[v].Color, c.color, 4), 0) << v;
        }
    }
}

TEST(batchBakingTest, TextureMatricesFoldIntoDequantisedCoordinatesWhenAsked)
{
    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, Dropper> driver{new RecordingDriver(log, nullptr)};
    const boost::intrusive_ptr<AttributeShader> shader =
        new AttributeShader({EVA_POSITION, EVA_TEXCOORD0});
    // The material's texture matrix doubles and then moves u by 0.5: the engine's 2D texture
    // matrix keeps its translation in element 8, where the fixed pipeline takes it from.
    CMaterialRenderer::Array<SShaderParameterDef> defs(1);
    defs[0].Type = ESPT_TEXTURE_MATRIX;
    defs[0].ValueType = ESPVT_FLOAT4X4;
    const boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(
        new CMaterialRenderer("source", std::move(defs),
                              CMaterialRenderer::Array<CMaterialRenderer::STechnique>(1)),
        "m", 0);
    core::matrix4 matrix;
    matrix.setScale(core::vector3df(2, 2, 2));
    matrix[8] = 0.5f;
    ASSERT_TRUE(material->setParameter(0, 0, matrix));

    struct SCase
    {
        bool quantised;
        bool matrices;
        float uv[2];
    };
    const SCase cases[] = {
        {false, false, {0.25f, 0.5f}},
        {false, true, {1.0f, 1.0f}},
        {true, true, {1.0f, 1.0f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.quantised ? "quantised" : "float") +
                     (c.matrices ? " with matrices" : ""));
        SSource source(*driver, false, false);
        // Coordinates (0.25, 0.5): as floats, or as shorts (1, 2) scaled by 0.25.
        const boost::intrusive_ptr<CVertexStreams> streams =
            CVertexStreams::allocate(1u << EVA_TEXCOORD0);
        streams->begin()[0] = source.streams->begin()[0];
        const core::u32 bytes = c.quantised ? 3 * 4 : 3 * 8;
        auto* uv = static_cast<core::u8*>(FerrixAlloc(bytes, memory::EMH_DEFAULT));
        for (int v = 0; v < 3; ++v)
        {
            if (c.quantised)
            {
                const core::s16 value[2] = {1, 2};
                std::memcpy(uv + 4 * v, value, sizeof(value));
            }
            else
            {
                const float value[2] = {0.25f, 0.5f};
                std::memcpy(uv + 8 * v, value, sizeof(value));
            }
        }
        streams->begin()[1] =
            SVertexStreamData{driver->createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, bytes, uv, true),
                              0, static_cast<core::u16>(c.quantised ? EVAVT_SHORT : EVAVT_FLOAT), 2,
                              static_cast<core::u16>(c.quantised ? 4 : 8)};
        if (c.quantised)
        {
            streams->getDequantizationScale(EVA_TEXCOORD0) = core::vector3df(0.25f, 0.25f, 1);
            streams->setFlags(streams->getFlags() |
                              (CVertexStreams::EF_QUANTIZED_BASE << EVA_TEXCOORD0));
        }
        streams->setVertexCount(3);
        source.attributeMap[EVA_TEXCOORD0] = 1;

        const boost::intrusive_ptr<scene::CAppendMeshBuffer> append = new scene::CAppendMeshBuffer(
            20 * 8, 64, driver.get(), EBU_CLIENT_MEMORY, 1u << EVA_TEXCOORD0);
        detail::baking::configureAppendBuffer(*shader, append.get(), false);
        ASSERT_EQ(append->getVertexSize(), 20u);
        detail::baking::bakeDraw(*shader, streams.get(), source.primitives, material.get(),
                                 source.attributeMap, *append->Streams, append->Primitives,
                                 driver.get(), {0, 3, 0, 1, 0, 0, 0xFFFFFFFFu}, c.matrices, false);
        const auto* vertices = static_cast<const float*>(append->getVertexBuffer()->getLocalCopy());
        ASSERT_NE(vertices, nullptr);
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_FLOAT_EQ(vertices[5 * v], 1.0f) << v;
            EXPECT_FLOAT_EQ(vertices[5 * v + 3], c.uv[0]) << v;
            EXPECT_FLOAT_EQ(vertices[5 * v + 4], c.uv[1]) << v;
        }
    }
}

}  // namespace
