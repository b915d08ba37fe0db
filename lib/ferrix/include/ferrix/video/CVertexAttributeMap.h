#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/types.h"
#include "ferrix/video/EVertexAttribute.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{

class CVertexStreams;

/// For each attribute, the index of the stream that feeds it, 255 for none. Count 0 at
/// creation.
class CVertexAttributeMap : public IReferenceCounted
{
public:
    /// Built from streams (every entry 255 when null).
    explicit CVertexAttributeMap(const CVertexStreams* streams);

    /// Indexed by E_VERTEX_ATTRIBUTE.
    core::u8 Map[EVA_COUNT];
};

/// The attribute maps of a renderer's passes, one slot per pass of every technique, in order.
/// Meshes hold one per mesh buffer; setMaterial takes a pass's entry. Count 0 at creation.
class CMaterialVertexAttributeMap : public IReferenceCounted
{
public:
    /// An empty map with slotCount slots.
    explicit CMaterialVertexAttributeMap(core::u32 slotCount)
        : IReferenceCounted(0), m_slots(slotCount)
    {
    }

    /// Sets slot to map (held); out-of-range slots are ignored.
    void set(core::u32 slot, boost::intrusive_ptr<CVertexAttributeMap> map)
    {
        if (slot < m_slots.size())
        {
            m_slots[slot] = std::move(map);
        }
    }
    /// The map of slot, or null.
    CVertexAttributeMap* get(core::u32 slot) const
    {
        return slot < m_slots.size() ? m_slots[slot].get() : nullptr;
    }

private:
    std::vector<boost::intrusive_ptr<CVertexAttributeMap>,
                core::SAllocator<boost::intrusive_ptr<CVertexAttributeMap>>>
        m_slots;
};

}  // namespace ferrix::video
