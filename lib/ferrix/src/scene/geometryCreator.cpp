#include "ferrix/scene/geometryCreator.h"

#include "ferrix/video/IVideoDriver.h"
#include "geometryCreatorSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Design note: each creator sizes one buffer, maps its index buffer and its four attribute
// streams, and writes them by fixed patterns; the angle steps are single-precision constants so
// that vertices land where the patterns expect them.

namespace ferrix::scene
{

namespace
{

using core::f32;
using core::u16;
using core::u32;
using core::vector2df;
using core::vector3df;
using geometry::SMeshAccess;

constexpr f32 TWO_PI_F = 6.2831855f;
constexpr f32 PI_F = 3.1415927f;

/// One cube corner: position (× size), normal, texture coordinates.
struct SCubeVertex
{
    f32 p[3];
    f32 n[3];
    f32 t[2];
};

constexpr SCubeVertex CubeVertices[24] = {
    {{-.5f, -.5f, -.5f}, {0, 0, -1}, {1, 1}}, {{-.5f, .5f, -.5f}, {0, 0, -1}, {1, 0}},
    {{.5f, .5f, -.5f}, {0, 0, -1}, {0, 0}},   {{.5f, -.5f, -.5f}, {0, 0, -1}, {0, 1}},
    {{.5f, -.5f, -.5f}, {1, 0, 0}, {1, 1}},   {{.5f, .5f, -.5f}, {1, 0, 0}, {1, 0}},
    {{.5f, .5f, .5f}, {1, 0, 0}, {0, 0}},     {{.5f, -.5f, .5f}, {1, 0, 0}, {0, 1}},
    {{.5f, -.5f, .5f}, {0, 0, 1}, {1, 1}},    {{.5f, .5f, .5f}, {0, 0, 1}, {1, 0}},
    {{-.5f, .5f, .5f}, {0, 0, 1}, {0, 0}},    {{-.5f, -.5f, .5f}, {0, 0, 1}, {0, 1}},
    {{-.5f, -.5f, .5f}, {-1, 0, 0}, {1, 1}},  {{-.5f, .5f, .5f}, {-1, 0, 0}, {1, 0}},
    {{-.5f, .5f, -.5f}, {-1, 0, 0}, {0, 0}},  {{-.5f, -.5f, -.5f}, {-1, 0, 0}, {0, 1}},
    {{.5f, .5f, .5f}, {0, 1, 0}, {1, 1}},     {{.5f, .5f, -.5f}, {0, 1, 0}, {1, 0}},
    {{-.5f, .5f, -.5f}, {0, 1, 0}, {0, 0}},   {{-.5f, .5f, .5f}, {0, 1, 0}, {0, 1}},
    {{-.5f, -.5f, -.5f}, {0, -1, 0}, {1, 1}}, {{.5f, -.5f, -.5f}, {0, -1, 0}, {1, 0}},
    {{.5f, -.5f, .5f}, {0, -1, 0}, {0, 0}},   {{-.5f, -.5f, .5f}, {0, -1, 0}, {0, 1}},
};

vector3df normalized(vector3df v)
{
    return v.normalize();
}

/// The triangle indices of buffer, mapped for the guard's life.
class SIndexWriter
{
public:
    SIndexWriter(CMeshBuffer& buffer, u32 access) : m_map(buffer.Primitives, access) {}
    void put(u32 a, u32 b, u32 c)
    {
        if (m_map.get() != nullptr)
        {
            u16* out = m_map.get() + m_next;
            out[0] = static_cast<u16>(a);
            out[1] = static_cast<u16>(b);
            out[2] = static_cast<u16>(c);
        }
        m_next += 3;
    }

private:
    video::CPrimitiveStream::SMapBuffer<u16> m_map;
    u32 m_next = 0;
};

}  // namespace

// ---- Cube ----

boost::intrusive_ptr<IMesh> createCubeMesh(u32 mask, video::IVideoDriver* driver, f32 size)
{
    boost::intrusive_ptr<CMeshBuffer> buffer = geometry::createMeshBuffer(mask, driver, 24, 36);
    {
        SIndexWriter indices(*buffer, video::EBMA_WRITE_LOCAL);
        for (u32 f = 0; f < 6; ++f)
        {
            indices.put(4 * f, 4 * f + 1, 4 * f + 2);
            indices.put(4 * f, 4 * f + 2, 4 * f + 3);
        }
        SMeshAccess access(*buffer, video::EBMA_WRITE_LOCAL);
        for (u32 i = 0; i < 24; ++i)
        {
            const SCubeVertex& v = CubeVertices[i];
            access.setPosition(i, vector3df(v.p[0] * size, v.p[1] * size, v.p[2] * size));
            access.setNormal(i, vector3df(v.n[0], v.n[1], v.n[2]));
            access.setTexCoord(i, vector2df(v.t[0], v.t[1]));
            access.setColor(i, video::SColor(255, 255, 255, 255));
        }
    }
    return geometry::finishMesh(buffer);
}

// ---- Sphere ----

boost::intrusive_ptr<IMesh> createSphereMesh(u32 mask, video::IVideoDriver* driver, f32 radius,
                                             u32 segmentsX, u32 segmentsY)
{
    u32 n = std::max(segmentsX, 2u);
    u32 m = std::max(segmentsY, 2u);
    u32 pitch = n + 1;
    if (n * m > 32767)
    {
        if (n > m)
        {
            pitch = 32767 / m;
            n = pitch - 1;
        }
        else
        {
            m = 32767 / (n + 1);
        }
    }
    const u32 vertexCount = pitch * m + 2;
    boost::intrusive_ptr<CMeshBuffer> buffer =
        geometry::createMeshBuffer(mask, driver, vertexCount, 6 * n * m);
    const u32 top = pitch * m;
    const u32 bottom = top + 1;
    {
        SIndexWriter indices(*buffer, video::EBMA_WRITE);
        for (u32 row = 0; row + 1 < m; ++row)
        {
            const u32 level = row * pitch;
            for (u32 k = 0; k + 1 < n; ++k)
            {
                const u32 c = level + k;
                indices.put(c + pitch, c, c + 1);
                indices.put(c + pitch, c + 1, c + 1 + pitch);
            }
            indices.put(level + n - 1 + pitch, level + n - 1, level + n);
            indices.put(level + n - 1 + pitch, level + n, level + n + pitch);
        }
        const u32 last = (m - 1) * pitch;
        for (u32 k = 0; k + 1 < n; ++k)
        {
            indices.put(top, k + 1, k);
            indices.put(last + k, last + k + 1, bottom);
        }
        indices.put(top, n, n - 1);
        indices.put(last + n - 1, last, bottom);
    }

    SMeshAccess access(*buffer, video::EBMA_READ_WRITE_LOCAL);
    const video::SColor color(100, 255, 255, 255);
    const f32 stepX = TWO_PI_F / static_cast<f32>(n);
    const f32 stepY = PI_F / static_cast<f32>(m);
    const video::SVertexStream& position = *buffer->Streams->begin();
    double ay = 0.0;
    for (u32 y = 0; y < m; ++y)
    {
        ay += stepY;
        const double sinY = std::sin(ay);
        double axz = 0.0;
        for (u32 k = 0; k < n; ++k)
        {
            const u32 i = y * pitch + k;
            const vector3df p(static_cast<f32>(radius * std::cos(axz) * sinY),
                              static_cast<f32>(radius * std::cos(ay)),
                              static_cast<f32>(radius * std::sin(axz) * sinY));
            const vector3df normal = normalized(p);
            access.setPosition(i, p);
            access.setNormal(i, normal);
            access.setColor(i, color);
            f32 u = 0.5f;
            if (y == 0)
            {
                if (normal.y != -1.0f && normal.y != 1.0f)
                {
                    const double ratio = std::clamp(normal.x / sinY, -1.0, 1.0);
                    u = static_cast<f32>(std::acos(ratio) / (2.0 * 3.14159265358979323846));
                }
                if (normal.z < 0.0f)
                {
                    u = 1.0f - u;
                }
            }
            else if (access.TexCoords.get() != nullptr)
            {
                u = access.TexCoords.at(i - pitch)->x;
            }
            access.setTexCoord(i, vector2df(u, static_cast<f32>(ay / 3.14159265358979323846)));
            axz += stepX;
        }
        // The seam: a whole copy of the row's first vertex, closing the texture at u = 1.
        auto* first = reinterpret_cast<core::u8*>(access.Positions.at(y * pitch)) - position.Offset;
        std::memcpy(first + static_cast<std::size_t>(n) * position.Stride, first, position.Stride);
        if (access.TexCoords.get() != nullptr)
        {
            access.TexCoords.at(y * pitch + n)->x = 1.0f;
        }
    }
    access.setPosition(top, vector3df(0.0f, radius, 0.0f));
    access.setNormal(top, vector3df(0.0f, 1.0f, 0.0f));
    access.setTexCoord(top, vector2df(0.5f, 0.0f));
    access.setColor(top, color);
    access.setPosition(bottom, vector3df(0.0f, -radius, 0.0f));
    access.setNormal(bottom, vector3df(0.0f, -1.0f, 0.0f));
    access.setTexCoord(bottom, vector2df(0.5f, 1.0f));
    access.setColor(bottom, color);
    access.Positions.reset(nullptr, 0);
    access.TexCoords.reset(nullptr, 0);
    access.Normals.reset(nullptr, 0);
    access.Colors.reset(nullptr, 0);
    return geometry::finishMesh(buffer);
}

// ---- Cylinder, cone and arrow ----

boost::intrusive_ptr<IMesh> createCylinderMesh(u32 mask, video::IVideoDriver* driver, f32 radius,
                                               f32 length, u32 tesselation, video::SColor color,
                                               bool closeTop, f32 obliqueness)
{
    const u32 n = std::max(tesselation, 1u);
    const u32 vertexCount = 4 * n + (closeTop ? 2 : 1);
    boost::intrusive_ptr<CMeshBuffer> buffer =
        geometry::createMeshBuffer(mask, driver, vertexCount, closeTop ? 24 * n : 18 * n);
    {
        SMeshAccess access(*buffer, video::EBMA_READ_WRITE_LOCAL);
        SIndexWriter indices(*buffer, video::EBMA_READ_WRITE_LOCAL);
        const f32 step = TWO_PI_F * (1.0f / static_cast<f32>(n));
        const f32 halfStep = step * 0.5f;
        const f32 uStep = 1.0f / static_cast<f32>(n);
        const f32 halfUStep = (1.0f / static_cast<f32>(n)) * 0.5f;
        f32 u = 0.0f;
        for (u32 k = 0; k < n; ++k, u += uStep)
        {
            for (u32 half = 0; half < 2; ++half)
            {
                const f32 a = static_cast<f32>(k) * step + (half != 0 ? halfStep : 0.0f);
                const f32 tu = u + (half != 0 ? halfUStep : 0.0f);
                const u32 j = 4 * k + 2 * half;
                const vector3df base(radius * std::cos(a), 0.0f, radius * std::sin(a));
                const vector3df upper(base.x + obliqueness, length, base.z);
                access.setPosition(j, base);
                access.setNormal(j, normalized(vector3df(base.x, 0.0f, base.z)));
                access.setTexCoord(j, vector2df(tu, 0.0f));
                access.setPosition(j + 1, upper);
                access.setNormal(j + 1, normalized(upper));
                access.setTexCoord(j + 1, vector2df(tu, 1.0f));
            }
        }
        for (u32 i = 0; i < vertexCount; ++i)
        {
            access.setColor(i, color);
        }
        const u32 centre = 4 * n;
        access.setPosition(centre, vector3df(0.0f, 0.0f, 0.0f));
        access.setNormal(centre, vector3df(0.0f, -1.0f, 0.0f));
        access.setTexCoord(centre, vector2df(1.0f, 1.0f));
        if (closeTop)
        {
            access.setPosition(centre + 1, vector3df(obliqueness, length, 0.0f));
            access.setNormal(centre + 1, vector3df(0.0f, 1.0f, 0.0f));
            access.setTexCoord(centre + 1, vector2df(0.0f, 0.0f));
        }
        for (u32 j = 0; j <= 4 * n - 4; j += 2)
        {
            indices.put(j + 2, j, j + 1);
            indices.put(j + 2, j + 1, j + 3);
        }
        indices.put(0, 4 * n - 2, 4 * n - 1);
        indices.put(0, 4 * n - 1, 1);
        for (u32 j = 0; j <= 4 * n - 4; j += 2)
        {
            indices.put(centre, j, j + 2);
        }
        indices.put(centre, 4 * n - 2, 0);
        if (closeTop)
        {
            for (u32 j = 0; j <= 4 * n - 4; j += 2)
            {
                indices.put(j + 1, centre + 1, j + 3);
            }
            indices.put(4 * n - 1, centre + 1, 1);
        }
    }
    return geometry::finishMesh(buffer);
}

boost::intrusive_ptr<IMesh> createConeMesh(u32 mask, video::IVideoDriver* driver, f32 radius,
                                           f32 length, u32 tesselation, video::SColor colorTop,
                                           video::SColor colorBottom, f32 obliqueness)
{
    const u32 n = std::max(tesselation, 1u);
    boost::intrusive_ptr<CMeshBuffer> buffer =
        geometry::createMeshBuffer(mask, driver, 2 * n + 2, 12 * n);
    {
        SMeshAccess access(*buffer, video::EBMA_READ_WRITE_LOCAL);
        SIndexWriter indices(*buffer, video::EBMA_READ_WRITE_LOCAL);
        const f32 step = TWO_PI_F / static_cast<f32>(n);
        for (u32 k = 0; k < n; ++k)
        {
            for (u32 half = 0; half < 2; ++half)
            {
                const f32 a = static_cast<f32>(k) * step + (half != 0 ? step * 0.5f : 0.0f);
                const vector3df p(radius * std::cos(a), 0.0f, radius * std::sin(a));
                access.setPosition(2 * k + half, p);
                access.setNormal(2 * k + half, normalized(p));
                access.setColor(2 * k + half, colorTop);
            }
        }
        const u32 apex = 2 * n;
        access.setPosition(apex, vector3df(obliqueness, length, 0.0f));
        access.setNormal(apex, vector3df(0.0f, 1.0f, 0.0f));
        access.setColor(apex, colorTop);
        access.setPosition(apex + 1, vector3df(0.0f, 0.0f, 0.0f));
        access.setNormal(apex + 1, vector3df(0.0f, -1.0f, 0.0f));
        access.setColor(apex + 1, colorBottom);
        for (u32 i = 0; i + 1 < 2 * n; ++i)
        {
            indices.put(i, apex, i + 1);
        }
        indices.put(2 * n - 1, apex, 0);
        for (u32 i = 0; i + 1 < 2 * n; ++i)
        {
            indices.put(apex + 1, i, i + 1);
        }
        indices.put(apex + 1, 2 * n - 1, 0);
    }
    return geometry::finishMesh(buffer);
}

boost::intrusive_ptr<IMesh> createArrowMesh(u32 mask, video::IVideoDriver* driver,
                                            u32 tesselationCylinder, u32 tesselationCone,
                                            f32 height, f32 cylinderHeight, f32 widthCylinder,
                                            f32 widthCone, video::SColor colorCylinder,
                                            video::SColor colorCone)
{
    boost::intrusive_ptr<IMesh> shaft = createCylinderMesh(
        mask, driver, widthCylinder, cylinderHeight, tesselationCylinder, colorCylinder, false);
    boost::intrusive_ptr<IMesh> head =
        createConeMesh(mask, driver, widthCone, height - cylinderHeight, tesselationCone, colorCone,
                       colorCylinder);
    auto* mesh = static_cast<CMesh*>(shaft.get());
    for (u32 b = 0; b < head->getMeshBufferCount(); ++b)
    {
        boost::intrusive_ptr<CMeshBuffer> buffer = head->getMeshBuffer(b);
        video::SVertexStream::SMapBuffer<vector3df> positions(*buffer->Streams->begin(),
                                                              video::EBMA_READ_WRITE);
        for (u32 i = 0; positions.get() != nullptr && i < buffer->Streams->getVertexCount(); ++i)
        {
            positions.at(i)->y += cylinderHeight;
        }
        mesh->addMeshBuffer(buffer, nullptr, nullptr);
    }
    mesh->recalculateBoundingBox();
    return shaft;
}

}  // namespace ferrix::scene
