#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CDynamicAnimationSet.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <map>
#include <string>

/// One cached animation of an animation set: a scene file of one animation library.
struct Animation
{
    /// The scene file's name from the animation dictionary; "Invalid" in the invalid record.
    std::string Name;
    /// The opened file.
    ferrix::collada::CColladaDatabase Database{static_cast<ferrix::collada::CResFile*>(nullptr)};
    /// Its index in the dynamic set; -1 marks the invalid record.
    int SetIndex = -1;
    /// Animator sets whose current animation this is.
    int Users = 0;
    /// Real time (ms) of the last lookup.
    ferrix::core::u32 LastUse = 0;
    /// How often an animator set selected it.
    ferrix::core::u32 UseCount = 0;
};

/// The animations of one kind of character (or of the level camera), addressed by rows of the
/// animation dictionary: a bounded cache of scene files over one engine dynamic animation set
/// that every animator set of the kind plays from. A lookup of an uncached id loads it; once
/// the cache is full the least used animation nobody plays is replaced in place, reusing its
/// slot of the dynamic set. Counted: 1 for the animation set manager, one more per animator set
/// over it, so the set outlives every animator set playing it. Main thread only.
class AnimationSet : public ferrix::IReferenceCounted
{
public:
    /// The record every failed lookup returns (set index -1).
    static Animation s_invalidAnim;
    static constexpr ferrix::core::u32 BASE_CACHE_SIZE = 10;

    AnimationSet() = default;
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    /// The cached animation of id (its last use now); else, loading on demand, the loaded one
    /// (replacing one when the cache is full); else s_invalidAnim.
    Animation& GetAnimation(int id);
    /// The first cached animation (in id order) at set index (its last use now), or
    /// s_invalidAnim.
    Animation& GetAnimationBySetIndex(int setIndex);
    /// Opens the dictionary row id and adds it to the dynamic set and the cache (an entry already
    /// cached under id stays); s_invalidAnim, logged when the file does not load, for an id
    /// outside the dictionary.
    Animation& LoadAnimation(int id);
    /// Puts animation id in the dynamic-set slot of the cached animation oldId, which leaves the
    /// cache; s_invalidAnim, nothing changed, when oldId is not cached, id is outside the
    /// dictionary or its file does not load.
    Animation& ReplaceAnimation(int id, int oldId);
    /// Drops the dynamic set and makes a new empty one (channels never pruned).
    void CreateAnimSet();
    /// The cache bound: 10, and 6 more for every animator set holding the set.
    void CalculateCacheSize();
    /// Nothing to purge: the cache is bounded by itself.
    void Purge() {}
    /// Adds delta to the count of characters animating from the set now (their animators take
    /// and give back their use); the count never goes below 0.
    void AddUsers(int delta) { m_users = std::max(0, m_users + delta); }
    int GetUsers() const { return m_users; }
    /// Drops the dynamic set and every cached animation nobody plays; an animation an animator
    /// set still plays stays (logged).
    void FreeAll();

    void SetLoadOnDemand(bool loadOnDemand) { m_loadOnDemand = loadOnDemand; }
    bool IsLoadOnDemand() const { return m_loadOnDemand; }
    ferrix::core::u32 GetCacheSize() const { return m_cacheSize; }
    std::size_t GetCachedCount() const { return m_animations.size(); }
    /// Whether id is cached (no lookup, no load).
    bool IsCached(int id) const { return m_animations.count(id) != 0; }
    /// The dynamic set, or null.
    ferrix::collada::CDynamicAnimationSet* GetDynamicSet() const { return m_dynamicSet.get(); }

private:
    /// The cached id to replace by the least-use rule, or -1 when every animation is in use.
    int ChooseEviction() const;
    /// The record of dictionary row id with its file opened; false (logged once for a file
    /// that does not load) for an id outside the dictionary.
    bool OpenRecord(int id, Animation& out) const;

    std::map<int, Animation> m_animations;
    boost::intrusive_ptr<ferrix::collada::CDynamicAnimationSet> m_dynamicSet;
    ferrix::core::u32 m_cacheSize = BASE_CACHE_SIZE;
    ferrix::core::s32 m_cacheGrowth = 6;
    bool m_loadOnDemand = false;
    int m_users = 0;
};
