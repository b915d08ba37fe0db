#include "ferrix/collada/CAnimationBlock.h"

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/res/File.h"

namespace ferrix::collada
{

CAnimationBlock::CAnimationBlock(CAnimationStreamingManager& manager,
                                 const CColladaDatabase& database, const SAnimationClip* clip,
                                 int time)
    : m_manager(&manager), m_database(database), m_clip(clip)
{
    m_segment = m_database.getAnimationSegment(time);
    CResFile* file = m_database.getResFile();
    const vector<SAnimationSegment>* list =
        file != nullptr ? file->getFile().get(file->getRoot()->AnimationSegments) : nullptr;
    const SAnimationSegment* first = list != nullptr ? file->getFile().array(*list) : nullptr;
    const core::u32 readsBefore = manager.m_reads;
    if (m_segment != nullptr && first != nullptr)
    {
        m_data = CAnimationSegmentData::acquire(*file, static_cast<core::u32>(m_segment - first),
                                                manager.m_reads);
    }
    manager.registerAnimationBlock(this, manager.m_reads != readsBefore);
}

CAnimationBlock::~CAnimationBlock()
{
    if (m_manager != nullptr)
    {
        m_manager->unregisterAnimationBlock(this);
    }
    // In a loop of two segments this block may be both its next's next and its previous's.
    if (m_next != nullptr && m_next != this && m_next->m_previous == this)
    {
        m_next->m_previous = nullptr;
    }
    if (m_previous != nullptr && m_previous != this && m_previous->m_next == this)
    {
        m_previous->m_next = nullptr;
    }
}

}  // namespace ferrix::collada
