#include "ferrix/collada/CAnimationStreamingManager.h"

#include "ferrix/collada/CResFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"

#include <algorithm>
#include <tuple>

// Blocks are registered in one array sorted by (has a file, clip address, segment start), so
// that every animator playing a clip finds the block of its time by bisection and shares it.
// Streamed segment data outlive their blocks in a cache, oldest first, bounded in bytes;
// eviction skips data a block still uses.

namespace ferrix::collada
{

CAnimationStreamingManager* CAnimationStreamingManager::Instance = nullptr;

namespace
{

/// The registry order of a block's or a key's (has a file, clip) pair.
std::tuple<bool, const SAnimationClip*> order(const CColladaDatabase& database,
                                              const SAnimationClip* clip)
{
    return {database.getResFile() != nullptr, clip};
}

}  // namespace

CAnimationStreamingManager::CAnimationStreamingManager()
{
    Instance = this;
}

CAnimationStreamingManager::~CAnimationStreamingManager()
{
    m_cache.clear();
    m_used = 0;
    // Blocks only the registry holds go; a block still held elsewhere is a holder's leak.
    while (!m_registry.empty())
    {
        CAnimationBlock* block = m_registry.back();
        if (block->isInUse())
        {
            os::Printer::log("AnimationStreamingManager : a block is still in use at exit",
                             ELL_WARNING);
            m_registry.pop_back();
            continue;
        }
        block->free();
    }
    if (Instance == this)
    {
        Instance = nullptr;
    }
}

// ---- Blocks ----

CAnimationBlock* CAnimationStreamingManager::getAnimationBlock(const SAnimationBlockSearchKey& key)
{
    const SCollada* root = key.Database.getRoot();
    if (root == nullptr || root->Animations.Count == 0 || key.Clip == nullptr)
    {
        return nullptr;
    }
    const auto wanted = order(key.Database, key.Clip);
    const auto found = std::lower_bound(
        m_registry.begin(), m_registry.end(), key.Time,
        [&](const CAnimationBlock* block, core::s32 time)
        {
            const auto mine = order(block->getDatabase(), block->getClip());
            return mine < wanted || (mine == wanted && block->getSegment()->End < time);
        });
    if (found != m_registry.end() && order((*found)->getDatabase(), (*found)->getClip()) == wanted)
    {
        CAnimationBlock* block = *found;
        const bool outsideClip = key.Time < key.Clip->Start || key.Time > key.Clip->End;
        if (block->covers(key.Time) || outsideClip)
        {
            return block;
        }
    }
    if (key.Database.getAnimationSegment(key.Time) == nullptr)
    {
        return nullptr;
    }
    return new (memory::EMH_DEFAULT) CAnimationBlock(*this, key.Database, key.Clip, key.Time);
}

void CAnimationStreamingManager::getAnimationBlock(const SAnimationBlockSearchKey& key,
                                                   boost::intrusive_ptr<CAnimationBlock>& block)
{
    CAnimationBlock* found = nullptr;
    if (block && order(block->getDatabase(), block->getClip()) == order(key.Database, key.Clip))
    {
        CAnimationBlock* walked = block.get();
        while (walked != nullptr && !walked->covers(key.Time))
        {
            walked =
                key.Time < walked->getSegment()->Start ? walked->getPrevious() : walked->getNext();
            if (walked == block.get())
            {
                walked = nullptr;
            }
        }
        found = walked;
    }
    if (found == nullptr)
    {
        found = getAnimationBlock(key);
        if (found == nullptr)
        {
            return;
        }
    }
    intrusive_ptr_add_ref(found);
    if (found->getReferenceCount() == 2 && found->getNext() == nullptr)
    {
        prepareNext(*found);
    }
    boost::intrusive_ptr<CAnimationBlock> held(found, false);
    block.swap(held);
}

void CAnimationStreamingManager::prepareNext(CAnimationBlock& block)
{
    const SAnimationClip& clip = *block.getClip();
    const SAnimationSegment& segment = *block.getSegment();
    core::s32 next = clip.Start;
    if (clip.End > segment.End)
    {
        next = segment.End + 1;
    }
    else if (segment.Start <= clip.Start)
    {
        block.m_next = &block;
        return;
    }
    next = std::clamp(next, clip.Start, clip.End);
    CAnimationBlock* prepared = getAnimationBlock({block.getDatabase(), &clip, next});
    if (prepared == &block)
    {
        block.m_next = &block;
        return;
    }
    block.m_next = prepared;
    if (prepared != nullptr)
    {
        prepared->m_previous = &block;
    }
}

void CAnimationStreamingManager::registerAnimationBlock(CAnimationBlock* block)
{
    const auto key = std::make_tuple(block->getDatabase().getResFile() != nullptr, block->getClip(),
                                     block->getSegment()->Start);
    const auto at =
        std::lower_bound(m_registry.begin(), m_registry.end(), key,
                         [](const CAnimationBlock* b, const decltype(key)& k)
                         {
                             return std::make_tuple(b->getDatabase().getResFile() != nullptr,
                                                    b->getClip(), b->getSegment()->Start) < k;
                         });
    m_registry.insert(at, block);
    intrusive_ptr_add_ref(block);
    CAnimationSegmentData* data = block->getData();
    if (data != nullptr && data->isStreamed() && data->getReferenceCount() == 1)
    {
        cache(block);
    }
}

void CAnimationStreamingManager::unregisterAnimationBlock(CAnimationBlock* block)
{
    const auto at = std::find(m_registry.begin(), m_registry.end(), block);
    if (at != m_registry.end())
    {
        m_registry.erase(at);
        --block->m_count;
    }
}

// ---- Cache ----

void CAnimationStreamingManager::cache(CAnimationBlock* block)
{
    if (m_maximum <= 0)
    {
        return;
    }
    evict();
    const core::s32 size = static_cast<core::s32>(block->getData()->getSize());
    m_used += size;
    evict();
    m_cache.push_back({size, block->getData(), block->getDatabase().getResFile()});
}

void CAnimationStreamingManager::evict()
{
    auto entry = m_cache.begin();
    while (m_used > m_maximum)
    {
        if (entry == m_cache.end())
        {
            os::Printer::log("AnimationStreamingManager : Memory usage exceed maximum cache size",
                             ELL_WARNING);
            return;
        }
        if (entry->Data->getReferenceCount() == 1)
        {
            m_used -= entry->Size;
            entry = m_cache.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

void CAnimationStreamingManager::checkMemoryUsage()
{
    evict();
}

void CAnimationStreamingManager::release(const CColladaDatabase* database)
{
    if (database != nullptr)
    {
        releaseFile(database->getResFile());
    }
}

void CAnimationStreamingManager::releaseFile(const CResFile* file)
{
    std::erase_if(m_cache,
                  [&](const SegmentCacheEntry& entry)
                  {
                      if (entry.FileKey != file)
                      {
                          return false;
                      }
                      m_used -= entry.Size;
                      return true;
                  });
}

}  // namespace ferrix::collada
