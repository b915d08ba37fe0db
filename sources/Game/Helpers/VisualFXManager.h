#pragma once

#include "Utils/Point3D.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

class GameObject;

/// An animated effect shown in the level, following its owner object. Until effects arrive it
/// keeps only its row, owner, visibility and looping. Main thread only.
class AnimatedFX
{
public:
    explicit AnimatedFX(int effect) : m_effect(effect) {}

    /// Copies the owner's position, rotation and visibility to the effect's node.
    void SyncIrrData(bool force) { (void)force; }
    void SetVisible(bool visible) { m_visible = visible; }
    /// Whether the effect's animation loops.
    void SetLoop(bool loop) { m_loop = loop; }

    /// The row of Arrays::AnimatedEffectTable.
    int m_effect;
    /// The object the effect follows, or null; not owned.
    GameObject* m_owner = nullptr;
    bool m_visible = false;
    bool m_loop = false;
};

/// Hands out the level's animated effects (the one instance Singleton<VisualFXManager>::s_inst).
class VisualFXManager
{
public:
    /// A new effect of row effect for object (may be null); owned by the manager until dropped.
    AnimatedFX* GrabAnimFX(int effect, GameObject* object)
    {
        m_effects.push_back(std::make_unique<AnimatedFX>(effect));
        m_effects.back()->m_owner = object;
        return m_effects.back().get();
    }
    /// Releases fx and sets the caller's pointer to null.
    void DropAnimatedFX(AnimatedFX*& fx)
    {
        std::erase_if(m_effects,
                      [fx](const std::unique_ptr<AnimatedFX>& e) { return e.get() == fx; });
        fx = nullptr;
    }
    /// The effects grabbed and not yet dropped.
    std::size_t GetEffectCount() const { return m_effects.size(); }

    /// One effect set played once where something happened.
    struct PlayedSet
    {
        int set;
        Point3D<float> position;
        GameObject* object;
    };
    /// The plays kept for GetPlayedSets: the latest ones, so that a long game does not grow it.
    static constexpr std::size_t MAX_PLAYED_SETS = 256;
    /// Plays the effect set (a row of Arrays::AnimatedEffectTable) once at position, following
    /// object when not null; data is the caller's. Until effects arrive it only records the play.
    void PlayAnimFXSet(int set, const Point3D<float>& position, GameObject* object, void* data)
    {
        (void)data;
        if (m_played.size() >= MAX_PLAYED_SETS)
        {
            m_played.erase(m_played.begin());
        }
        m_played.push_back({set, position, object});
    }
    /// Queues the effect set for loading with the level's effects.
    void RegisterFXSetToLoad(int set) { m_toLoad.insert(set); }
    /// The latest plays (at most MAX_PLAYED_SETS), oldest first; their objects are not owned
    /// and may be gone.
    const std::vector<PlayedSet>& GetPlayedSets() const { return m_played; }
    const std::set<int>& GetSetsToLoad() const { return m_toLoad; }
    void ClearPlayedSets() { m_played.clear(); }

private:
    std::vector<std::unique_ptr<AnimatedFX>> m_effects;
    std::vector<PlayedSet> m_played;
    std::set<int> m_toLoad;
};
