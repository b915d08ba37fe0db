// What every batch baker does alike: the append buffer's float layout, the rewriting of a
// draw's vertices into world space, and the batch renderer. A batch is drawn with an identity
// world transformation, so positions and directions are moved by the draw's world matrix as
// they are copied (normals by its inverse transpose); attributes a draw lacks get defaults
// (directions up, colour the material's diffuse colour).
#include "video/batchBaking.h"

#include "ferrix/core/overridePrimitiveStream.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CVertexAttributeMap.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/fixedGLDefaults.h"

#include <cstring>
#include <vector>

namespace ferrix::video::detail::baking
{

namespace
{

/// The stream layout of attribute in a batch: components and value type; 0 components for an
/// attribute batches do not carry.
struct SBatchLayout
{
    core::u16 Components;
    core::u16 ValueType;
};

SBatchLayout batchLayout(core::u32 attribute)
{
    if (attribute == EVA_POSITION || attribute == EVA_NORMAL ||
        (attribute >= EVA_TANGENT0 && attribute <= EVA_BINORMAL3))
    {
        return {3, EVAVT_FLOAT};
    }
    if (attribute >= EVA_TEXCOORD0 && attribute <= EVA_TEXCOORD15)
    {
        return {2, EVAVT_FLOAT};
    }
    if (attribute == EVA_COLOR0 || attribute == EVA_COLOR1)
    {
        return {4, EVAVT_UBYTE};
    }
    return {0, EVAVT_NONE};
}

/// Component i of a direction stored as signed bytes, shorts or floats, normalised to floats.
core::f32 directionComponent(const core::u8* value, core::u16 valueType, core::u32 i)
{
    switch (valueType)
    {
        case EVAVT_BYTE:
            return static_cast<core::f32>(reinterpret_cast<const core::s8*>(value)[i]) / 127.0f;
        case EVAVT_SHORT:
        {
            core::s16 component;
            std::memcpy(&component, value + 2 * i, sizeof(component));
            return static_cast<core::f32>(component) / 32767.0f;
        }
        default:
        {
            core::f32 component;
            std::memcpy(&component, value + 4 * i, sizeof(component));
            return component;
        }
    }
}

/// How one attribute's values change on the way into the batch.
struct STransforms
{
    const core::matrix4& World;
    /// The inverse transpose of World, which turns normals (they stay square to the surface
    /// under non-uniform scales, as the shaders turn them).
    const core::matrix4& NormalWorld;
    /// The texture matrix folded into coordinates; null for none.
    const core::matrix4* Texture;
    SColor Diffuse;
    /// Dequantisation of signed 16-bit positions and coordinates: offset + scale × value.
    core::vector3df Scale{1.0f, 1.0f, 1.0f};
    core::vector3df Offset{0.0f, 0.0f, 0.0f};
};

/// The dequantisation of attribute in streams: the streams' table entry when they mark the
/// attribute quantised, else scale 1 and offset 0.
void takeDequantization(const CVertexStreams& streams, core::u32 attribute, STransforms& transforms)
{
    const bool quantised =
        attribute <= streams.getTexCoordCount() && attribute < 14 &&
        (streams.getFlags() & (core::u32(CVertexStreams::EF_QUANTIZED_BASE) << attribute)) != 0;
    transforms.Scale =
        quantised ? streams.getDequantizationScale(attribute) : core::vector3df(1.0f, 1.0f, 1.0f);
    transforms.Offset =
        quantised ? streams.getDequantizationOffset(attribute) : core::vector3df(0.0f, 0.0f, 0.0f);
}

/// Reads count float or signed 16-bit components of value into components; false for any other
/// value type, which is not baked.
bool readPointComponents(const core::u8* value, core::u16 valueType, core::u32 count,
                         const STransforms& transforms, core::f32* components)
{
    if (valueType == EVAVT_FLOAT)
    {
        std::memcpy(components, value, 4u * count);
        return true;
    }
    if (valueType != EVAVT_SHORT)
    {
        return false;
    }
    const core::f32 scale[3] = {transforms.Scale.x, transforms.Scale.y, transforms.Scale.z};
    const core::f32 offset[3] = {transforms.Offset.x, transforms.Offset.y, transforms.Offset.z};
    for (core::u32 i = 0; i < count; ++i)
    {
        core::s16 component;
        std::memcpy(&component, value + 2 * i, sizeof(component));
        components[i] = offset[i] + scale[i] * static_cast<core::f32>(component);
    }
    return true;
}

/// Writes vertices first to end − 1 of attribute from source (null: the defaults) into
/// destination from destinationFirst on.
void rewriteAttribute(core::u32 attribute, const SVertexStream* source, SVertexStream& destination,
                      core::u32 first, core::u32 end, core::u32 destinationFirst,
                      const STransforms& transforms)
{
    SVertexStream::SMapBuffer<core::u8> out(destination, EBMA_WRITE);
    SVertexStream::SMapBuffer<const core::u8> in;
    if (source != nullptr)
    {
        in.reset(source, EBRMA_READ);
    }
    if (out.get() == nullptr || (source != nullptr && in.get() == nullptr))
    {
        return;
    }
    const SBatchLayout layout = batchLayout(attribute);
    for (core::u32 v = first; v < end; ++v)
    {
        core::u8* target = out.at(destinationFirst + (v - first));
        const core::u8* value = source != nullptr ? in.at(v) : nullptr;
        if (layout.ValueType == EVAVT_UBYTE)
        {
            const core::u32 color = transforms.Diffuse.color;
            std::memcpy(target,
                        value != nullptr ? value : reinterpret_cast<const core::u8*>(&color), 4);
            continue;
        }
        core::f32 components[3] = {0.0f, attribute == EVA_POSITION ? 0.0f : 1.0f, 0.0f};
        if (layout.Components == 2)
        {
            components[1] = 0.0f;
        }
        if (value != nullptr)
        {
            if (attribute != EVA_POSITION && layout.Components == 3)
            {
                for (core::u32 i = 0; i < 3; ++i)
                {
                    components[i] = directionComponent(value, source->ValueType, i);
                }
            }
            else if (!readPointComponents(value, source->ValueType, layout.Components, transforms,
                                          components))
            {
                continue;
            }
        }
        core::vector3df vector(components[0], components[1], components[2]);
        if (attribute == EVA_POSITION)
        {
            transforms.World.transformVect(vector);
        }
        else if (attribute == EVA_NORMAL && value != nullptr)
        {
            transforms.NormalWorld.rotateVect(vector);
        }
        else if (layout.Components == 3 && value != nullptr)
        {
            transforms.World.rotateVect(vector);
        }
        else if (layout.Components == 2 && transforms.Texture != nullptr)
        {
            // The engine's 2D texture matrix, as the fixed pipeline loads it for a draw of its
            // own: scale and turn in elements 0, 1, 4, 5 and the translation in 8 and 9.
            const core::matrix4& m = *transforms.Texture;
            vector = core::vector3df(m[0] * vector.x + m[4] * vector.y + m[8],
                                     m[1] * vector.x + m[5] * vector.y + m[9], 0.0f);
        }
        components[0] = vector.x;
        components[1] = vector.y;
        components[2] = vector.z;
        std::memcpy(target, components, 4u * layout.Components);
    }
}

/// The material's diffuse colour as bytes; white without one.
SColor diffuseOf(const CMaterial* material)
{
    if (material == nullptr || !material->getRenderer())
    {
        return SColor(255, 255, 255, 255);
    }
    const core::u16 id = material->getRenderer()->getParameterID(ESPT_DIFFUSE_COLOR);
    SColorf color;
    core::vector4df vector;
    SColor bytes;
    if (id != 0xFFFF && material->getParameter(id, 0, color))
    {
        return color.toSColor();
    }
    if (id != 0xFFFF && material->getParameter(id, 0, vector))
    {
        return SColorf(vector.x, vector.y, vector.z, vector.w).toSColor();
    }
    if (id != 0xFFFF && material->getParameter(id, 0, bytes))
    {
        return bytes;
    }
    return SColor(255, 255, 255, 255);
}

/// The material's texture matrices, in parameter order.
std::vector<core::matrix4> textureMatricesOf(const CMaterial* material)
{
    std::vector<core::matrix4> matrices;
    const CMaterialRenderer* renderer =
        material != nullptr ? material->getRenderer().get() : nullptr;
    for (core::u16 id = 0; renderer != nullptr && id < renderer->getParameterCount(); ++id)
    {
        core::matrix4 matrix;
        if (renderer->getParameterDef(id).Type == ESPT_TEXTURE_MATRIX &&
            material->getParameter(id, 0, matrix))
        {
            matrices.push_back(matrix);
        }
    }
    return matrices;
}

bool readsColor(const IShader& shader)
{
    for (core::u8 entry = 0; entry < shader.getVertexAttributeCount(); ++entry)
    {
        if (shader.getVertexAttribute(entry).Attribute == EVA_COLOR0)
        {
            return true;
        }
    }
    return false;
}

}  // namespace

const SRenderPass* onlyPass(const CMaterial& material, core::u8 technique)
{
    CMaterialRenderer* renderer = material.getRenderer().get();
    return renderer != nullptr && renderer->getPassCount(technique) == 1
               ? renderer->getRenderPass(technique, 0)
               : nullptr;
}

void configureAppendBuffer(const IShader& shader, scene::CAppendMeshBuffer* buffer, bool addColor)
{
    if (buffer == nullptr)
    {
        return;
    }
    buffer->reset();
    core::s32 offset = 0;
    const auto configure = [&](core::u16 attribute)
    {
        const SBatchLayout layout = batchLayout(attribute);
        const SVertexStream* stream = layout.Components != 0 && buffer->Streams
                                          ? buffer->Streams->getStream(attribute)
                                          : nullptr;
        if (stream == nullptr || stream == buffer->Streams->end())
        {
            return;
        }
        buffer->configureStream(static_cast<core::u8>(stream - buffer->Streams->begin()), offset,
                                layout.ValueType, layout.Components);
        offset += static_cast<core::s32>(getValueTypeSize(layout.ValueType) * layout.Components);
    };
    for (core::u8 entry = 0; entry < shader.getVertexAttributeCount(); ++entry)
    {
        configure(shader.getVertexAttribute(entry).Attribute);
    }
    if (addColor && !readsColor(shader))
    {
        configure(EVA_COLOR0);
    }
    buffer->adjustStride(static_cast<core::u16>(offset));
}

void bakeDraw(const IShader& shader, const CVertexStreams* source,
              const CPrimitiveStream& primitives, const CMaterial* material,
              const core::u8* attributeMap, CVertexStreams& destination,
              CPrimitiveStream& destinationPrimitives, const IVideoDriver* driver,
              const SBakeRange& range, bool textureMatrices, bool withColor)
{
    core::overridePrimitiveStream(primitives, range.FirstPrimitive,
                                  range.FirstPrimitive + range.PrimitiveCount,
                                  destinationPrimitives, range.DestinationTriangle,
                                  static_cast<core::s32>(range.DestinationVertex) -
                                      static_cast<core::s32>(range.VertexStart));
    const std::vector<core::matrix4> matrices =
        textureMatrices ? textureMatricesOf(material) : std::vector<core::matrix4>();
    std::size_t nextMatrix = 0;
    const core::matrix4& world =
        driver != nullptr ? driver->getTransform(ETS_WORLD) : core::IdentityMatrix;
    const core::matrix4 normalWorld(world, core::matrix4::EM4CONST_INVERSE_TRANSPOSED);
    STransforms transforms{world, normalWorld, nullptr, diffuseOf(material)};
    std::vector<core::u16> attributes;
    for (core::u8 entry = 0; entry < shader.getVertexAttributeCount(); ++entry)
    {
        attributes.push_back(shader.getVertexAttribute(entry).Attribute);
    }
    if (withColor && !readsColor(shader))
    {
        attributes.push_back(EVA_COLOR0);
    }
    for (const core::u16 attribute : attributes)
    {
        SVertexStream* target = attribute < EVA_COUNT && (range.Flags & (1u << attribute)) != 0
                                    ? destination.getStream(attribute)
                                    : nullptr;
        if (target == nullptr || target == destination.end() || !target->Buffer ||
            batchLayout(attribute).Components == 0)
        {
            continue;
        }
        const core::u8 index = attributeMap != nullptr ? attributeMap[attribute] : 255;
        const SVertexStream* stream = source != nullptr && index < source->getStreamCount()
                                          ? source->begin() + index
                                          : nullptr;
        // Each coordinate set takes the next texture matrix of the material.
        const bool coordinates = attribute >= EVA_TEXCOORD0 && attribute <= EVA_TEXCOORD7;
        transforms.Texture = coordinates && stream != nullptr && nextMatrix < matrices.size()
                                 ? &matrices[nextMatrix++]
                                 : nullptr;
        if (stream != nullptr)
        {
            takeDequantization(*source, attribute, transforms);
        }
        rewriteAttribute(attribute, stream, *target, range.VertexStart, range.VertexEnd,
                         range.DestinationVertex, transforms);
    }
}

boost::intrusive_ptr<CMaterial> makeBatchMaterial(const IShader* const* shaders,
                                                  const char* const* names, core::u32 count,
                                                  const SRenderPass& pass, core::u16 materialLights,
                                                  bool fixedFunction)
{
    IVideoDriver* driver = count > 0 && shaders[0] != nullptr ? shaders[0]->getDriver() : nullptr;
    CMaterialRendererManager* manager =
        driver != nullptr ? driver->getMaterialRendererManager() : nullptr;
    // The unique-name generator numbers batch renderers, so that two never share a name.
    if (manager == nullptr || !manager->beginMaterialRenderer("Batch", false))
    {
        return nullptr;
    }
    for (core::u32 i = 0; i < count; ++i)
    {
        if (manager->beginTechnique(names[i], true))
        {
            (void)manager->addRenderPass(const_cast<IShader*>(shaders[i]), pass.RenderState);
            (void)manager->endTechnique(true, materialLights);
        }
    }
    const core::u16 id = manager->endMaterialRenderer();
    if (CMaterialRenderer* renderer = manager->getRenderer(id); renderer != nullptr)
    {
        if (fixedFunction)
        {
            setFixedFunctionDefaults(*renderer);
        }
        else
        {
            renderer->initParametersToIdentity();
        }
    }
    return manager->getMaterialInstance(id, false);
}

void takeRenderState(CMaterial& batch, const SRenderPass& pass)
{
    CMaterialRenderer& renderer = *batch.getRenderer();
    for (core::u8 technique = 0; technique < renderer.getTechniqueCount(); ++technique)
    {
        SRenderPass* batchPass = renderer.getRenderPass(technique, 0);
        if (batchPass != nullptr && !(batchPass->RenderState == pass.RenderState))
        {
            batchPass->RenderState = pass.RenderState;
            batchPass->Changed = 1;
        }
    }
}

}  // namespace ferrix::video::detail::baking

namespace ferrix::video
{

void CShaderBaker::configureAppendBuffer(scene::CAppendMeshBuffer* buffer)
{
    detail::baking::configureAppendBuffer(*m_baseShader, buffer, bakesColor());
}

void CShaderBaker::bake(const boost::intrusive_ptr<const CVertexStreams>& source,
                        const CPrimitiveStream& primitives, CMaterial* material, core::u8,
                        const core::u8* attributeMap, CMaterial*, CVertexStreams& destination,
                        CPrimitiveStream& destinationPrimitives, IVideoDriver* driver,
                        core::u32 vertexStart, core::u32 vertexEnd, core::u32 firstPrimitive,
                        core::u32 primitiveCount, core::u32 destinationVertex,
                        core::u32 destinationTriangle, core::u32 flags)
{
    detail::baking::bakeDraw(*m_baseShader, source.get(), primitives, material, attributeMap,
                             destination, destinationPrimitives, driver,
                             {vertexStart, vertexEnd, firstPrimitive, primitiveCount,
                              destinationVertex, destinationTriangle, flags},
                             m_textureMatrices, bakesColor());
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CShaderBaker::getVertexAttributeMap(
    const boost::intrusive_ptr<const CVertexStreams>&, const CPrimitiveStream&, CDriverBinding**)
{
    return nullptr;
}

}  // namespace ferrix::video
