#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{

/// An instance of a renderer with its own parameter values and current technique. Per
/// technique t it keeps a dirty bit (state changed since the driver last committed it) and a
/// hash bit (hash code stale), bit t of two masks; any value change sets both masks whole.
/// Count 0 at creation.
class CMaterial : public IReferenceCounted
{
public:
    /// A material over renderer (held) with technique and default values.
    static boost::intrusive_ptr<CMaterial> allocate(
        boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name, core::u8 technique);
    /// A copy made in process scratch memory, or null when that memory is exhausted. Destroy it
    /// with destroyHeapClone, never through its count.
    CMaterial* cloneHeap(const char* name) const;
    /// Destroys a material from cloneHeap and returns its memory; null is ignored.
    static void destroyHeapClone(CMaterial* clone);

    const boost::intrusive_ptr<CMaterialRenderer>& getRenderer() const { return m_renderer; }
    const core::stringc& getName() const { return m_name; }
    /// The current technique.
    core::u8 getTechnique() const { return m_technique; }
    void setTechnique(core::u8 technique) { m_technique = technique; }

    /// Stores texture in element index of parameter id: true when id names a sampler parameter
    /// and index is below its array size, else false and nothing changes.
    bool setParameter(core::u16 id, core::u32 index, const boost::intrusive_ptr<ITexture>& texture);
    /// Reads element index of sampler parameter id into texture (a held reference); false,
    /// texture untouched, when id or index do not fit.
    bool getParameter(core::u16 id, core::u32 index, boost::intrusive_ptr<ITexture>& texture) const;

    /// Dirty bit t per technique t.
    core::u32 getDirtyMask() const { return m_dirtyMask; }
    void clearDirty(core::u8 technique) { m_dirtyMask &= ~(1u << (technique & 31u)); }
    bool isDirty(core::u8 technique) const
    {
        return (m_dirtyMask & (1u << (technique & 31u))) != 0;
    }
    /// Stale-hash bit t per technique t.
    core::u32 getHashMask() const { return m_hashMask; }
    bool isHashStale(core::u8 technique) const
    {
        return (m_hashMask & (1u << (technique & 31u))) != 0;
    }
    /// Recomputes the parameter hash of technique; clears its stale bit.
    void updateParametersHashCode(core::u8 technique) { m_hashMask &= ~(1u << (technique & 31u)); }
    /// Marks every technique dirty and its hash stale.
    void markChanged()
    {
        m_dirtyMask = ~0u;
        m_hashMask = ~0u;
    }

private:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;
    using TextureArray = Array<boost::intrusive_ptr<ITexture>>;

    CMaterial(boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name,
              core::u8 technique);
    CMaterial(const CMaterial& other, const char* name);

    bool isSampler(core::u16 id, core::u32 index) const;

    boost::intrusive_ptr<CMaterialRenderer> m_renderer;
    core::stringc m_name;
    core::u8 m_technique;
    core::u32 m_dirtyMask = ~0u;
    core::u32 m_hashMask = ~0u;
    Array<TextureArray> m_textures;
};

}  // namespace ferrix::video
