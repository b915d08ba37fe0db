#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/EVertexAttribute.h"
#include "scene/CTerrainSceneNode.h"

#include <algorithm>
#include <cmath>

namespace ferrix::scene
{

namespace
{

const video::SColor OPAQUE_WHITE(255, 255, 255, 255);

}  // namespace

void CTerrainSceneNode::scaleTexture(core::f32 scale1, core::f32 scale2)
{
    video::CVertexStreams& streams = *m_renderBuffer->Streams;
    video::SVertexStream* first = streams.getStream(video::EVA_TEXCOORD0);
    video::SVertexStream* second = streams.getStream(video::EVA_TEXCOORD1);
    const bool hasFirst = first != streams.end() && first->Buffer;
    const bool hasSecond = second != streams.end() && second->Buffer;
    if (!hasFirst && !hasSecond)
    {
        return;
    }
    m_textureScale1 = scale1;
    m_textureScale2 = scale2;
    const core::f32 last = static_cast<core::f32>(std::max(m_size - 1, 1));
    const auto fill = [&](video::SVertexStream& stream, core::f32 scale)
    {
        video::SVertexStream::SMapBuffer<core::f32> uv(stream, video::EBMA_READ_WRITE);
        for (core::s32 r = 0; r < m_size; ++r)
        {
            for (core::s32 c = 0; c < m_size; ++c)
            {
                core::f32* t = uv.at(static_cast<core::u32>(r * m_size + c));
                t[0] = 1.0f - static_cast<core::f32>(r) * scale / last;
                t[1] = static_cast<core::f32>(c) * scale / last;
            }
        }
    };
    if (hasFirst)
    {
        fill(*first, scale1);
    }
    if (hasSecond)
    {
        fill(*second, scale2 != 0.0f ? scale2 : scale1);
    }
}

void CTerrainSceneNode::serializeAttributes(io::IAttributes* out,
                                            io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    out->addString("Heightmap", m_heightMapFile.c_str(), false);
    out->addFloat("TextureScale1", m_textureScale1, false);
    out->addFloat("TextureScale2", m_textureScale2, false);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in,
                                              io::SAttributeReadWriteOptions* options)
{
    const core::stringc name = in->getString("Heightmap");
    core::f32 scale1 = in->getFloat("TextureScale1");
    core::f32 scale2 = in->getFloat("TextureScale2");
    if (!name.empty() && m_heightMapFile != name.c_str())
    {
        const boost::intrusive_ptr<io::IReadFile> file =
            m_fileSystem ? m_fileSystem->createAndOpenFile(name.c_str()) : nullptr;
        if (!file)
        {
            os::Printer::log("could not open heightmap", name.c_str(), ELL_INFORMATION);
        }
        else if (!loadHeightMap(file.get(), OPAQUE_WHITE, 0))
        {
            os::Printer::log("terrain: could not load heightmap", name.c_str(), ELL_WARNING);
        }
    }
    scale1 = std::fabs(scale1) <= 1e-6f ? 1.0f : scale1;
    scale2 = std::fabs(scale2) <= 1e-6f ? 1.0f : scale2;
    if (std::fabs(scale1 - m_textureScale1) > 1e-6f || std::fabs(scale2 - m_textureScale2) > 1e-6f)
    {
        scaleTexture(scale1, scale2);
    }
    ISceneNode::deserializeAttributes(in, options);
}

boost::intrusive_ptr<ISceneNode> CTerrainSceneNode::clone()
{
    const boost::intrusive_ptr<CTerrainSceneNode> copy =
        adopt(new (memory::EMH_DEFAULT) CTerrainSceneNode(
            m_fileSystem, getID(), m_renderBuffer->Streams->getAttributeMask(), 4, ETPS_17,
            m_position, m_rotation, m_scale));
    copy->cloneMembers(this);
    // The height map is read through this node's driver; the copy takes its parent's manager
    // once attached.
    copy->setSceneManager(getSceneManager());
    const boost::intrusive_ptr<io::IReadFile> file =
        m_fileSystem && !m_heightMapFile.empty()
            ? m_fileSystem->createAndOpenFile(m_heightMapFile.c_str())
            : nullptr;
    if (file && !copy->loadHeightMap(file.get(), OPAQUE_WHITE, 0))
    {
        os::Printer::log("terrain clone: could not load heightmap", m_heightMapFile.c_str(),
                         ELL_WARNING);
    }
    copy->scaleTexture(m_textureScale1, m_textureScale2);
    const core::u32 shared =
        std::min(m_mesh->getMeshBufferCount(), copy->m_mesh->getMeshBufferCount());
    for (core::u32 i = 0; i < shared; ++i)
    {
        copy->m_mesh->setMaterial(i, m_mesh->getMaterial(i),
                                  m_mesh->getMaterialVertexAttributeMap(i));
    }
    return copy;
}

}  // namespace ferrix::scene
