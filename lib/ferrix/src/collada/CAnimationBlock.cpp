#include "ferrix/collada/CAnimationBlock.h"

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/res/File.h"

namespace ferrix::collada
{

CAnimationBlock::CAnimationBlock(CAnimationStreamingManager& manager,
                                 const CColladaDatabase& database, const SAnimationClip* clip,
                                 int time)
    : m_manager(manager), m_database(database), m_clip(clip)
{
    m_segment = m_database.getAnimationSegment(time);
    CResFile* file = m_database.getResFile();
    const vector<SAnimationSegment>* list =
        file != nullptr ? file->getFile().get(file->getRoot()->AnimationSegments) : nullptr;
    const SAnimationSegment* first = list != nullptr ? file->getFile().array(*list) : nullptr;
    if (m_segment != nullptr && first != nullptr)
    {
        m_data = CAnimationSegmentData::acquire(*file, static_cast<core::u32>(m_segment - first),
                                                manager.m_reads);
    }
    manager.registerAnimationBlock(this);
}

void CAnimationBlock::free()
{
    m_manager.unregisterAnimationBlock(this);
    // Unlink both ways first: in a loop of two segments this block may be its next's next.
    CAnimationBlock* next = m_next != this ? m_next : nullptr;
    CAnimationBlock* previous = m_previous != this ? m_previous : nullptr;
    m_next = m_previous = nullptr;
    if (previous != nullptr && previous->m_next == this)
    {
        previous->m_next = nullptr;
    }
    if (next != nullptr)
    {
        next->m_previous = nullptr;
        if (next->m_next == this)
        {
            next->m_next = nullptr;
        }
        if (!next->isInUse())
        {
            next->free();
        }
    }
    delete this;
}

void intrusive_ptr_add_ref(CAnimationBlock* block)
{
    ++block->m_count;
}

void intrusive_ptr_release(CAnimationBlock* block)
{
    if (--block->m_count != 1)
    {
        return;
    }
    CAnimationBlock* previous = block->m_previous;
    if (previous == nullptr || previous == block || !previous->isInUse())
    {
        block->free();
        return;
    }
    // The prepared next block of a block in use stays; what it prepared itself goes.
    CAnimationBlock* next = block->m_next;
    if (next != nullptr && next != block && !next->isInUse())
    {
        next->free();
    }
}

}  // namespace ferrix::collada
