#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CVertexAttributeMap.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Drawable geometry: an ordered list of mesh buffers, each with its material and vertex
/// attribute map, and one bounding box. Count 0 at construction. Main thread only.
class IMesh : public IReferenceCounted
{
public:
    IMesh() : IReferenceCounted(0) {}

    /// A copy sharing the buffers, materials and maps.
    virtual boost::intrusive_ptr<IMesh> clone() const = 0;
    virtual core::u32 getMeshBufferCount() const = 0;
    /// Null when index is out of range (for the three getters alike).
    virtual boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(core::u32 index) const = 0;
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const = 0;
    virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const = 0;
    /// Replaces material and map of entry index (null clears); nothing when out of range.
    virtual void setMaterial(
        core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) = 0;
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3df& box) = 0;
    /// The mesh's user properties; null for every mesh of the engine.
    virtual const void* getUserProperty() const { return nullptr; }
};

}  // namespace ferrix::scene
