#pragma once

#include "ferrix/collada/CAnimationSegmentData.h"
#include "ferrix/collada/CColladaDatabase.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::collada
{

class CAnimationStreamingManager;

/// The key data of one clip around one time: the segment of the clip's animation library that
/// covers the time, with its data held in memory. Made and registered by the streaming manager;
/// the registry holds one count, every user pointer one more, and a block is in use from two.
/// A block in use prepares the block of the clip's following segment (its next). Main thread.
class CAnimationBlock
{
public:
    /// The block of the segment of database's library covering time, for clip (not null),
    /// registered with manager (which it may cache); its data are null when they could not be
    /// read.
    CAnimationBlock(CAnimationStreamingManager& manager, const CColladaDatabase& database,
                    const SAnimationClip* clip, int time);
    CAnimationBlock(const CAnimationBlock&) = delete;
    CAnimationBlock& operator=(const CAnimationBlock&) = delete;

    /// Unregisters, unlinks and deletes the block (and a prepared next block nobody uses).
    void free();

    const CColladaDatabase& getDatabase() const { return m_database; }
    const SAnimationClip* getClip() const { return m_clip; }
    const SAnimationSegment* getSegment() const { return m_segment; }
    /// The segment's data, or null when they could not be read.
    CAnimationSegmentData* getData() const { return m_data.get(); }
    /// The key sources of animation index in this block, or null.
    const SAnimationAccessor::SParts* getParts(core::u32 animation) const
    {
        return m_data ? m_data->getParts(animation) : nullptr;
    }
    /// True when the segment covers time (start and end included).
    bool covers(int time) const { return m_segment->Start <= time && time <= m_segment->End; }
    bool isInUse() const { return m_count >= 2; }
    core::s32 getReferenceCount() const { return m_count; }
    CAnimationBlock* getNext() const { return m_next; }
    CAnimationBlock* getPrevious() const { return m_previous; }

private:
    friend class CAnimationStreamingManager;
    friend void intrusive_ptr_add_ref(CAnimationBlock* block);
    friend void intrusive_ptr_release(CAnimationBlock* block);
    ~CAnimationBlock() = default;

    CAnimationStreamingManager& m_manager;
    core::s32 m_count = 0;
    CColladaDatabase m_database;
    const SAnimationClip* m_clip;
    const SAnimationSegment* m_segment = nullptr;
    boost::intrusive_ptr<CAnimationSegmentData> m_data;
    /// Not counted.
    CAnimationBlock* m_next = nullptr;
    CAnimationBlock* m_previous = nullptr;
};

void intrusive_ptr_add_ref(CAnimationBlock* block);
/// Drops one count; a block left to the registry alone is freed unless it is the prepared next
/// block of a block in use.
void intrusive_ptr_release(CAnimationBlock* block);

}  // namespace ferrix::collada
