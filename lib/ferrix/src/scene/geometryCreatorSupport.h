#pragma once

#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SVertexStream.h"

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene::geometry
{

/// A mesh buffer of vertexCount interleaved client-memory vertices for mask and indexCount
/// 16-bit triangle indices, unwritten.
boost::intrusive_ptr<CMeshBuffer> createMeshBuffer(core::u32 mask, video::IVideoDriver* driver,
                                                   core::u32 vertexCount, core::u32 indexCount);

/// Write access to the four attributes the creators fill; attributes the buffer lacks are
/// skipped on write.
class SMeshAccess
{
public:
    /// Maps the position stream and, when present, texture coordinates 0, normal and colour 0
    /// with access.
    SMeshAccess(CMeshBuffer& buffer, core::u32 access);

    void setPosition(core::u32 i, const core::vector3df& p) const { *Positions.at(i) = p; }
    void setTexCoord(core::u32 i, const core::vector2df& t) const
    {
        if (TexCoords.get() != nullptr)
        {
            *TexCoords.at(i) = t;
        }
    }
    void setNormal(core::u32 i, const core::vector3df& n) const
    {
        if (Normals.get() != nullptr)
        {
            *Normals.at(i) = n;
        }
    }
    void setColor(core::u32 i, video::SColor c) const
    {
        if (Colors.get() != nullptr)
        {
            *Colors.at(i) = c;
        }
    }

    video::SVertexStream::SMapBuffer<core::vector3df> Positions;
    video::SVertexStream::SMapBuffer<core::vector2df> TexCoords;
    video::SVertexStream::SMapBuffer<core::vector3df> Normals;
    video::SVertexStream::SMapBuffer<video::SColor> Colors;
};

/// A new CMesh holding buffer (with material and map) and its recomputed box.
boost::intrusive_ptr<CMesh> finishMesh(
    const boost::intrusive_ptr<CMeshBuffer>& buffer,
    const boost::intrusive_ptr<video::CMaterial>& material = nullptr,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map = nullptr);

/// The standard cross product a × b.
inline core::vector3df cross(const core::vector3df& a, const core::vector3df& b)
{
    return core::vector3df(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace ferrix::scene::geometry
