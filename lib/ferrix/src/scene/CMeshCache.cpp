// Mesh cache: entries kept sorted by lower-cased name (heap sort after every change, binary
// search on lookup); lookups by mesh object walk the entries. Generated meshes are wrapped in
// a one-frame animated mesh and cached under their name.
#include "ferrix/scene/CMeshCache.h"

#include "ferrix/core/heapsort.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CVertexAttributeMap.h"

#include <algorithm>

namespace ferrix::scene
{

namespace
{

core::stringc toLowerAscii(const char* name)
{
    core::stringc lower(name != nullptr ? name : "");
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Names compare as signed bytes; the shorter of a prefix pair comes first.
bool nameLess(const core::stringc& a, const core::stringc& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const auto ca = static_cast<signed char>(a[i]);
        const auto cb = static_cast<signed char>(b[i]);
        if (ca != cb)
        {
            return ca < cb;
        }
    }
    return a.size() < b.size();
}

}  // namespace

// ---- Entries ----

bool CMeshCache::MeshEntry::operator<(const MeshEntry& other) const
{
    return nameLess(Name, other.Name);
}

CMeshCache::CMeshCache(video::IVideoDriver* driver) : m_driver(driver) {}

CMeshCache::~CMeshCache() = default;

void CMeshCache::sortEntries()
{
    core::heapsort(m_entries.data(), static_cast<core::s32>(m_entries.size()));
}

void CMeshCache::addMesh(const char* name, const boost::intrusive_ptr<IAnimatedMesh>& mesh)
{
    m_entries.push_back(MeshEntry{toLowerAscii(name), mesh});
    sortEntries();
}

void CMeshCache::removeMesh(const boost::intrusive_ptr<const IAnimatedMesh>& mesh)
{
    if (!mesh)
    {
        return;
    }
    const core::s32 index = getMeshIndex(mesh.get());
    if (index >= 0)
    {
        m_entries.erase(m_entries.begin() + index);
    }
}

void CMeshCache::removeMesh(const boost::intrusive_ptr<const IMesh>& mesh)
{
    if (!mesh)
    {
        return;
    }
    const core::s32 index = findEntryOfFrameZero(mesh.get());
    if (index >= 0)
    {
        m_entries.erase(m_entries.begin() + index);
    }
}

core::u32 CMeshCache::getMeshCount() const
{
    return static_cast<core::u32>(m_entries.size());
}

core::s32 CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].Mesh.get() == mesh)
        {
            return static_cast<core::s32>(i);
        }
    }
    return -1;
}

core::s32 CMeshCache::findEntryOfFrameZero(const IMesh* mesh) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].Mesh && m_entries[i].Mesh->getMesh(0, 255, -1, -1).get() == mesh)
        {
            return static_cast<core::s32>(i);
        }
    }
    return -1;
}

core::s32 CMeshCache::getMeshIndex(const IMesh* mesh) const
{
    return findEntryOfFrameZero(mesh);
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::getMeshByIndex(core::u32 index)
{
    return index < m_entries.size() ? m_entries[index].Mesh : nullptr;
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::getMeshByFilename(const char* name)
{
    const MeshEntry key{toLowerAscii(name), nullptr};
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key);
    if (it == m_entries.end() || key < *it || *it < key)
    {
        return nullptr;
    }
    return it->Mesh;
}

const char* CMeshCache::getMeshFilename(core::u32 index) const
{
    return index < m_entries.size() ? m_entries[index].Name.c_str() : nullptr;
}

const char* CMeshCache::getMeshFilename(const IAnimatedMesh* mesh) const
{
    const core::s32 index = getMeshIndex(mesh);
    return index >= 0 ? m_entries[static_cast<std::size_t>(index)].Name.c_str() : nullptr;
}

const char* CMeshCache::getMeshFilename(const IMesh* mesh) const
{
    const core::s32 index = findEntryOfFrameZero(mesh);
    return index >= 0 ? m_entries[static_cast<std::size_t>(index)].Name.c_str() : nullptr;
}

bool CMeshCache::setMeshFilename(core::u32 index, const char* name)
{
    if (index >= m_entries.size())
    {
        return false;
    }
    m_entries[index].Name = name != nullptr ? name : "";
    if (m_entries.size() >= 2)
    {
        sortEntries();
    }
    return true;
}

bool CMeshCache::setMeshFilename(const IAnimatedMesh* mesh, const char* name)
{
    const core::s32 index = getMeshIndex(mesh);
    return index >= 0 && setMeshFilename(static_cast<core::u32>(index), name);
}

bool CMeshCache::setMeshFilename(const IMesh* mesh, const char* name)
{
    const core::s32 index = findEntryOfFrameZero(mesh);
    return index >= 0 && setMeshFilename(static_cast<core::u32>(index), name);
}

bool CMeshCache::isMeshLoaded(const char* name)
{
    return getMeshByFilename(name) != nullptr;
}

void CMeshCache::clear()
{
    m_entries.clear();
}

void CMeshCache::clearUnusedMeshes()
{
    // An entry without a mesh holds nothing anybody uses, so it goes as well.
    for (std::size_t i = 0; i < m_entries.size();)
    {
        const IAnimatedMesh* mesh = m_entries[i].Mesh.get();
        if (mesh == nullptr || mesh->getReferenceCount() == 1)
        {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
}

// ---- Generated meshes ----

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::cacheGenerated(
    const char* name, const boost::intrusive_ptr<IMesh>& mesh)
{
    if (!mesh)
    {
        return nullptr;
    }
    boost::intrusive_ptr<IAnimatedMesh> animated(new (memory::EMH_DEFAULT) SAnimatedMesh());
    static_cast<SAnimatedMesh*>(animated.get())->addMesh(mesh);
    addMesh(name, animated);
    return animated;
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addHillPlaneMesh(
    core::u32 mask, const char* name, const core::dimension2d<core::f32>& tileSize,
    const core::dimension2d<core::u32>& tileCount,
    const boost::intrusive_ptr<video::CMaterial>& material,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map, core::f32 hillHeight,
    const core::dimension2d<core::f32>& countHills,
    const core::dimension2d<core::f32>& textureRepeatCount)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (isMeshLoaded(name))
    {
        return getMeshByFilename(name);
    }
    return cacheGenerated(
        name, createHillPlaneMesh(mask, m_driver, tileSize, tileCount, material, map, hillHeight,
                                  countHills, textureRepeatCount));
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addTerrainMesh(
    const char* name, video::CImage* texture, video::CImage* heightmap,
    const core::dimension2d<core::f32>& stretchSize, core::f32 maxHeight,
    const core::dimension2d<core::s32>& defaultVertexBlockSize)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (isMeshLoaded(name))
    {
        return getMeshByFilename(name);
    }
    return cacheGenerated(name, createTerrainMesh(texture, heightmap, stretchSize, maxHeight,
                                                  m_driver, defaultVertexBlockSize, false));
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addArrowMesh(
    core::u32 mask, const char* name, video::SColor colorCylinder, video::SColor colorCone,
    core::u32 tesselationCylinder, core::u32 tesselationCone, core::f32 height,
    core::f32 cylinderHeight, core::f32 widthCylinder, core::f32 widthCone)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (isMeshLoaded(name))
    {
        return getMeshByFilename(name);
    }
    return cacheGenerated(
        name, createArrowMesh(mask, m_driver, tesselationCylinder, tesselationCone, height,
                              cylinderHeight, widthCylinder, widthCone, colorCylinder, colorCone));
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addSphereMesh(core::u32 mask, const char* name,
                                                              core::f32 radius, core::u32 segmentsX,
                                                              core::u32 segmentsY)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (isMeshLoaded(name))
    {
        return getMeshByFilename(name);
    }
    return cacheGenerated(name, createSphereMesh(mask, m_driver, radius, segmentsX, segmentsY));
}

}  // namespace ferrix::scene
