#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/res/File.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::video
{
class CMaterialVertexAttributeMap;
class ITexture;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CAnimationSegmentData;
struct SCollada;
struct SController;
struct SEffect;
struct SInstanceMaterial;
struct SGeometry;
struct SMeshView;

namespace animation_track
{
class ITrack;
}  // namespace animation_track

/// One loaded scene file: its relocated image and the runtime objects made for its records,
/// which live beside the image, never inside it. Count 1 at creation (the cache's reference).
class CResFile : public IReferenceCounted
{
public:
    /// Loads file (not held) as the file called name; isLoaded tells whether it worked.
    CResFile(const char* name, io::IReadFile* file);
    /// Drops the streaming cache's entries of this file's segments first.
    ~CResFile() override;

    /// The name the file is cached and unloaded under.
    const char* getName() const { return m_name.c_str(); }
    /// The loaded image.
    const res::File& getFile() const { return m_file; }
    /// True when the image was loaded and relocated and holds a root record.
    bool isLoaded() const { return m_root != nullptr; }
    /// The root record, or null when not loaded.
    const SCollada* getRoot() const { return m_root; }

    /// The shared track of animation index (see CColladaDatabase::getAnimationTrackEx), or
    /// null; not owned.
    const animation_track::ITrack* getAnimationTrack(core::u32 index) const;
    /// Stores the tracks of the animation library, one per animation in file order.
    void setAnimationTracks(std::vector<const animation_track::ITrack*> tracks);
    /// The living data of animation segment index, or null; not owned (the data hold the file
    /// and clear their entry when they go).
    CAnimationSegmentData* getSegmentData(core::u32 index) const
    {
        return index < m_segmentData.size() ? m_segmentData[index] : nullptr;
    }
    void setSegmentData(core::u32 index, CAnimationSegmentData* data)
    {
        if (index >= m_segmentData.size())
        {
            m_segmentData.resize(index + 1, nullptr);
        }
        m_segmentData[index] = data;
    }
    /// The texture post-processing found for image index, or null.
    boost::intrusive_ptr<video::ITexture> getImageTexture(core::u32 index) const;
    /// Stores texture (null clears) for image index.
    void setImageTexture(core::u32 index, boost::intrusive_ptr<video::ITexture> texture);
    /// The effect record of material index, resolved at post-processing (possibly a record of
    /// another file, which this file then holds); null when it has none.
    const SEffect* getMaterialEffect(core::u32 index) const;
    /// The database the effect of material index belongs to: this file or the other file.
    CResFile* getMaterialEffectFile(core::u32 index) const;
    /// Stores the effect of material index and holds the file it belongs to (null: this file).
    void setMaterialEffect(core::u32 index, const SEffect* effect,
                           boost::intrusive_ptr<CResFile> file);
    /// The attribute map cached for an instance material record of this file, or null.
    video::CMaterialVertexAttributeMap* getAttributeMap(const SInstanceMaterial* instance) const;
    /// Caches map (held until the file goes) for instance.
    void setAttributeMap(const SInstanceMaterial* instance,
                         boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map);
    /// The checked mesh view of geometry, a record of this file, read on first request and kept
    /// with the file; null (logged once per request) when the record cannot be drawn.
    SMeshView* getMeshView(const SGeometry& geometry);

    /// The target geometries of morph controller (a record of this file) resolved at
    /// post-processing, in target order, a target index outside the geometry library giving
    /// null; null when the controller has none resolved.
    const std::vector<const SGeometry*>* getMorphTargets(const SController* controller) const;
    void setMorphTargets(const SController* controller, std::vector<const SGeometry*> targets);

    /// True once post-processing ran.
    bool isPostProcessed() const { return m_postProcessed; }
    void setPostProcessed() { m_postProcessed = true; }

private:
    std::string m_name;
    res::File m_file;
    const SCollada* m_root = nullptr;
    bool m_postProcessed = false;
    std::vector<const animation_track::ITrack*> m_animationTracks;
    std::vector<CAnimationSegmentData*> m_segmentData;
    std::vector<boost::intrusive_ptr<video::ITexture>> m_imageTextures;
    struct SMaterialEffect
    {
        const SEffect* Effect = nullptr;
        boost::intrusive_ptr<CResFile> File;
    };
    std::vector<SMaterialEffect> m_materialEffects;
    std::map<const SInstanceMaterial*, boost::intrusive_ptr<video::CMaterialVertexAttributeMap>>
        m_attributeMaps;
    std::map<const SController*, std::vector<const SGeometry*>> m_morphTargets;
    /// Per geometry of the library, its mesh view once read.
    std::vector<std::unique_ptr<SMeshView>> m_meshViews;
};

}  // namespace ferrix::collada
