#pragma once

#include "ferrix/collada/CAnimationBlock.h"
#include "ferrix/collada/CAnimationSegmentData.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::collada
{

/// What an animator looks for: the key data of a clip of a library at a time already clamped
/// to the clip.
struct SAnimationBlockSearchKey
{
    CColladaDatabase Database;
    const SAnimationClip* Clip;
    core::s32 Time;
};

/// What an animator holds of the key data it plays: the block covering its time and the block
/// prepared for the clip's following segment, so that playback crosses into it without a read.
struct SAnimationBlockHold
{
    boost::intrusive_ptr<CAnimationBlock> Current;
    /// Null when Current has no next block or is its own next.
    boost::intrusive_ptr<CAnimationBlock> Next;
};

/// Hands out the key blocks of animation libraries, shared by every animator playing the same
/// clip, reading streamed segments on demand and keeping read segments in a cache of bounded
/// size after their blocks are gone. Owned by the device, which hands it to the resource-file
/// manager for the animators and files to find. Blocks may outlive it. Main thread only.
class CAnimationStreamingManager
{
public:
    CAnimationStreamingManager() = default;
    /// The manager the device gave its resource-file manager, or null.
    static CAnimationStreamingManager* ofLoadedFiles();
    /// Empties the cache and lets go of the blocks still held elsewhere, which keep their data.
    ~CAnimationStreamingManager();
    CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
    CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;

    /// The block covering the key, existing or new. Null for a library without animations, a
    /// null clip or a time no segment covers.
    boost::intrusive_ptr<CAnimationBlock> getAnimationBlock(const SAnimationBlockSearchKey& key);
    /// Makes hold hold the block covering the key (walking from the block it holds when the
    /// clip is the same) and that block's next block, preparing it when the block has none;
    /// hold is unchanged when there is no block.
    void getAnimationBlock(const SAnimationBlockSearchKey& key, SAnimationBlockHold& hold);

    /// Drops every cache entry of database's file, in use or not.
    void release(const CColladaDatabase* database);
    /// The same for a file.
    void releaseFile(const CResFile* file);
    /// Evicts unused entries, oldest first, until the cache is within the maximum.
    void checkMemoryUsage();

    /// Cache limit in bytes; 0 caches nothing.
    void setMaximumCacheSize(core::s32 bytes) { m_maximum = bytes; }
    core::s32 getMaximumCacheSize() const { return m_maximum; }
    /// Bytes of the cached segments.
    core::s32 getCacheSize() const { return m_used; }
    core::u32 getCacheEntryCount() const { return static_cast<core::u32>(m_cache.size()); }
    core::u32 getBlockCount() const { return static_cast<core::u32>(m_registry.size()); }
    /// Streamed segments read from storage since construction.
    core::u32 getReadCount() const { return m_reads; }

private:
    friend class CAnimationBlock;

    struct SegmentCacheEntry
    {
        core::s32 Size;
        boost::intrusive_ptr<CAnimationSegmentData> Data;
        const CResFile* FileKey;
    };

    /// Lists block; caches its data when they were read for it.
    void registerAnimationBlock(CAnimationBlock* block, bool freshlyRead);
    void unregisterAnimationBlock(CAnimationBlock* block);
    void cache(CAnimationBlock* block);
    /// Evicts until used <= maximum; false (logged) when entries in use keep it above.
    void evict();
    /// Links block to the block of its clip's following segment and returns that block (block
    /// itself for a clip of one segment), or null.
    boost::intrusive_ptr<CAnimationBlock> prepareNext(CAnimationBlock& block);

    /// Every living block, not held.
    std::vector<CAnimationBlock*> m_registry;
    std::vector<SegmentCacheEntry> m_cache;
    core::s32 m_maximum = 0;
    core::s32 m_used = 0;
    core::u32 m_reads = 0;
};

}  // namespace ferrix::collada
