#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/collada/CAnimationSegmentData.h"
#include "ferrix/collada/CColladaDatabase.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::collada
{

class CAnimationStreamingManager;

/// The key data of one clip around one time: the segment of the clip's animation library that
/// covers the time, with its data held in memory. Made by the streaming manager, which lists it
/// without holding it; it lives while an animator holds it, as the block it plays or as the
/// block prepared after that one (see SAnimationBlockHold). Main thread.
class CAnimationBlock : public IReferenceCounted
{
public:
    /// The block of the segment of database's library covering time, for clip (not null),
    /// listed by manager (which may cache its data); its data are null when they could not be
    /// read. Count 1 at construction.
    CAnimationBlock(CAnimationStreamingManager& manager, const CColladaDatabase& database,
                    const SAnimationClip* clip, int time);
    /// Leaves the manager's list (when the manager still lives) and unlinks its neighbours.
    ~CAnimationBlock() override;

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
    /// The block prepared for the clip's following segment (itself for a clip of one segment),
    /// or null; non-owning.
    CAnimationBlock* getNext() const { return m_next; }
    /// The block this one was prepared for, or null; non-owning.
    CAnimationBlock* getPrevious() const { return m_previous; }

private:
    friend class CAnimationStreamingManager;

    /// Null once the manager is gone.
    CAnimationStreamingManager* m_manager;
    CColladaDatabase m_database;
    const SAnimationClip* m_clip;
    const SAnimationSegment* m_segment = nullptr;
    boost::intrusive_ptr<CAnimationSegmentData> m_data;
    CAnimationBlock* m_next = nullptr;
    CAnimationBlock* m_previous = nullptr;
};

}  // namespace ferrix::collada
