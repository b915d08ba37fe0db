// The two ways of building one volume. Vertex slot 2k holds vertex k and slot 2k + 1 its copy
// extruded away from the light; every side quad joins an edge to its extruded copy. Indices
// read from the mesh buffer are checked against its vertex count before they name a slot.
#include "ferrix/os/Printer.h"
#include "scene/CShadowVolumeSceneNode.h"

#include <algorithm>
#include <initializer_list>

namespace ferrix::scene
{

namespace
{

/// Whether the triangle p0, p1, p2 (in winding order) faces light.
bool faces(const core::vector3df& p0, const core::vector3df& p1, const core::vector3df& p2,
           const core::vector3df& light, video::E_LIGHT_TYPE lightType)
{
    // (p1 − p0) × (p2 − p0): crossProduct multiplies its argument from the left.
    const core::vector3df normal = (p2 - p0).crossProduct(p1 - p0);
    const core::vector3df toLight = lightType == video::ELT_DIRECTIONAL ? light : light - p0;
    return normal.dotProduct(toLight) >= 0.0f;
}

core::vector3df extrusionPoint(const core::vector3df& light, video::E_LIGHT_TYPE lightType,
                               core::f32 infinity)
{
    return lightType == video::ELT_DIRECTIONAL ? light * infinity : light;
}

void widen(CShadowVolumeSceneNode::SShadowVolume& volume, core::u32 low, core::u32 high)
{
    volume.FirstVertex = low < volume.FirstVertex ? low : volume.FirstVertex;
    volume.EndVertex = high > volume.EndVertex ? high : volume.EndVertex;
}

/// Whether n more indices fit the volume's index array.
bool fits(const CShadowVolumeSceneNode::SShadowVolume& volume, core::u32 n)
{
    return volume.IndexCount + n <= volume.Indices.size();
}

void append(CShadowVolumeSceneNode::SShadowVolume& volume, std::initializer_list<core::u32> slots)
{
    for (const core::u32 slot : slots)
    {
        volume.Indices[volume.IndexCount++] = static_cast<core::u16>(slot);
    }
}

bool validTriangle(const core::u16* corners, std::size_t vertexCount)
{
    return corners[0] < vertexCount && corners[1] < vertexCount && corners[2] < vertexCount;
}

void logBadIndex()
{
    os::Printer::log("shadow volume: a triangle names a vertex past the buffer; skipped",
                     ELL_ERROR);
}

}  // namespace

core::vector3df CShadowVolumeSceneNode::getProjectedVertex(const core::vector3df& vertex,
                                                           const core::vector3df& light,
                                                           video::E_LIGHT_TYPE lightType,
                                                           bool normalise) const
{
    const core::vector3df e = extrusionPoint(light, lightType, m_infinity);
    core::vector3df point;
    if (lightType == video::ELT_DIRECTIONAL)
    {
        point = vertex - e;
    }
    else
    {
        core::vector3df d = e - vertex;
        if (normalise)
        {
            d.normalize();
        }
        point = vertex - d * m_infinity;
    }
    for (const core::plane3df& plane : m_clipPlanes)
    {
        const core::vector3df s = point - vertex;
        const core::f32 along = plane.normal.dotProduct(s);
        if (along == 0.0f)
        {
            continue;
        }
        const core::f32 t = -(plane.normal.dotProduct(vertex) + plane.d) / along;
        const core::vector3df x = vertex + s * t;
        const core::f32 reach = s.getLengthSQ();
        if (x.getDistanceFromSQ(vertex) <= reach && x.getDistanceFromSQ(point) <= reach)
        {
            point = x;
        }
    }
    return point;
}

void CShadowVolumeSceneNode::addCaps(SShadowVolume& volume, core::u32 p, core::u32 q, core::u32 r,
                                     const core::vector3df& light,
                                     video::E_LIGHT_TYPE lightType) const
{
    if (!fits(volume, 6))
    {
        return;
    }
    const core::vector3df e = extrusionPoint(light, lightType, m_infinity);
    for (const core::u32 slot : {p, q, r})
    {
        volume.Vertices[slot + 1] =
            getProjectedVertex(volume.Vertices[slot], light, lightType, true);
        core::vector3df away = volume.Vertices[slot] - e;
        volume.Vertices[slot] += away.normalize() * m_capOffset;
    }
    append(volume, {p, q, r, p + 1, r + 1, q + 1});
    widen(volume, std::min({p, q, r}), std::max({p, q, r}) + 2);
}

void CShadowVolumeSceneNode::addSide(SShadowVolume& volume, core::u32 a, core::u32 b,
                                     const core::vector3df& light, video::E_LIGHT_TYPE lightType,
                                     bool caps) const
{
    if (!fits(volume, 6))
    {
        return;
    }
    volume.Vertices[a + 1] = getProjectedVertex(volume.Vertices[a], light, lightType, caps);
    volume.Vertices[b + 1] = getProjectedVertex(volume.Vertices[b], light, lightType, caps);
    append(volume, {a, a + 1, b, b, a + 1, b + 1});
    widen(volume, std::min(a, b), std::max(a, b) + 2);
}

void CShadowVolumeSceneNode::createFacingTriangleVolume(const core::u16* indices,
                                                        core::u32 triangleCount,
                                                        const core::vector3df& light,
                                                        video::E_LIGHT_TYPE lightType,
                                                        SShadowVolume& volume, bool caps)
{
    m_edges.clear();
    m_edges.reserve(static_cast<std::size_t>(triangleCount) * 3);
    const std::size_t vertexCount = volume.Positions.size();
    bool skipped = false;
    for (core::u32 t = 0; t < triangleCount; ++t)
    {
        const core::u16* corners = indices + static_cast<std::size_t>(t) * 3;
        if (!validTriangle(corners, vertexCount))
        {
            skipped = true;
            continue;
        }
        const core::u32 p = 2u * corners[0];
        const core::u32 q = 2u * corners[1];
        const core::u32 r = 2u * corners[2];
        if (!faces(volume.Vertices[p], volume.Vertices[q], volume.Vertices[r], light, lightType))
        {
            continue;
        }
        m_edges.emplace_back(p, q);
        m_edges.emplace_back(q, r);
        m_edges.emplace_back(r, p);
        if (caps)
        {
            addCaps(volume, p, q, r, light, lightType);
        }
    }
    for (const SEdgePair& edge : m_edges)
    {
        addSide(volume, edge.first, edge.second, light, lightType, caps);
    }
    if (skipped)
    {
        logBadIndex();
    }
}

void CShadowVolumeSceneNode::createSilhouetteVolume(const CMeshBuffer& buffer, const core::u16*,
                                                    core::u32, const core::vector3df& light,
                                                    video::E_LIGHT_TYPE lightType,
                                                    SShadowVolume& volume, bool caps)
{
    bool recompute = m_dirty || !m_static || !(light == volume.LastLight);
    if (!volume.Silhouette || volume.SilhouetteSource != &buffer)
    {
        // A slot reused for another buffer gets that buffer's edges.
        volume.Silhouette = std::make_unique<SSilhouette>(&buffer);
        volume.SilhouetteSource = &buffer;
        if (!volume.Silhouette->creatEdgeList(m_static))
        {
            volume.Silhouette.reset();
            volume.SilhouetteSource = nullptr;
            return;
        }
        recompute = true;
    }
    SSilhouette& silhouette = *volume.Silhouette;
    if (recompute)
    {
        silhouette.createSilhouette(light, lightType, volume.Positions);
        volume.LastLight = light;
    }
    const std::vector<core::u16>& triangles = silhouette.getTriangleIndices();
    const std::size_t vertexCount = volume.Positions.size();
    if (caps)
    {
        for (core::u32 t = 0; t < silhouette.getTriangleCount(); ++t)
        {
            const core::u16* corners = &triangles[static_cast<std::size_t>(t) * 3];
            if (silhouette.Facing[t] != 0)
            {
                addCaps(volume, 2u * (corners[0] & 0x7FFFu), 2u * (corners[1] & 0x7FFFu),
                        2u * (corners[2] & 0x7FFFu), light, lightType);
            }
        }
    }
    for (const SEdgePair& edge : silhouette.SilhouetteEdges)
    {
        if (edge.first < vertexCount && edge.second < vertexCount)
        {
            addSide(volume, 2u * edge.first, 2u * edge.second, light, lightType, caps);
        }
    }
}

void CShadowVolumeSceneNode::SSilhouette::createSilhouette(
    core::vector3df light, video::E_LIGHT_TYPE lightType,
    const std::vector<core::vector3df>& positions)
{
    const std::vector<core::u16>& triangles = getTriangleIndices();
    const core::u32 count = getTriangleCount();
    Facing.assign(count, 0);
    SilhouetteEdges.clear();
    bool skipped = false;
    for (core::u32 t = 0; t < count; ++t)
    {
        const core::u16* corners = &triangles[static_cast<std::size_t>(t) * 3];
        if (!validTriangle(corners, positions.size()))
        {
            skipped = true;
            continue;
        }
        Facing[t] = faces(positions[corners[0]], positions[corners[1]], positions[corners[2]],
                          light, lightType)
                        ? 1
                        : 0;
    }
    for (const SEdge& edge : getEdges())
    {
        core::u32 lit = 0;
        if (edge.FaceCount == 1)
        {
            lit = Facing[edge.Faces[0]] != 0 ? edge.Faces[0] + 1 : 0;
        }
        else if (edge.FaceCount == 2 && Facing[edge.Faces[0]] != Facing[edge.Faces[1]])
        {
            lit = (Facing[edge.Faces[0]] != 0 ? edge.Faces[0] : edge.Faces[1]) + 1;
        }
        if (lit == 0)
        {
            continue;
        }
        // Store the edge as it runs in the winding of its light-facing triangle.
        const core::u16* corners = &triangles[static_cast<std::size_t>(lit - 1) * 3];
        bool forward = false;
        for (core::u32 c = 0; c < 3; ++c)
        {
            forward = forward || (corners[c] == edge.Low && corners[(c + 1) % 3] == edge.High);
        }
        SilhouetteEdges.emplace_back(forward ? edge.Low : edge.High,
                                     forward ? edge.High : edge.Low);
    }
    if (skipped)
    {
        logBadIndex();
    }
}

}  // namespace ferrix::scene
