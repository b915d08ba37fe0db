#pragma once

#include "Core/Verizude/Nodes/Animators/AnimationSet.h"

#include <boost/intrusive_ptr.hpp>

#include <map>

class AnimatorSet;

/// The registry of the game's animation sets, one per kind of character (ids the character
/// animator picks) or per temporary user (negative ids from Create). Sets load their
/// animations on demand. The manager holds one reference on each set; an animator set made by
/// GetAnimator holds another, so a set flushed while animator sets still play it lives on until
/// the last of them goes. Singleton<AnimSetManager>::s_inst; main thread only.
class AnimSetManager
{
public:
    AnimSetManager() = default;
    virtual ~AnimSetManager();
    AnimSetManager(const AnimSetManager&) = delete;
    AnimSetManager& operator=(const AnimSetManager&) = delete;

    bool Exists(int setId) const { return m_sets.count(setId) != 0; }
    /// A new empty set under a new negative id (-2, -3, ...), which it returns.
    int Create();
    /// Makes sure set setId exists (a negative unknown id is ignored); loads animId at once only
    /// for a set that does not load on demand.
    void AddAnim(int setId, int animId);
    /// Makes sure the set exists, loads animId at once and makes its file the default
    /// animation library (the values of channels an animation does not drive). The template
    /// brings the channels every later animation of the set binds to: install it before the
    /// first GetAnimator.
    void AddTemplateAnim(int setId, int animId);
    /// A new animator set over set setId (compiled first when needed; looping off) with the
    /// caller's reference; null when no set has the id.
    [[nodiscard]] boost::intrusive_ptr<AnimatorSet> GetAnimator(int setId);
    /// Lets go of every set (those animator sets still hold live on until they go) and
    /// restarts the temporary ids.
    void Flush();

    /// The set of setId, or null; owned by the manager.
    AnimationSet* GetSet(int setId) const;

private:
    /// The set of setId, made (with a new dynamic set, loading on demand) when absent; null for
    /// an absent negative id.
    AnimationSet* Ensure(int setId);
    /// Inserts a new set under setId.
    AnimationSet& Insert(int setId);

    std::map<int, boost::intrusive_ptr<AnimationSet>> m_sets;
    int m_nextSetId = -1;
};
