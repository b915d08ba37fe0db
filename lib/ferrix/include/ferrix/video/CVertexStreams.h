#pragma once

#include "ferrix/ISharedMemoryBlockHeader.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/video/SVertexStream.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

/// The vertex streams of a draw: one stream per attribute of a fixed mask, in ascending
/// attribute order (position first), plus a dequantisation table (scale, offset) for position
/// and each texture-coordinate set. One memory block, shared through intrusive pointers; the
/// mask, counts and attributes never change after allocation. Rendering thread only.
class CVertexStreams : public ISharedMemoryBlockHeader<CVertexStreams>
{
public:
    /// Flag bits.
    enum E_FLAG : core::u16
    {
        /// All streams with data live in one interleaved buffer.
        EF_HOMOGENEOUS = 0x1,
        /// Every stream buffer keeps a local copy.
        EF_LOCAL_COPIES = 0x2,
        /// Bit EF_QUANTIZED_BASE << a: values of attribute a (position or a texture-coordinate
        /// set below the texture-coordinate count) are stored quantised.
        EF_QUANTIZED_BASE = 0x4
    };

    /// A set for mask with streamCount streams: copies of streams when given (buffers shared),
    /// else empty streams for the mask's attributes; dequantization holds 2 × (texCoordCount
    /// + 1) vectors (scale, offset per entry) or is null for a zeroed table.
    static boost::intrusive_ptr<CVertexStreams> allocate(
        core::u32 vertexCount, core::u32 mask, core::u8 texCoordCount, core::u8 streamCount,
        const SVertexStream* streams = nullptr, const core::vector3df* dequantization = nullptr);
    /// An empty set for mask plus position; one texture-coordinate entry per texture bit.
    static boost::intrusive_ptr<CVertexStreams> allocate(core::u32 mask);
    /// An empty set for mask (bits 0 to 29) plus position and texture sets 0 to
    /// texCoordCount − 1.
    static boost::intrusive_ptr<CVertexStreams> allocate(core::u8 texCoordCount, core::u32 mask);
    /// A new set with the same mask, counts, streams (buffers shared), table and flags.
    boost::intrusive_ptr<CVertexStreams> clone() const;

    ~CVertexStreams();

    /// First stream and one past the last.
    SVertexStream* begin() { return streams(); }
    SVertexStream* end() { return m_streamsEnd; }
    const SVertexStream* begin() const { return streams(); }
    const SVertexStream* end() const { return m_streamsEnd; }

    /// The stream of attribute within [from, to), else end().
    SVertexStream* getStream(core::u32 attribute, SVertexStream* from, SVertexStream* to);
    const SVertexStream* getStream(core::u32 attribute, const SVertexStream* from,
                                   const SVertexStream* to) const;
    /// The stream of attribute, else end().
    SVertexStream* getStream(core::u32 attribute) { return getStream(attribute, begin(), end()); }
    const SVertexStream* getStream(core::u32 attribute) const
    {
        return getStream(attribute, begin(), end());
    }

    /// The attributes whose stream has a buffer.
    core::u32 getActiveAttributeMask() const;

    /// Lays the streams of mask out interleaved in buffer with their default types; the others
    /// are emptied. Returns the vertex size in bytes; the caller sizes the buffer.
    core::u16 setupStreams(const boost::intrusive_ptr<IBuffer>& buffer, core::u32 mask);
    /// Stream i takes data[i] (one entry per stream) when its attribute is in mask, else it is
    /// emptied. Returns the mask of streams set.
    core::u32 setupStreams(const SVertexStreamData* data, core::u32 mask, bool forceHeterogeneous);
    /// Assigns one stream (a stream of this set, or its position in the array).
    void setStream(SVertexStream* stream, const SVertexStreamData& data, bool forceHeterogeneous);
    void setStream(core::u32 position, const SVertexStreamData& data, bool forceHeterogeneous)
    {
        setStream(begin() + position, data, forceHeterogeneous);
    }
    /// Points the streams of this ∩ source ∩ mask at source's, offsets moved by offset bytes.
    /// Returns the attributes set; 0, touching nothing, when none.
    core::u32 setStreams(const CVertexStreams& source, core::u32 mask, core::s32 offset,
                         bool forceHeterogeneous);
    /// Copies source vertices first to last − 1 to vertices destinationFirst on, for the
    /// attributes of this ∩ source ∩ mask whose streams both have buffers and agree in type and
    /// components. Returns the attributes copied.
    core::u32 copyStreams(const CVertexStreams& source, core::u32 first, core::u32 last,
                          core::s32 destinationFirst, core::u32 mask);
    /// Adds offset bytes to every stream's offset.
    void addOffset(core::s32 offset);
    /// Fills box with the positions of vertices first to last − 1, dequantised.
    void computeBoundingBox(core::u32 first, core::u32 last, core::aabbox3df& box) const;

    /// Recomputes EF_HOMOGENEOUS (cleared when forced).
    void updateHomogeneityInternal(bool forceHeterogeneous);
    /// Recomputes EF_HOMOGENEOUS and EF_LOCAL_COPIES.
    void updateStates(bool forceHeterogeneous);

    core::u32 getAttributeMask() const { return m_attributeMask; }
    core::u32 getVertexCount() const { return m_vertexCount; }
    void setVertexCount(core::u32 count) { m_vertexCount = count; }
    core::u8 getTexCoordCount() const { return m_texCoordCount; }
    core::u8 getStreamCount() const { return m_streamCount; }
    /// E_FLAG bits.
    core::u16 getFlags() const { return m_flags; }
    void setFlags(core::u16 flags) { m_flags = flags; }
    bool isHomogeneous() const { return (m_flags & EF_HOMOGENEOUS) != 0; }
    /// Scale and offset of dequantisation entry index (0 position, k + 1 texture set k);
    /// index must not exceed the texture-coordinate count.
    core::vector3df& getDequantizationScale(core::u32 index)
    {
        return dequantizationTable()[2 * index];
    }
    core::vector3df& getDequantizationOffset(core::u32 index)
    {
        return dequantizationTable()[2 * index + 1];
    }
    const core::vector3df& getDequantizationScale(core::u32 index) const
    {
        return const_cast<CVertexStreams*>(this)->getDequantizationScale(index);
    }
    const core::vector3df& getDequantizationOffset(core::u32 index) const
    {
        return const_cast<CVertexStreams*>(this)->getDequantizationOffset(index);
    }

private:
    CVertexStreams(core::u32 vertexCount, core::u32 mask, core::u8 texCoordCount,
                   core::u8 streamCount);

    SVertexStream* streams() { return reinterpret_cast<SVertexStream*>(this + 1); }
    const SVertexStream* streams() const
    {
        return reinterpret_cast<const SVertexStream*>(this + 1);
    }
    core::vector3df* dequantizationTable()
    {
        return reinterpret_cast<core::vector3df*>(m_streamsEnd);
    }

    core::u32 m_attributeMask;
    core::u32 m_vertexCount;
    core::u8 m_texCoordCount;
    core::u8 m_streamCount;
    core::u16 m_flags = EF_HOMOGENEOUS | EF_LOCAL_COPIES;
    SVertexStream* m_streamsEnd;
};

}  // namespace ferrix::video
