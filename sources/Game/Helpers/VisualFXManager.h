#pragma once

#include "Utils/Point3D.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class AnimatedFX;
class GameObject;
namespace Structs
{
struct AnimFXTpl;
}  // namespace Structs

/// Plays the game's animated effects: effect scenes of Arrays::EffectDict, pooled per effect (at
/// most MAX_INSTANCES each), grouped into the effect sets of Arrays::AnimatedEffectTable that play
/// one element, a random one or all in sequence, an element being an effect or another set. The
/// one instance is Singleton<VisualFXManager>::s_inst; the level builds it while loading, updates
/// it once a frame and flushes it when it goes. Main thread only.
class VisualFXManager
{
public:
    /// One play of a set; owned by the manager, freed when the play ends or at flush.
    struct AnimFXSetData
    {
        /// The effect of the current step ran out of loops.
        bool finished = false;
        /// Index of the current element.
        std::int32_t step = 0;
        /// The set's table row.
        std::int32_t row = -1;
        /// Repeats left; -1 for ever.
        std::int32_t repeats = 0;
        Point3D<float> position;
        /// Euler angles in radians; the origin means none.
        Point3D<float> rotation;
        /// The object played on, or null; not owned.
        const GameObject* owner = nullptr;
        /// The play of the set this set is an element of; null at top level.
        AnimFXSetData* parent = nullptr;
    };
    /// The settings of one effect play.
    struct AnimFXData
    {
        bool followRotation = true;
        bool rotateOnAttach = false;
        bool scaleWithOwner = true;
        float speed = 1.0f;
        std::int32_t loops = 0;
        /// Milliseconds; -1 for no timer.
        std::int32_t timer = -1;
        AnimFXSetData* setData = nullptr;
    };
    /// One element kept of a set row: an effect (type 0) or a set (type 1).
    struct AnimFXStep
    {
        std::int32_t type = 0;
        std::int32_t id = -1;
    };
    /// One effect's pool.
    struct AnimatedFXInfo
    {
        AnimatedFXInfo();
        ~AnimatedFXInfo();
        AnimatedFXInfo(AnimatedFXInfo&&) noexcept;
        AnimatedFXInfo& operator=(AnimatedFXInfo&&) noexcept;

        /// The dictionary's file name of the effect.
        std::string file;
        /// Every instance made for the effect (owned); free and in use point into it.
        std::vector<std::unique_ptr<AnimatedFX>> instances;
        std::vector<AnimatedFX*> free;
        std::list<AnimatedFX*> inUse;
    };
    /// One set row.
    struct AnimFXSetInfo
    {
        const Structs::AnimFXTpl* row = nullptr;
        /// One per element; an element whose id is -1 keeps an empty step so that steps and
        /// elements stay aligned.
        std::vector<AnimFXStep> steps;
        /// The plays of the set that have not ended.
        std::list<std::unique_ptr<AnimFXSetData>> plays;
    };

    /// Instances of one effect that may exist at a time.
    static constexpr std::size_t MAX_INSTANCES = 6;

    VisualFXManager();
    virtual ~VisualFXManager();
    VisualFXManager(const VisualFXManager&) = delete;
    VisualFXManager& operator=(const VisualFXManager&) = delete;

    // ---- Libraries ----

    /// Makes a pool per dictionary row and a set per table row; nothing while pools exist.
    void BuildLibraries();
    /// Marks the libraries built; instances are made on first use, nothing loads ahead.
    void PreCacheLibraries();
    /// Destroys every instance and set play; the to-load list stays.
    void FlushLibraries();
    /// Registers effect for preloading once; ids outside the dictionary are ignored.
    void RegisterFXToLoad(std::int32_t effect);
    /// Registers the effects of the set at row and of its nested sets.
    void RegisterFXSetToLoad(std::int32_t row);
    bool IsBuilt() const { return m_built; }
    const std::vector<std::int32_t>& GetFXToLoad() const { return m_toLoad; }

    // ---- Playing ----

    /// Plays effect at position (an offset from owner's target position with an owner, which
    /// it follows; may be null) with settings (null: the defaults). Dropped silently when the
    /// effect is unknown or its pool exhausted.
    void PlayAnimFX(std::int32_t effect, const Point3D<float>& position, const GameObject* owner,
                    const AnimFXData* settings);
    /// The same turned by rotation (Euler angles in radians).
    void PlayAnimFX(std::int32_t effect, const Point3D<float>& position,
                    const Point3D<float>& rotation, const GameObject* owner,
                    const AnimFXData* settings);
    /// Plays the set at row (mode 1 a sequence, mode 2 a random element, else the first);
    /// parent is the play this set is an element of (null at top level). Unknown rows do nothing.
    void PlayAnimFXSet(std::int32_t row, const Point3D<float>& position, const GameObject* owner,
                       AnimFXSetData* parent);
    void PlayAnimFXSet(std::int32_t row, const Point3D<float>& position,
                       const Point3D<float>& rotation, const GameObject* owner,
                       AnimFXSetData* parent);
    /// The set at the owner (positions are offsets from it).
    void PlayAnimFXSet(std::int32_t row, const GameObject* owner, AnimFXSetData* parent);
    /// Starts the first element's effect of row looping for ever on owner; the instance is the
    /// caller's until DropAnimatedFX, null when the row is unknown or the pool exhausted.
    [[nodiscard]] AnimatedFX* GrabAnimFX(std::int32_t row, const GameObject* owner);
    /// Returns fx to its pool (detached, at the origin, hidden) and nulls the pointer; a null
    /// pointer does nothing.
    void DropAnimatedFX(AnimatedFX*& fx);
    /// Stops every instance of the effect of row's first element and returns it to its pool.
    void DropAnimatedFXSetByID(std::int32_t row);
    /// Per frame: updates the instances in use and returns the ended ones once hidden.
    void Update();
    /// Free instances and instances in use over all pools.
    void DBG_GetAnimatedFXStats(std::uint32_t& freeCount, std::uint32_t& inUseCount) const;
    /// Instances in use over all pools.
    std::size_t GetEffectCount() const;
    /// The plays of the set at row that have not ended (0 for an unknown row).
    std::size_t GetSetPlayCount(std::int32_t row) const;
    const std::vector<AnimatedFXInfo>& GetPools() const { return m_pools; }

    /// One set play asked for, kept for the developer console.
    struct PlayedSet
    {
        int set;
        Point3D<float> position;
        const GameObject* object;
    };
    /// The plays kept for GetPlayedSets: the latest ones, so that a long game does not grow it.
    static constexpr std::size_t MAX_PLAYED_SETS = 256;
    /// The latest top-level set plays asked for (at most MAX_PLAYED_SETS), oldest first; their
    /// objects are not owned and may be gone.
    const std::vector<PlayedSet>& GetPlayedSets() const { return m_played; }
    void ClearPlayedSets() { m_played.clear(); }

    /// Installed as every instance's end callback: advances its set play.
    static void __Anim_EndOfLoop(AnimatedFX* fx, AnimFXSetData* setData);

private:
    /// A free or new instance of effect, now in use; null when none is available.
    AnimatedFX* TakeInstance(std::int32_t effect);
    /// The row's set, or null.
    AnimFXSetInfo* SetOf(std::int32_t row);
    /// The settings of element of row for play; asStart folds the set's repeats into the loops
    /// of a set that is not a sequence.
    static AnimFXData SettingsOf(const Structs::AnimFXTpl& row, std::int32_t element,
                                 AnimFXSetData* play, bool asStart);
    /// The element to start a play of row with: a draw in mode 2, else 0.
    std::int32_t StartElement(const Structs::AnimFXTpl& row) const;
    /// A new play of row, kept by its set.
    AnimFXSetData* NewPlay(AnimFXSetInfo& set, std::int32_t row, std::int32_t step,
                           const Point3D<float>& position, const Point3D<float>& rotation,
                           const GameObject* owner, AnimFXSetData* parent);
    /// Frees play (and the plays nested in it that are still listed).
    void EndPlay(AnimFXSetData* play);
    /// Plays a set or an effect; false when nothing started.
    bool PlaySet(std::int32_t row, const Point3D<float>& position, const Point3D<float>* rotation,
                 const GameObject* owner, AnimFXSetData* parent);
    bool PlayEffect(std::int32_t effect, const Point3D<float>& position,
                    const Point3D<float>* rotation, const GameObject* owner,
                    const AnimFXData* settings);
    /// Plays the current step of play with settings; false when nothing started.
    bool PlayAnimFXStep(AnimFXSetData& play, const AnimFXData& settings);
    /// Moves the sequence play on after its current step ended: the next element, a repeat,
    /// or the end of the play.
    void _HandleSequence(AnimFXSetData& play);
    /// play (not a sequence, or a sequence that is over) has ended: frees it and tells its parent.
    void PlayEnded(AnimFXSetData* play);
    void EndOfLoop(AnimatedFX* fx, AnimFXSetData* setData);
    void _FlushAnimDict();

    bool m_built = false;
    std::vector<AnimatedFX*> m_ended;
    std::vector<std::int32_t> m_toLoad;
    std::vector<AnimFXSetInfo> m_sets;
    std::vector<AnimatedFXInfo> m_pools;
    std::vector<PlayedSet> m_played;
};
