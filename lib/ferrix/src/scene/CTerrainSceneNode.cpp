#include "scene/CTerrainSceneNode.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ferrix::scene
{

namespace
{

/// Largest LOD count each patch size allows: 9 → 3, 17 → 4, … 129 → 7.
core::s32 lodLimit(core::s32 patchSize)
{
    core::s32 limit = 0;
    for (core::s32 cells = patchSize - 1; cells > 1; cells /= 2)
    {
        ++limit;
    }
    return limit;
}

}  // namespace

CTerrainSceneNode::CTerrainSceneNode(const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                                     core::s32 id, core::u32 attributeMask, core::s32 maxLOD,
                                     E_TERRAIN_PATCH_SIZE patchSize,
                                     const core::vector3df& position,
                                     const core::quaternion& rotation, const core::vector3df& scale)
    : ISceneNode(id, position, rotation, scale),
      m_position(position),
      m_rotation(rotation),
      m_scale(scale),
      m_patchSize(patchSize),
      m_cellsPerPatch(patchSize - 1),
      m_maxLOD(maxLOD),
      m_mesh(new (memory::EMH_DEFAULT) CMesh()),
      m_fileSystem(fileSystem)
{
    const core::u32 mask = attributeMask | (1u << video::EVA_POSITION);
    m_mesh->addMeshBuffer(boost::intrusive_ptr<CMeshBuffer>(new (memory::EMH_DEFAULT) CMeshBuffer(
                              video::CVertexStreams::allocate(mask),
                              video::CPrimitiveStream(video::EPT_TRIANGLES, 0u, 0u))),
                          nullptr, nullptr);
    m_renderBuffer = boost::intrusive_ptr<CMeshBuffer>(new (memory::EMH_DEFAULT) CMeshBuffer(
        video::CVertexStreams::allocate(mask),
        video::CPrimitiveStream(video::EPT_TRIANGLES, nullptr, 0, video::EIT_16BIT)));
    setAutomaticCulling(EAC_OFF);
}

CTerrainSceneNode::~CTerrainSceneNode() = default;

E_SCENE_NODE_TYPE CTerrainSceneNode::getType() const
{
    return static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('t', 'e', 'r', 'r'));
}

bool CTerrainSceneNode::createBuffers(video::IVideoDriver& driver, core::u32 vertexCount)
{
    video::CVertexStreams& source = *m_mesh->getMeshBuffer(0)->Streams;
    video::CVertexStreams& target = *m_renderBuffer->Streams;
    for (video::CVertexStreams* streams : {&source, &target})
    {
        const video::SVertexStream* position = streams->getStream(video::EVA_POSITION);
        if (!position->Buffer)
        {
            const boost::intrusive_ptr<video::IBuffer> buffer =
                driver.createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_MEMORY, 0, nullptr, true);
            if (!buffer)
            {
                return false;
            }
            (void)streams->setupStreams(buffer, streams->getAttributeMask());
        }
        const core::u32 bytes = streams->getStream(video::EVA_POSITION)->Stride * vertexCount;
        void* data = FerrixAlloc(bytes, memory::EMH_DEFAULT);
        if (data == nullptr)
        {
            return false;
        }
        std::memset(data, 0, bytes);
        streams->getStream(video::EVA_POSITION)->Buffer->reset(bytes, data, true);
        streams->setVertexCount(vertexCount);
    }
    if (!m_renderBuffer->Primitives.IndexBuffer)
    {
        m_renderBuffer->Primitives = video::CPrimitiveStream(
            video::EPT_TRIANGLES,
            driver.createBuffer(video::EBT_INDEX, video::EBU_CLIENT_MEMORY, 0, nullptr, true), 0,
            video::EIT_16BIT);
    }
    return m_renderBuffer->Primitives.IndexBuffer != nullptr;
}

void CTerrainSceneNode::fillSource(const video::CImage& image, video::SColor vertexColor,
                                   core::s32 smoothFactor)
{
    video::CVertexStreams& streams = *m_mesh->getMeshBuffer(0)->Streams;
    video::SVertexStream::SMapBuffer<core::f32> position(*streams.getStream(video::EVA_POSITION),
                                                         video::EBMA_READ_WRITE);
    const core::dimension2d<core::s32>& dimension = image.getDimension();
    const core::f32 last = static_cast<core::f32>(std::max(m_size - 1, 1));
    for (core::s32 r = 0; r < m_size; ++r)
    {
        for (core::s32 c = 0; c < m_size; ++c)
        {
            // Columns run against the rows, so the image reads upright from above.
            const core::s32 x = m_size - 1 - r;
            const video::SColor pixel =
                x < dimension.width && c < dimension.height
                    ? image.getPixel(static_cast<core::u32>(x), static_cast<core::u32>(c))
                    : video::SColor(255, 0, 0, 0);
            core::f32* p = position.at(static_cast<core::u32>(r * m_size + c));
            p[0] = static_cast<core::f32>(r);
            p[1] = pixel.getLuminance();
            p[2] = static_cast<core::f32>(c);
        }
    }
    for (core::s32 pass = 0; pass < smoothFactor; ++pass)
    {
        for (core::s32 r = 1; r < m_size - 1; ++r)
        {
            for (core::s32 c = 1; c < m_size - 1; ++c)
            {
                const auto height = [&](core::s32 row, core::s32 column)
                { return position.at(static_cast<core::u32>(row * m_size + column))[1]; };
                position.at(static_cast<core::u32>(r * m_size + c))[1] =
                    (height(r - 1, c) + height(r + 1, c) + height(r, c - 1) + height(r, c + 1)) /
                    4.0f;
            }
        }
    }
    for (core::u32 set : {video::EVA_TEXCOORD0, video::EVA_TEXCOORD1})
    {
        video::SVertexStream* stream = streams.getStream(set);
        if (stream == streams.end() || !stream->Buffer)
        {
            continue;
        }
        video::SVertexStream::SMapBuffer<core::f32> uv(*stream, video::EBMA_READ_WRITE);
        for (core::s32 r = 0; r < m_size; ++r)
        {
            for (core::s32 c = 0; c < m_size; ++c)
            {
                core::f32* t = uv.at(static_cast<core::u32>(r * m_size + c));
                t[0] = 1.0f - static_cast<core::f32>(r) / last;
                t[1] = static_cast<core::f32>(c) / last;
            }
        }
    }
    video::SVertexStream* colors = streams.getStream(video::EVA_COLOR0);
    if (colors != streams.end() && colors->Buffer)
    {
        video::SVertexStream::SMapBuffer<core::u8> color(*colors, video::EBMA_READ_WRITE);
        const core::u8 bytes[4] = {static_cast<core::u8>(vertexColor.getRed()),
                                   static_cast<core::u8>(vertexColor.getGreen()),
                                   static_cast<core::u8>(vertexColor.getBlue()),
                                   static_cast<core::u8>(vertexColor.getAlpha())};
        for (core::s32 i = 0; i < m_size * m_size; ++i)
        {
            std::memcpy(color.at(static_cast<core::u32>(i)), bytes, sizeof(bytes));
        }
    }
}

bool CTerrainSceneNode::loadHeightMap(io::IReadFile* file, video::SColor vertexColor,
                                      core::s32 smoothFactor)
{
    if (file == nullptr)
    {
        os::Printer::log("terrain: no height-map file", ELL_ERROR);
        return false;
    }
    const core::u32 start = os::Timer::getRealTime();
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    const boost::intrusive_ptr<video::CImage> image =
        driver != nullptr && driver->getTextureManager() != nullptr
            ? driver->getTextureManager()->createImageFromFile(file)
            : nullptr;
    if (!image)
    {
        os::Printer::log("Unable to load heightmap.", file->getFileName(), ELL_INFORMATION);
        return false;
    }
    const core::s32 size = image->getDimension().width;
    const core::u32 vertexCount = static_cast<core::u32>(size) * static_cast<core::u32>(size);
    if (size < 2 || !createBuffers(*driver, vertexCount))
    {
        os::Printer::log("terrain: cannot build the vertices of", file->getFileName(), ELL_ERROR);
        return false;
    }
    m_heightMapFile = file->getFileName();
    m_size = size;
    m_maxLOD = std::min(m_maxLOD, lodLimit(m_patchSize));
    fillSource(*image, vertexColor, smoothFactor);
    calculateNormals();

    video::CVertexStreams& source = *m_mesh->getMeshBuffer(0)->Streams;
    video::CVertexStreams& target = *m_renderBuffer->Streams;
    {
        video::SVertexStream::SMapBuffer<const core::u8> from(
            *source.getStream(video::EVA_POSITION), video::EBRMA_READ);
        video::SVertexStream::SMapBuffer<core::u8> to(*target.getStream(video::EVA_POSITION),
                                                      video::EBMA_WRITE);
        const video::SVertexStream* position = source.getStream(video::EVA_POSITION);
        std::memcpy(to.get() - position->Offset, from.get() - position->Offset,
                    static_cast<std::size_t>(position->Stride) * vertexCount);
    }
    m_patchCount = (m_size - 1) / m_cellsPerPatch;
    m_patches.assign(static_cast<std::size_t>(m_patchCount * m_patchCount), SPatch());
    setRotation(m_rotation);

    const core::u32 indexSize = vertexCount <= 65534 ? 2u : 4u;
    const core::u32 maxIndices =
        static_cast<core::u32>(m_cellsPerPatch * m_cellsPerPatch * m_patchCount * m_patchCount * 6);
    void* indices = FerrixAlloc(std::max(maxIndices * indexSize, 4u), memory::EMH_DEFAULT);
    if (indices == nullptr)
    {
        return false;
    }
    video::CPrimitiveStream& primitives = m_renderBuffer->Primitives;
    primitives.IndexBuffer->reset(maxIndices * indexSize, indices, true);
    primitives.IndexOffset = 0;
    primitives.Count = 0;
    primitives.VertexStart = 0;
    primitives.VertexEnd = vertexCount;
    primitives.IndexType =
        static_cast<core::u16>(indexSize == 2 ? video::EIT_16BIT : video::EIT_32BIT);
    char message[256];
    std::snprintf(message, sizeof(message), "Generated terrain data (%dx%d) in %.4f seconds",
                  m_size, m_size, (os::Timer::getRealTime() - start) / 1000.0);
    os::Printer::log(message, ELL_INFORMATION);
    return true;
}

void CTerrainSceneNode::calculateNormals()
{
    video::CVertexStreams& streams = *m_mesh->getMeshBuffer(0)->Streams;
    video::SVertexStream* normals = streams.getStream(video::EVA_NORMAL);
    if (normals == streams.end() || !normals->Buffer)
    {
        return;
    }
    video::SVertexStream::SMapBuffer<const core::f32> position(
        *streams.getStream(video::EVA_POSITION), video::EBRMA_READ);
    video::SVertexStream::SMapBuffer<core::f32> normal(*normals, video::EBMA_READ_WRITE);
    const auto at = [&](core::s32 r, core::s32 c)
    {
        const core::f32* p = position.at(static_cast<core::u32>(r * m_size + c));
        return core::vector3df(p[0], p[1], p[2]);
    };
    const auto face =
        [](const core::vector3df& a, const core::vector3df& b, const core::vector3df& c)
    {
        core::vector3df n = (c - a).crossProduct(b - a);
        return n.normalize();
    };
    for (core::s32 r = 0; r < m_size; ++r)
    {
        for (core::s32 c = 0; c < m_size; ++c)
        {
            core::vector3df sum(0.0f, 0.0f, 0.0f);
            // The cells having (r, c) as a corner, each split along (r, c)-(r + 1, c + 1).
            for (core::s32 cr = r - 1; cr <= r; ++cr)
            {
                for (core::s32 cc = c - 1; cc <= c; ++cc)
                {
                    if (cr < 0 || cc < 0 || cr + 1 >= m_size || cc + 1 >= m_size)
                    {
                        continue;
                    }
                    const core::vector3df a = at(cr, cc);
                    const core::vector3df b = at(cr + 1, cc);
                    const core::vector3df d = at(cr + 1, cc + 1);
                    const core::vector3df e = at(cr, cc + 1);
                    sum += face(a, b, d) + face(a, d, e);
                }
            }
            core::f32* n = normal.at(static_cast<core::u32>(r * m_size + c));
            const core::vector3df result =
                sum.getLength() > 0.0f ? sum.normalize() : core::vector3df(0.0f, 1.0f, 0.0f);
            n[0] = result.x;
            n[1] = result.y;
            n[2] = result.z;
        }
    }
}

}  // namespace ferrix::scene
