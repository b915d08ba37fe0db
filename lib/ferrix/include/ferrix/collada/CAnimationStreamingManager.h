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

/// Hands out the key blocks of animation libraries, shared by every animator playing the same
/// clip, reading streamed segments on demand and keeping read segments in a cache of bounded
/// size after their blocks are gone. One per device (Instance while it lives; not counted).
/// Main thread only.
class CAnimationStreamingManager
{
public:
    CAnimationStreamingManager();
    /// Frees the blocks left and empties the cache.
    ~CAnimationStreamingManager();
    CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
    CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;

    /// The block covering the key, existing or new; no count is added for the caller. Null for
    /// a library without animations or a null clip.
    CAnimationBlock* getAnimationBlock(const SAnimationBlockSearchKey& key);
    /// Makes block hold the block covering the key (walking from the block it holds when the
    /// clip is the same), preparing the next block of a block newly in use; block is unchanged
    /// when there is none.
    void getAnimationBlock(const SAnimationBlockSearchKey& key,
                           boost::intrusive_ptr<CAnimationBlock>& block);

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

    /// The device's manager, or null.
    static CAnimationStreamingManager* Instance;

private:
    friend class CAnimationBlock;
    friend void intrusive_ptr_release(CAnimationBlock* block);

    struct SegmentCacheEntry
    {
        core::s32 Size;
        boost::intrusive_ptr<CAnimationSegmentData> Data;
        const CResFile* FileKey;
    };

    void registerAnimationBlock(CAnimationBlock* block);
    void unregisterAnimationBlock(CAnimationBlock* block);
    void cache(CAnimationBlock* block);
    /// Evicts until used <= maximum; false (logged) when entries in use keep it above.
    void evict();
    void prepareNext(CAnimationBlock& block);

    std::vector<CAnimationBlock*> m_registry;
    std::vector<SegmentCacheEntry> m_cache;
    core::s32 m_maximum = 0;
    core::s32 m_used = 0;
    core::u32 m_reads = 0;
};

}  // namespace ferrix::collada
