#include "ferrix/collada/CAnimationStreamingManager.h"

#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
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

namespace
{

/// The registry order of a block's or a key's (has a file, clip) pair.
std::tuple<bool, const SAnimationClip*> order(const CColladaDatabase& database,
                                              const SAnimationClip* clip)
{
    return {database.getResFile() != nullptr, clip};
}

}  // namespace

CAnimationStreamingManager* CAnimationStreamingManager::ofLoadedFiles()
{
    const CResFileManager* files = CResFileManager::Inst;
    return files != nullptr ? files->getAnimationStreamingManager() : nullptr;
}

CAnimationStreamingManager::~CAnimationStreamingManager()
{
    m_cache.clear();
    m_used = 0;
    // Blocks still held elsewhere keep their data and links; they only stop reporting here.
    for (CAnimationBlock* block : m_registry)
    {
        block->m_manager = nullptr;
    }
    m_registry.clear();
}

// ---- Blocks ----

boost::intrusive_ptr<CAnimationBlock> CAnimationStreamingManager::getAnimationBlock(
    const SAnimationBlockSearchKey& key)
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
    return adopt(new (memory::EMH_DEFAULT)
                     CAnimationBlock(*this, key.Database, key.Clip, key.Time));
}

void CAnimationStreamingManager::getAnimationBlock(const SAnimationBlockSearchKey& key,
                                                   SAnimationBlockHold& hold)
{
    boost::intrusive_ptr<CAnimationBlock> found;
    CAnimationBlock* held = hold.Current.get();
    if (held != nullptr &&
        order(held->getDatabase(), held->getClip()) == order(key.Database, key.Clip))
    {
        CAnimationBlock* walked = held;
        while (walked != nullptr && !walked->covers(key.Time))
        {
            walked =
                key.Time < walked->getSegment()->Start ? walked->getPrevious() : walked->getNext();
            if (walked == held)
            {
                walked = nullptr;
            }
        }
        found = walked;
    }
    if (!found)
    {
        found = getAnimationBlock(key);
        if (!found)
        {
            return;
        }
    }
    boost::intrusive_ptr<CAnimationBlock> next =
        found->m_next != nullptr ? boost::intrusive_ptr<CAnimationBlock>(found->m_next)
                                 : prepareNext(*found);
    // The new pair is taken before the old one goes: an old block may be the new next.
    if (next == found)
    {
        next.reset();
    }
    hold.Next = std::move(next);
    hold.Current = std::move(found);
}

boost::intrusive_ptr<CAnimationBlock> CAnimationStreamingManager::prepareNext(
    CAnimationBlock& block)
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
        return &block;
    }
    next = std::clamp(next, clip.Start, clip.End);
    boost::intrusive_ptr<CAnimationBlock> prepared =
        getAnimationBlock({block.getDatabase(), &clip, next});
    block.m_next = prepared.get();
    if (prepared && prepared != &block)
    {
        prepared->m_previous = &block;
    }
    return prepared;
}

void CAnimationStreamingManager::registerAnimationBlock(CAnimationBlock* block, bool freshlyRead)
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
    if (freshlyRead)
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
