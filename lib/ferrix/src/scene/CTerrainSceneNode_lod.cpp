#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/CTerrainSceneNode.h"

#include <algorithm>
#include <cmath>

namespace ferrix::scene
{

namespace
{

/// angle brought once into [0, 360).
core::f32 wrapDegrees(core::f32 angle)
{
    return angle < 0.0f ? angle + 360.0f : angle >= 360.0f ? angle - 360.0f : angle;
}

}  // namespace

void CTerrainSceneNode::setPosition(const core::vector3df& position)
{
    m_position = position;
    applyTransformation();
    m_forceRecalculation = true;
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation)
{
    m_rotation = rotation;
    applyTransformation();
    m_forceRecalculation = true;
}

void CTerrainSceneNode::setScale(const core::vector3df& scale)
{
    m_scale = scale;
    applyTransformation();
    m_forceRecalculation = true;
}

void CTerrainSceneNode::applyTransformation()
{
    if (m_size == 0)
    {
        return;
    }
    const video::CVertexStreams& source = *m_mesh->getMeshBuffer(0)->Streams;
    video::CVertexStreams& target = *m_renderBuffer->Streams;
    {
        video::SVertexStream::SMapBuffer<const core::f32> from(
            *source.getStream(video::EVA_POSITION), video::EBRMA_READ);
        video::SVertexStream::SMapBuffer<core::f32> to(*target.getStream(video::EVA_POSITION),
                                                       video::EBMA_READ_WRITE);
        const core::f32 x = m_rotation.x, y = m_rotation.y, z = m_rotation.z, w = m_rotation.w;
        const core::f32 m[3][3] = {
            {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w},
            {2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w},
            {2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y}};
        // The grid turns about its own scaled centre, which the terrain position then places:
        // the vertices depend on position, rotation and scale alone, so setting the same
        // transform again gives the same vertices.
        const core::u32 count = source.getVertexCount();
        core::aabbox3df grid;
        for (core::u32 i = 0; i < count; ++i)
        {
            const core::f32* s = from.at(i);
            const core::vector3df scaled(s[0] * m_scale.x, s[1] * m_scale.y, s[2] * m_scale.z);
            if (i == 0)
            {
                grid.reset(scaled);
            }
            grid.addInternalPoint(scaled);
        }
        const core::vector3df centre = grid.getCenter();
        const core::vector3df pivot = m_position + centre;
        for (core::u32 i = 0; i < count; ++i)
        {
            const core::f32* s = from.at(i);
            const core::f32 v[3] = {s[0] * m_scale.x - centre.x, s[1] * m_scale.y - centre.y,
                                    s[2] * m_scale.z - centre.z};
            core::f32* out = to.at(i);
            out[0] = pivot.x + m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
            out[1] = pivot.y + m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
            out[2] = pivot.z + m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2];
        }
    }
    calculateDistanceThresholds();
    calculatePatchData();
}

void CTerrainSceneNode::calculateDistanceThresholds()
{
    m_thresholds.clear();
    const core::f32 base =
        static_cast<core::f32>(m_patchSize * m_patchSize) * m_scale.x * m_scale.z;
    for (core::s32 i = 0; i < m_maxLOD; ++i)
    {
        const core::f64 factor = (i + 1) + i / 2;
        m_thresholds.push_back(factor * factor * base);
    }
}

void CTerrainSceneNode::calculatePatchData()
{
    m_box = core::aabbox3df(999999.9f, 999999.9f, 999999.9f, -999999.9f, -999999.9f, -999999.9f);
    video::SVertexStream::SMapBuffer<const core::f32> position(
        *m_renderBuffer->Streams->getStream(video::EVA_POSITION), video::EBRMA_READ);
    for (core::s32 j = 0; j < m_patchCount; ++j)
    {
        for (core::s32 k = 0; k < m_patchCount; ++k)
        {
            SPatch& patch = m_patches[static_cast<std::size_t>(j * m_patchCount + k)];
            patch.CurrentLOD = 0;
            patch.BoundingBox = core::aabbox3df(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
            for (core::s32 r = j * m_cellsPerPatch; r <= (j + 1) * m_cellsPerPatch; ++r)
            {
                for (core::s32 c = k * m_cellsPerPatch; c <= (k + 1) * m_cellsPerPatch; ++c)
                {
                    const core::f32* p = position.at(static_cast<core::u32>(r * m_size + c));
                    patch.BoundingBox.addInternalPoint(core::vector3df(p[0], p[1], p[2]));
                }
            }
            m_box.addInternalBox(patch.BoundingBox);
            patch.Center = patch.BoundingBox.getCenter();
            const auto at = [&](core::s32 row, core::s32 column) -> SPatch*
            {
                const bool inside =
                    row >= 0 && column >= 0 && row < m_patchCount && column < m_patchCount;
                return inside ? &m_patches[static_cast<std::size_t>(row * m_patchCount + column)]
                              : nullptr;
            };
            patch.Top = at(j - 1, k);
            patch.Bottom = at(j + 1, k);
            patch.Right = at(j, k + 1);
            patch.Left = at(j, k - 1);
        }
    }
    m_center = m_box.getCenter();
}

bool CTerrainSceneNode::onRegisterSceneNode()
{
    CSceneManager* manager = getSceneManager();
    if (manager == nullptr || manager->getActiveCamera() == nullptr)
    {
        return true;
    }
    preRenderLODCalculations();
    updateIndices();
    m_forceRecalculation = false;
    return true;
}

void CTerrainSceneNode::preRenderLODCalculations()
{
    CSceneManager* manager = getSceneManager();
    (void)manager->registerNodeForRendering(this, m_mesh->getMaterial(0),
                                            reinterpret_cast<void*>(1), RENDER_PASS_AUTOMATIC,
                                            nullptr, 0x7FFFFFFF);
    const ICameraSceneNode& camera = *manager->getActiveCamera();
    const core::vector3df eye = camera.getAbsolutePosition();
    const core::vector3df look = camera.getTarget() - eye;
    constexpr core::f32 DEGREES = 180.0f / 3.14159265358979f;
    const core::f32 yaw = wrapDegrees(std::atan2(look.x, look.z) * DEGREES);
    const core::f32 pitch = wrapDegrees(
        std::atan2(std::sqrt(look.x * look.x + look.z * look.z), look.y) * DEGREES - 90.0f);
    const core::f32 fov = camera.getFOV();
    const core::vector3df moved = eye - m_oldCameraPosition;
    const bool recompute = m_forceRecalculation ||
                           std::fabs(pitch - m_oldCameraRotation.x) >= 1.0f ||
                           std::fabs(yaw - m_oldCameraRotation.y) >= 1.0f ||
                           std::fabs(moved.x) >= 10.0f || std::fabs(moved.y) >= 10.0f ||
                           std::fabs(moved.z) >= 10.0f || std::fabs(fov - m_oldCameraFOV) >= 0.1f;
    if (!recompute)
    {
        return;
    }
    m_oldCameraPosition = eye;
    m_oldCameraRotation = core::vector3df(pitch, yaw, 0.0f);
    m_oldCameraFOV = fov;
    const core::aabbox3df& view = camera.getViewFrustum()->BoundingBox;
    for (SPatch& patch : m_patches)
    {
        if (!patch.BoundingBox.intersectsWithBox(view))
        {
            patch.CurrentLOD = -1;
            continue;
        }
        const core::f64 distance = (patch.Center - eye).getLengthSQ();
        patch.CurrentLOD = 0;
        for (core::s32 i = m_maxLOD - 1; i >= 0; --i)
        {
            if (m_thresholds[static_cast<std::size_t>(i)] <= distance)
            {
                patch.CurrentLOD = i;
                break;
            }
        }
    }
}

void CTerrainSceneNode::setPatchLOD(core::s32 row, core::s32 column, core::s32 lod)
{
    if (row >= 0 && column >= 0 && row < m_patchCount && column < m_patchCount)
    {
        m_patches[static_cast<std::size_t>(row * m_patchCount + column)].CurrentLOD =
            std::min(lod, m_maxLOD - 1);
    }
}

void CTerrainSceneNode::updateIndices()
{
    video::CPrimitiveStream& primitives = m_renderBuffer->Primitives;
    if (!primitives.IndexBuffer || m_size == 0)
    {
        return;
    }
    if (primitives.IndexType == video::EIT_32BIT)
    {
        video::CPrimitiveStream::SMapBuffer<core::u32> indices(primitives, video::EBMA_WRITE);
        writeIndices(indices.get());
    }
    else
    {
        video::CPrimitiveStream::SMapBuffer<core::u16> indices(primitives, video::EBMA_WRITE);
        writeIndices(indices.get());
    }
    primitives.Count = static_cast<core::u32>(m_indicesToRender);
}

template <class T>
void CTerrainSceneNode::writeIndices(T* indices)
{
    m_indicesToRender = 0;
    if (indices == nullptr)
    {
        return;
    }
    for (core::s32 j = 0; j < m_patchCount; ++j)
    {
        for (core::s32 k = 0; k < m_patchCount; ++k)
        {
            const core::s32 patch = j * m_patchCount + k;
            const core::s32 lod = m_patches[static_cast<std::size_t>(patch)].CurrentLOD;
            if (lod < 0)
            {
                continue;
            }
            const core::s32 step = 1 << lod;
            for (core::s32 v = 0; v < m_cellsPerPatch; v += step)
            {
                for (core::s32 u = 0; u < m_cellsPerPatch; u += step)
                {
                    const T a = static_cast<T>(getIndex(k, j, patch, u, v));
                    const T b = static_cast<T>(getIndex(k, j, patch, u + step, v));
                    const T e = static_cast<T>(getIndex(k, j, patch, u + step, v + step));
                    const T f = static_cast<T>(getIndex(k, j, patch, u, v + step));
                    for (T index : {f, a, e, e, a, b})
                    {
                        indices[m_indicesToRender++] = index;
                    }
                }
            }
        }
    }
}

core::u32 CTerrainSceneNode::getIndex(core::s32 column, core::s32 row, core::s32 patch, core::s32 u,
                                      core::s32 v) const
{
    const SPatch& p = m_patches[static_cast<std::size_t>(patch)];
    const auto snap = [&p](core::s32& offset, const SPatch* neighbour)
    {
        if (neighbour != nullptr && neighbour->CurrentLOD > p.CurrentLOD)
        {
            const core::s32 step = 1 << neighbour->CurrentLOD;
            offset -= offset % step;
        }
    };
    if (v == 0)
    {
        snap(u, p.Top);
    }
    else if (v == m_cellsPerPatch)
    {
        snap(u, p.Bottom);
    }
    if (u == 0)
    {
        snap(v, p.Left);
    }
    else if (u == m_cellsPerPatch)
    {
        snap(v, p.Right);
    }
    u = std::min(u, m_cellsPerPatch);
    v = std::min(v, m_cellsPerPatch);
    return static_cast<core::u32>(m_size * (row * m_cellsPerPatch + v) + column * m_cellsPerPatch +
                                  u);
}

void CTerrainSceneNode::render(void* renderData)
{
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    if (!isTrulyVisible() || driver == nullptr || manager->getActiveCamera() == nullptr ||
        m_mesh->getMeshBufferCount() == 0 || m_size == 0)
    {
        return;
    }
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    if (renderData == nullptr)
    {
        return;
    }
    const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(0);
    driver->setMaterial(material, material ? material->getTechnique() : 255,
                        material ? m_mesh->getMaterialVertexAttributeMap(0) : nullptr);
    driver->draw(m_renderBuffer->Streams, m_renderBuffer->Primitives, &m_renderBuffer->Binding,
                 m_renderBuffer.get());
}

}  // namespace ferrix::scene
