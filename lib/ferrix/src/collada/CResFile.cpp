#include "ferrix/collada/CResFile.h"

#include "collada/SMeshView.h"
#include "ferrix/IDevice.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CResFileReader.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/CVertexAttributeMap.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::collada
{

CResFile::CResFile(const char* name, io::IReadFile* file)
    : IReferenceCounted(1), m_name(name), m_file(name)
{
    if (file == nullptr)
    {
        return;
    }
    CResFileReader reader(file);
    if (m_file.Init(&reader) != 0)
    {
        return;
    }
    m_root = m_file.get(res::pointer<SCollada>{m_file.getRootWord().Word});
    if (m_root == nullptr)
    {
        os::Printer::log("scene file refused: no root record", name, ELL_ERROR);
        m_file.clear();
    }
}

CResFile::~CResFile()
{
    if (CAnimationStreamingManager* streaming = CAnimationStreamingManager::ofLoadedFiles())
    {
        streaming->releaseFile(this);
    }
    const CResFileManager* manager = CResFileManager::Inst;
    IDevice* device =
        manager != nullptr && manager->AutoUnload != 0 ? manager->getDevice() : nullptr;
    video::IVideoDriver* driver = device != nullptr ? device->getVideoDriver() : nullptr;
    video::CTextureManager* textures = driver != nullptr ? driver->getTextureManager() : nullptr;
    for (boost::intrusive_ptr<video::ITexture>& texture : m_imageTextures)
    {
        // Drops this file's reference; the texture manager lets go only when it holds the last.
        if (textures != nullptr && texture)
        {
            (void)textures->removeTexture(texture);
        }
        texture.reset();
    }
}

const animation_track::ITrack* CResFile::getAnimationTrack(core::u32 index) const
{
    return index < m_animationTracks.size() ? m_animationTracks[index] : nullptr;
}

void CResFile::setAnimationTracks(std::vector<const animation_track::ITrack*> tracks)
{
    m_animationTracks = std::move(tracks);
}

boost::intrusive_ptr<video::ITexture> CResFile::getImageTexture(core::u32 index) const
{
    return index < m_imageTextures.size() ? m_imageTextures[index] : nullptr;
}

void CResFile::setImageTexture(core::u32 index, boost::intrusive_ptr<video::ITexture> texture)
{
    if (index >= m_imageTextures.size())
    {
        m_imageTextures.resize(index + 1);
    }
    m_imageTextures[index] = std::move(texture);
}

const SEffect* CResFile::getMaterialEffect(core::u32 index) const
{
    return index < m_materialEffects.size() ? m_materialEffects[index].Effect : nullptr;
}

CResFile* CResFile::getMaterialEffectFile(core::u32 index) const
{
    if (index >= m_materialEffects.size() || m_materialEffects[index].Effect == nullptr)
    {
        return nullptr;
    }
    CResFile* other = m_materialEffects[index].File.get();
    return other != nullptr ? other : const_cast<CResFile*>(this);
}

void CResFile::setMaterialEffect(core::u32 index, const SEffect* effect,
                                 boost::intrusive_ptr<CResFile> file)
{
    if (index >= m_materialEffects.size())
    {
        m_materialEffects.resize(index + 1);
    }
    m_materialEffects[index] = {effect, std::move(file)};
}

video::CMaterialVertexAttributeMap* CResFile::getAttributeMap(
    const SInstanceMaterial* instance) const
{
    const auto found = m_attributeMaps.find(instance);
    return found != m_attributeMaps.end() ? found->second.get() : nullptr;
}

void CResFile::setAttributeMap(const SInstanceMaterial* instance,
                               boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map)
{
    m_attributeMaps[instance] = std::move(map);
}

const std::vector<const SGeometry*>* CResFile::getMorphTargets(const SController* controller) const
{
    const auto found = m_morphTargets.find(controller);
    return found != m_morphTargets.end() ? &found->second : nullptr;
}

void CResFile::setMorphTargets(const SController* controller, std::vector<const SGeometry*> targets)
{
    m_morphTargets[controller] = std::move(targets);
}

SMeshView* CResFile::getMeshView(const SGeometry& geometry)
{
    const SGeometry* first = m_root != nullptr ? m_file.array(m_root->Geometries) : nullptr;
    if (first == nullptr || &geometry < first || &geometry >= first + m_root->Geometries.Count)
    {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(&geometry - first);
    if (m_meshViews.size() <= index)
    {
        m_meshViews.resize(m_root->Geometries.Count);
    }
    if (!m_meshViews[index])
    {
        auto view = std::make_unique<SMeshView>();
        if (!readMeshRecord(m_file, geometry, m_root->OnDemand != 0, *view))
        {
            return nullptr;
        }
        m_meshViews[index] = std::move(view);
    }
    return m_meshViews[index].get();
}

}  // namespace ferrix::collada
