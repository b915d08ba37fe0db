#include "ferrix/scene/CBatchSceneNode.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <algorithm>

// Design note: the visibility table keeps one record per batch and a separate array of segment
// pointers (one run per batch, as long as its segment count); the index cache keeps its
// per-batch headers apart from its 16-bit regions. Both are allocated by postCompile only.
// Drawing is in CBatchSceneNode_render.cpp.

namespace ferrix::scene
{

namespace
{

constexpr core::u32 ALL_BATCHES = 0xFFFFFFFFu;
constexpr core::s32 OWN_LAYER = 0x7FFFFFFF;

core::u32 bufferIndexCount(const CBatchMesh::SBatch& batch)
{
    return batch.MeshBuffer ? batch.MeshBuffer->Primitives.Count : 0u;
}

// The corner of box nearest the inside of plane passes when it is not outside.
bool insidePlane(const core::aabbox3df& box, const core::plane3df& plane)
{
    const core::vector3df corner(plane.normal.x < 0.0f ? box.maxEdge.x : box.minEdge.x,
                                 plane.normal.y < 0.0f ? box.maxEdge.y : box.minEdge.y,
                                 plane.normal.z < 0.0f ? box.maxEdge.z : box.minEdge.z);
    return plane.normal.dotProduct(corner) + plane.d <= 0.0f;
}

}  // namespace

// ---- Intersectors ----

bool SBoxIntersector::operator()(const core::aabbox3df& box) const
{
    const core::aabbox3df& f = Frustum->BoundingBox;
    return f.minEdge.x <= box.maxEdge.x && f.minEdge.y <= box.maxEdge.y &&
           f.minEdge.z <= box.maxEdge.z && box.minEdge.x <= f.maxEdge.x &&
           box.minEdge.y <= f.maxEdge.y && box.minEdge.z <= f.maxEdge.z;
}

bool SFrustumBoxIntersector::operator()(const core::aabbox3df& box) const
{
    for (const core::plane3df& plane : Frustum->Planes)
    {
        if (!insidePlane(box, plane))
        {
            return false;
        }
    }
    return true;
}

bool SFrustumBoxIntersector3::operator()(const core::aabbox3df& box) const
{
    return insidePlane(box, Frustum->Planes[SViewVolume::VF_LEFT_PLANE]) &&
           insidePlane(box, Frustum->Planes[SViewVolume::VF_RIGHT_PLANE]) &&
           insidePlane(box, Frustum->Planes[SViewVolume::VF_FAR_PLANE]);
}

// ---- Construction ----

CBatchSceneNode::CBatchSceneNode(core::s32 id) : CBatchSceneNode(id, new CBatchMesh())
{
    setAutomaticCulling(EAC_FRUSTUM_BOX);
}

CBatchSceneNode::CBatchSceneNode(core::s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh)
    : IMeshSceneNode(id), m_mesh(mesh)
{
}

CBatchSceneNode::~CBatchSceneNode() = default;

void CBatchSceneNode::setup(bool skipPostCompile, video::IVideoDriver* driver)
{
    m_solidBatchCount = m_mesh->sort(driver);
    m_currentTransparentBatch = m_solidBatchCount;
    m_mesh->updateBoundingBox();
    m_mesh->initStaticSegmentBoundingBoxes();
    m_mesh->init();
    if (!skipPostCompile)
    {
        postCompile();
    }
}

void CBatchSceneNode::postCompile()
{
    const core::u32 batchCount = m_mesh->getBatchCount();
    if (m_solidBatchCount == ALL_BATCHES)
    {
        m_solidBatchCount = batchCount;
        for (core::u32 b = 0; b < batchCount; ++b)
        {
            if (video::isTransparent(m_mesh->getBatch(b)->Material))
            {
                --m_solidBatchCount;
            }
        }
        m_currentTransparentBatch = m_solidBatchCount;
    }
    m_solidBatchCount = std::min(m_solidBatchCount, batchCount);
    m_visibility.assign(batchCount, SBatchVisibility());
    m_visibleSlots.assign(m_mesh->getSegmentCount(), nullptr);
    m_maxSolidIndexCount = 0;
    m_maxTransparentIndexCount = 0;
    core::u32 firstSlot = 0;
    for (core::u32 b = 0; b < batchCount; ++b)
    {
        const CBatchMesh::SBatch& batch = *m_mesh->getBatch(b);
        m_visibility[b].FirstSlot = firstSlot;
        firstSlot += batch.EndSegment - batch.FirstSegment;
        core::u32& largest =
            b < m_solidBatchCount ? m_maxSolidIndexCount : m_maxTransparentIndexCount;
        largest = std::max(largest, bufferIndexCount(batch));
    }
    if (m_hasVisibleIndexCache && m_solidBatchCount != 0)
    {
        buildVisibleIndexCache();
    }
}

void CBatchSceneNode::buildVisibleIndexCache()
{
    m_cacheHeaders.assign(m_solidBatchCount, SCacheHeader());
    core::u32 total = 0;
    for (core::u32 b = 0; b < m_solidBatchCount && b < m_mesh->getBatchCount(); ++b)
    {
        m_cacheHeaders[b].Capacity = bufferIndexCount(*m_mesh->getBatch(b));
        m_cacheHeaders[b].Offset = total;
        total += m_cacheHeaders[b].Capacity;
    }
    m_cacheIndices.assign(total, 0u);
    for (core::u32 b = 0; b < m_solidBatchCount && b < m_visibility.size(); ++b)
    {
        m_visibility[b].Changed |= 1u;
    }
}

void CBatchSceneNode::invalidateVisibleIndexCache(core::u32 batch)
{
    if (!m_hasVisibleIndexCache)
    {
        return;
    }
    if (batch == ALL_BATCHES)
    {
        if (m_solidBatchCount != ALL_BATCHES && m_solidBatchCount != 0)
        {
            buildVisibleIndexCache();
        }
        return;
    }
    if (batch < m_visibility.size())
    {
        m_visibility[batch].Changed |= 1u;
    }
}

void CBatchSceneNode::setHasVisibleIndexCache(bool on)
{
    if (on == m_hasVisibleIndexCache)
    {
        return;
    }
    m_hasVisibleIndexCache = on;
    if (!on)
    {
        m_cacheHeaders = Array<SCacheHeader>();
        m_cacheIndices = Array<core::u16>();
    }
    else if (m_mesh->getBatchCount() != 0)
    {
        invalidateVisibleIndexCache(ALL_BATCHES);
    }
}

// ---- Visibility ----

void CBatchSceneNode::clearVisibleSegments()
{
    for (SBatchVisibility& record : m_visibility)
    {
        record.VisibleCount = 0;
    }
}

core::u32 CBatchSceneNode::getVisibleCount(core::u32 batch) const
{
    return batch < m_visibility.size() ? m_visibility[batch].VisibleCount : 0u;
}

const CBatchMesh::SSegment* CBatchSceneNode::getVisibleSegment(core::u32 batch,
                                                               core::u32 position) const
{
    if (batch >= m_visibility.size() || position >= m_visibility[batch].VisibleCount)
    {
        return nullptr;
    }
    return m_visibleSlots[m_visibility[batch].FirstSlot + position];
}

void CBatchSceneNode::listSegment(SBatchVisibility& record, CBatchMesh::SSegment& segment)
{
    const CBatchMesh::SBatch& batch = *m_mesh->getBatch((*segment.Table)[segment.Id].Batch);
    // A run holds each segment of its batch at most once per tick.
    if (record.VisibleCount >= static_cast<core::u32>(batch.EndSegment - batch.FirstSegment))
    {
        return;
    }
    if (record.Stamp != segment.VisibleStamp)
    {
        record.Changed |= 1u;
    }
    segment.VisibleStamp = os::Timer::TickCount;
    m_visibleSlots[record.FirstSlot + record.VisibleCount++] = &segment;
}

template <class Intersector>
void CBatchSceneNode::addVisibleSegments(core::u32 batch, const Intersector& intersector)
{
    if (batch >= m_visibility.size() || batch >= m_mesh->getBatchCount())
    {
        return;
    }
    SBatchVisibility& record = m_visibility[batch];
    const CBatchMesh::SBatch& entry = *m_mesh->getBatch(batch);
    for (core::u32 slot = entry.FirstSegment; slot < entry.EndSegment; ++slot)
    {
        CBatchMesh::SSegment& segment = *m_mesh->getSlot(slot);
        if (segment.VisibleStamp == os::Timer::TickCount || !isSegmentVisible(segment))
        {
            continue;
        }
        // A segment without a box cannot be culled.
        if (segment.Box != nullptr && !intersector(*segment.Box))
        {
            continue;
        }
        listSegment(record, segment);
    }
}

template void CBatchSceneNode::addVisibleSegments(core::u32, const SUniverseIntersector&);
template void CBatchSceneNode::addVisibleSegments(core::u32, const SBoxIntersector&);
template void CBatchSceneNode::addVisibleSegments(core::u32, const SFrustumBoxIntersector&);
template void CBatchSceneNode::addVisibleSegments(core::u32, const SFrustumBoxIntersector3&);

void CBatchSceneNode::collectVisibleSegments(E_CULLING_TYPE mode, const SViewVolume* frustum)
{
    // Without a frustum the box modes list what the scene manager would: everything.
    if (frustum == nullptr)
    {
        mode = EAC_OFF;
    }
    const core::u32 batchCount = static_cast<core::u32>(m_visibility.size());
    for (core::u32 b = 0; b < batchCount; ++b)
    {
        switch (mode)
        {
            case EAC_BOX:
                addVisibleSegments(b, SBoxIntersector{frustum});
                break;
            case EAC_FRUSTUM_BOX:
                addVisibleSegments(b, SFrustumBoxIntersector{frustum});
                break;
            case EAC_FRUSTUM_BOX_3:
                addVisibleSegments(b, SFrustumBoxIntersector3{frustum});
                break;
            default:
                addVisibleSegments(b, SUniverseIntersector{});
                break;
        }
    }
}

// ---- Registration ----

bool CBatchSceneNode::onRegisterSceneNode()
{
    if (!isTrulyVisible())
    {
        return true;
    }
    preRegisterSceneNode();
    clearVisibleSegments();
    CSceneManager* sceneManager = getSceneManager();
    if (sceneManager == nullptr || m_visibility.empty() || sceneManager->isCulled(this))
    {
        return true;
    }
    E_CULLING_TYPE mode = EAC_OFF;
    const SViewVolume* frustum = nullptr;
    const bool culling = sceneManager->isCullingEnabled();
    if (culling)
    {
        mode = m_segmentCulling;
        const ICameraSceneNode* camera = sceneManager->getActiveCamera();
        frustum = camera != nullptr ? camera->getViewFrustum() : nullptr;
        sceneManager->setCullingEnabled(false);
    }
    collectVisibleSegments(mode, frustum);

    const core::u32 solidCount = std::min<core::u32>(m_solidBatchCount, m_visibility.size());
    if (m_registerSolidBatchesOnce)
    {
        bool any = false;
        for (core::u32 b = 0; b < solidCount; ++b)
        {
            SBatchVisibility& record = m_visibility[b];
            if (record.VisibleCount == 0)
            {
                continue;
            }
            record.Stamp = os::Timer::TickCount;
            if (record.VisibleCount != record.DrawnCount)
            {
                record.Changed |= 1u;
            }
            any = true;
        }
        if (any)
        {
            (void)sceneManager->registerNodeForRendering(this, nullptr, nullptr,
                                                         RENDER_PASS_AUTOMATIC, nullptr, OWN_LAYER);
        }
    }
    else
    {
        registerSolidBatches();
    }
    registerTransparentBatches();
    if (culling)
    {
        sceneManager->setCullingEnabled(true);
    }
    return true;
}

void CBatchSceneNode::registerSolidBatches()
{
    CSceneManager* sceneManager = getSceneManager();
    const core::u32 solidCount = std::min<core::u32>(m_solidBatchCount, m_visibility.size());
    for (core::u32 b = 0; b < solidCount; ++b)
    {
        if (m_visibility[b].VisibleCount != 0)
        {
            (void)sceneManager->registerNodeForRendering(
                this, m_mesh->getBatch(b)->Material, reinterpret_cast<void*>(std::size_t{b} + 1),
                RENDER_PASS_SOLID, nullptr, OWN_LAYER);
        }
    }
    for (core::u32 b = 0; b < solidCount; ++b)
    {
        SBatchVisibility& record = m_visibility[b];
        record.Stamp = os::Timer::TickCount;
        if (record.DrawnCount != record.VisibleCount)
        {
            record.Changed |= 1u;
        }
    }
}

void CBatchSceneNode::registerTransparentBatches()
{
    CSceneManager* sceneManager = getSceneManager();
    const core::u32 batchCount = static_cast<core::u32>(m_visibility.size());
    for (core::u32 b = std::min(m_solidBatchCount, batchCount); b < batchCount; ++b)
    {
        SBatchVisibility& record = m_visibility[b];
        const CBatchMesh::SBatch& batch = *m_mesh->getBatch(b);
        for (core::u32 i = 0; i < record.VisibleCount; ++i)
        {
            const CBatchMesh::SSegment& segment = *m_visibleSlots[record.FirstSlot + i];
            core::aabbox3df box;
            if (segment.Box != nullptr)
            {
                box = *segment.Box;
            }
            else if (batch.MeshBuffer && batch.MeshBuffer->Streams)
            {
                batch.MeshBuffer->Streams->computeBoundingBox(segment.VertexStart,
                                                              segment.VertexEnd, box);
            }
            const core::vector3df position = box.getCenter();
            const core::u32 within = (*segment.Table)[segment.Id].Position;
            const std::size_t data = b + std::size_t{within + 1} * TRANSPARENT_DATA_STEP;
            (void)sceneManager->registerNodeForRendering(
                this, batch.Material, reinterpret_cast<void*>(data), RENDER_PASS_TRANSPARENT,
                &position, segment.RenderingLayer);
        }
        record.Stamp = os::Timer::TickCount;
        record.VisibleCount = 0;
    }
}

// ---- Materials, box and attributes ----

const core::aabbox3df& CBatchSceneNode::getBoundingBox() const
{
    return m_mesh->getBoundingBox();
}

boost::intrusive_ptr<video::CMaterial> CBatchSceneNode::getMaterial(core::u32 index) const
{
    return m_mesh->getMaterial(index);
}

core::u32 CBatchSceneNode::getMaterialCount() const
{
    return m_mesh->getMeshBufferCount();
}

void CBatchSceneNode::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    IMeshSceneNode::serializeAttributes(out, options);
    const int culling = getAutomaticCullingNameIndex(m_segmentCulling);
    out->addEnum("SegmentAutomaticCulling", culling >= 0 ? AutomaticCullingNames[culling] : "",
                 AutomaticCullingNames, false);
    out->addBool("RegisterSolidBatchesOnce", m_registerSolidBatchesOnce);
    out->addBool("HasVisibleIndexCache", m_hasVisibleIndexCache);
    out->addInt("Max index count (solid)", static_cast<core::s32>(m_maxSolidIndexCount), true);
    out->addInt("Max index count (transparent)", static_cast<core::s32>(m_maxTransparentIndexCount),
                true);
    out->addInt("Solid batch count", static_cast<core::s32>(m_solidBatchCount), true);
}

void CBatchSceneNode::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    IMeshSceneNode::deserializeAttributes(in, options);
    m_segmentCulling = getAutomaticCullingFromNameIndex(
        in->getEnum("SegmentAutomaticCulling", AutomaticCullingNames));
    m_registerSolidBatchesOnce = in->getBool("RegisterSolidBatchesOnce");
    setHasVisibleIndexCache(in->getBool("HasVisibleIndexCache"));
}

}  // namespace ferrix::scene
