#include "scene/CMeshConnectivity.h"

#include "ferrix/os/Printer.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"

#include <cstring>

// Buffers come from files: indices are read only within the mapped index buffer, and a weld
// reads a position only when all its bytes lie inside the mapped position buffer.

namespace ferrix::scene
{

namespace
{

constexpr core::u32 INDEX_BYTES = 2;
constexpr core::u32 POSITION_BYTES = 12;

struct SWeldEntry
{
    core::u16 Vertex;
    core::f32 Position[3];
};

}  // namespace

void CMeshConnectivity::SEdge::addFace(core::u32 triangle)
{
    if (FaceCount >= 2)
    {
        os::Printer::log(
            "Edge Warning : An edge have more than 2 faces, it might gives unexpected results.",
            ELL_ERROR);
        return;
    }
    Faces[FaceCount++] = triangle;
}

CMeshConnectivity::CMeshConnectivity(boost::intrusive_ptr<const CMeshBuffer> buffer)
    : Buffer(std::move(buffer))
{
}

bool CMeshConnectivity::weldIndices(std::vector<core::u16>& indices) const
{
    if (!Buffer->Streams || Buffer->Streams->begin() == Buffer->Streams->end())
    {
        return false;
    }
    const video::SVertexStream& stream = *Buffer->Streams->begin();
    if (stream.ValueType != video::EVAVT_FLOAT || stream.ComponentCount < 3 || !stream.Buffer ||
        stream.Offset > stream.Buffer->getSize())
    {
        return false;
    }
    const video::SVertexStream::SMapBuffer<const core::u8> positions(stream, video::EBRMA_READ);
    if (positions.get() == nullptr)
    {
        return false;
    }
    const core::u64 available = stream.Buffer->getSize() - stream.Offset;
    std::vector<SWeldEntry> distinct;
    for (core::u16& index : indices)
    {
        const core::u64 at = static_cast<core::u64>(index) * stream.Stride;
        if (at + POSITION_BYTES > available)
        {
            return false;
        }
        SWeldEntry entry{index, {}};
        std::memcpy(entry.Position, positions.get() + at, POSITION_BYTES);
        // Exact comparison: only vertices at the very same place share their edges.
        auto same = distinct.begin();
        for (; same != distinct.end(); ++same)
        {
            if (same->Position[0] == entry.Position[0] && same->Position[1] == entry.Position[1] &&
                same->Position[2] == entry.Position[2])
            {
                break;
            }
        }
        if (same == distinct.end())
        {
            distinct.push_back(entry);
        }
        else
        {
            index = same->Vertex;
        }
    }
    return true;
}

bool CMeshConnectivity::creatEdgeList(bool weld)
{
    const video::CPrimitiveStream& primitives = Buffer->Primitives;
    if (primitives.PrimitiveType != video::EPT_TRIANGLES || !primitives.IndexBuffer ||
        primitives.IndexType != video::EIT_16BIT ||
        primitives.IndexOffset > primitives.IndexBuffer->getSize())
    {
        os::Printer::log("mesh connectivity: the buffer is no 16-bit indexed triangle list",
                         ELL_ERROR);
        return false;
    }
    const video::CPrimitiveStream::SMapBuffer<const core::u8> indexMap(primitives,
                                                                       video::EBRMA_READ);
    if (indexMap.get() == nullptr)
    {
        return false;
    }
    const core::u32 available =
        (primitives.IndexBuffer->getSize() - primitives.IndexOffset) / INDEX_BYTES;
    const core::u32 count = (primitives.Count < available ? primitives.Count : available) / 3 * 3;
    std::vector<core::u16> indices(count);
    if (count != 0)
    {
        std::memcpy(indices.data(), indexMap.get(), static_cast<std::size_t>(count) * INDEX_BYTES);
    }
    if (weld && !weldIndices(indices))
    {
        os::Printer::log("mesh connectivity: positions cannot be read for every index", ELL_ERROR);
        return false;
    }

    Triangles = indices;
    TriangleCount = count / 3;
    for (core::u32 t = 0; t < TriangleCount; ++t)
    {
        const core::u16* corners = &Triangles[static_cast<std::size_t>(t) * 3];
        for (core::u32 e = 0; e < 3; ++e)
        {
            const core::u16 a = corners[e];
            const core::u16 b = corners[(e + 1) % 3];
            const core::u16 low = a < b ? a : b;
            const core::u16 high = a < b ? b : a;
            auto edge = Edges.begin();
            while (edge != Edges.end() && (edge->Low != low || edge->High != high))
            {
                ++edge;
            }
            if (edge == Edges.end())
            {
                Edges.push_back({low, high, {t, 0}, 1});
            }
            else
            {
                edge->addFace(t);
            }
        }
    }
    return true;
}

}  // namespace ferrix::scene
