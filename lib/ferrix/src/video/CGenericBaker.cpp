// Batching for programmable shaders. A batch is drawn with one material whose renderer has the
// shader in one pass; draws join when their material has one pass with that shader and render
// state and feeds every bound uniform the same value. Their vertices are written into the
// append buffer in one float layout per shader, positions and normals moved into world space.
#include "video/CGenericBaker.h"

#include "ferrix/core/materialParameters.h"
#include "ferrix/core/overridePrimitiveStream.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>

namespace ferrix::video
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

/// The pass the baker batches: pass 0 of technique, when it is the technique's only pass.
const SRenderPass* onlyPass(const CMaterial& material, core::u8 technique)
{
    CMaterialRenderer* renderer = material.getRenderer().get();
    return renderer != nullptr && renderer->getPassCount(technique) == 1
               ? renderer->getRenderPass(technique, 0)
               : nullptr;
}

/// Writes vertices first to end − 1 of attribute from source (null: the defaults) into
/// destination from destinationFirst on.
void rewriteAttribute(core::u32 attribute, const SVertexStream* source, SVertexStream& destination,
                      core::u32 first, core::u32 end, core::u32 destinationFirst,
                      const core::matrix4& world, SColor diffuse)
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
            const core::u32 color = diffuse.color;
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
            else if (source->ValueType == EVAVT_FLOAT)
            {
                std::memcpy(components, value, 4u * layout.Components);
            }
        }
        if (attribute == EVA_POSITION)
        {
            core::vector3df point(components[0], components[1], components[2]);
            world.transformVect(point);
            components[0] = point.x;
            components[1] = point.y;
            components[2] = point.z;
        }
        else if (layout.Components == 3 && value != nullptr)
        {
            core::vector3df direction(components[0], components[1], components[2]);
            world.rotateVect(direction);
            components[0] = direction.x;
            components[1] = direction.y;
            components[2] = direction.z;
        }
        std::memcpy(target, components, 4u * layout.Components);
    }
}

}  // namespace

// ---- Batch material ----

boost::intrusive_ptr<CMaterial> CGenericBaker::getBatchMaterial(CMaterial* material,
                                                                core::u8 technique)
{
    const SRenderPass* pass = material != nullptr ? onlyPass(*material, technique) : nullptr;
    IVideoDriver* driver = m_shader->getDriver();
    CMaterialRendererManager* manager =
        driver != nullptr ? driver->getMaterialRendererManager() : nullptr;
    if (pass == nullptr || manager == nullptr)
    {
        return nullptr;
    }
    if (!m_batchMaterial)
    {
        // The unique-name generator numbers batch renderers, so that two never share a name.
        if (manager->beginMaterialRenderer("GenericBatch", false) &&
            manager->beginTechnique("ZeTechnique", true))
        {
            (void)manager->addRenderPass(pass->Shader, pass->RenderState);
            (void)manager->endTechnique(true, 0);
        }
        const core::u16 id = manager->endMaterialRenderer();
        if (CMaterialRenderer* renderer = manager->getRenderer(id))
        {
            renderer->initParametersToIdentity();
        }
        m_batchMaterial = manager->getMaterialInstance(id, false);
        if (!m_batchMaterial)
        {
            return nullptr;
        }
    }
    SRenderPass* batchPass = m_batchMaterial->getRenderer()->getRenderPass(0, 0);
    if (batchPass != nullptr && !(batchPass->RenderState == pass->RenderState))
    {
        batchPass->RenderState = pass->RenderState;
        batchPass->Changed = 1;
    }
    const core::u8 savedTechnique = material->getTechnique();
    material->setTechnique(technique);
    core::copyMaterialParameters(m_batchMaterial, material);
    material->setTechnique(savedTechnique);
    return m_batchMaterial;
}

bool CGenericBaker::isCompatible(CMaterial* material, core::u8 technique)
{
    if (material == nullptr || !m_batchMaterial)
    {
        return false;
    }
    const SRenderPass* pass = onlyPass(*material, technique);
    const SRenderPass* batchPass = m_batchMaterial->getRenderer()->getRenderPass(0, 0);
    if (pass == nullptr || batchPass == nullptr || pass->Shader != batchPass->Shader ||
        !(pass->RenderState == batchPass->RenderState) ||
        pass->MaterialBindingCount != batchPass->MaterialBindingCount)
    {
        return false;
    }
    // The bindings of one shader built alike line up: compare what feeds each uniform.
    for (std::size_t i = 0; i < pass->MaterialBindingCount && i < pass->Bindings.size(); ++i)
    {
        if (pass->Bindings[i].ShaderParameter != batchPass->Bindings[i].ShaderParameter ||
            !core::compareParameter(m_batchMaterial, batchPass->Bindings[i].SourceParameter,
                                    material, pass->Bindings[i].SourceParameter))
        {
            return false;
        }
    }
    return true;
}

// ---- Append buffer ----

void CGenericBaker::configureAppendBuffer(scene::CAppendMeshBuffer* buffer)
{
    if (buffer == nullptr)
    {
        return;
    }
    buffer->reset();
    core::s32 offset = 0;
    for (core::u8 entry = 0; entry < m_shader->getVertexAttributeCount(); ++entry)
    {
        const core::u16 attribute = m_shader->getVertexAttribute(entry).Attribute;
        const SBatchLayout layout = batchLayout(attribute);
        const SVertexStream* stream = layout.Components != 0 && buffer->Streams
                                          ? buffer->Streams->getStream(attribute)
                                          : nullptr;
        if (stream == nullptr || stream == buffer->Streams->end())
        {
            continue;
        }
        buffer->configureStream(static_cast<core::u8>(stream - buffer->Streams->begin()), offset,
                                layout.ValueType, layout.Components);
        offset += static_cast<core::s32>(getValueTypeSize(layout.ValueType) * layout.Components);
    }
    buffer->adjustStride(static_cast<core::u16>(offset));
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CGenericBaker::getVertexAttributeMap(
    const boost::intrusive_ptr<const CVertexStreams>&, const CPrimitiveStream&, CDriverBinding**)
{
    return nullptr;
}

// ---- Baking ----

void CGenericBaker::bake(const boost::intrusive_ptr<const CVertexStreams>& source,
                         const CPrimitiveStream& primitives, CMaterial* material, core::u8,
                         const core::u8* attributeMap, CMaterial*, CVertexStreams& destination,
                         CPrimitiveStream& destinationPrimitives, IVideoDriver* driver,
                         core::u32 vertexStart, core::u32 vertexEnd, core::u32 firstPrimitive,
                         core::u32 primitiveCount, core::u32 destinationVertex,
                         core::u32 destinationTriangle, core::u32 flags)
{
    core::overridePrimitiveStream(
        primitives, firstPrimitive, firstPrimitive + primitiveCount, destinationPrimitives,
        destinationTriangle,
        static_cast<core::s32>(destinationVertex) - static_cast<core::s32>(vertexStart));
    const core::matrix4& world =
        driver != nullptr ? driver->getTransform(ETS_WORLD) : core::IdentityMatrix;
    // Vertices without a colour take the material's diffuse colour, or white.
    SColor diffuse(255, 255, 255, 255);
    if (material != nullptr && material->getRenderer())
    {
        const core::u16 id = material->getRenderer()->getParameterID(ESPT_DIFFUSE_COLOR);
        SColorf color;
        core::vector4df vector;
        SColor bytes;
        if (id != 0xFFFF && material->getParameter(id, 0, color))
        {
            diffuse = color.toSColor();
        }
        else if (id != 0xFFFF && material->getParameter(id, 0, vector))
        {
            diffuse = SColorf(vector.x, vector.y, vector.z, vector.w).toSColor();
        }
        else if (id != 0xFFFF && material->getParameter(id, 0, bytes))
        {
            diffuse = bytes;
        }
    }
    for (core::u8 entry = 0; entry < m_shader->getVertexAttributeCount(); ++entry)
    {
        const core::u16 attribute = m_shader->getVertexAttribute(entry).Attribute;
        SVertexStream* target = attribute < EVA_COUNT && (flags & (1u << attribute)) != 0
                                    ? destination.getStream(attribute)
                                    : nullptr;
        if (target == nullptr || target == destination.end() || !target->Buffer ||
            batchLayout(attribute).Components == 0)
        {
            continue;
        }
        const core::u8 index = attributeMap != nullptr ? attributeMap[attribute] : 255;
        const SVertexStream* stream =
            source && index < source->getStreamCount() ? source->begin() + index : nullptr;
        rewriteAttribute(attribute, stream, *target, vertexStart, vertexEnd, destinationVertex,
                         world, diffuse);
    }
}

}  // namespace ferrix::video
