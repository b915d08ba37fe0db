#pragma once

#include "Game/Objects/Characters/Animator/CharClipController.h"

#include <array>
#include <cstdint>
#include <memory>

class Character;

namespace Structs
{
class AnimStep;
class AnimTpl;
}  // namespace Structs

/// A character's animator: plays templates of Arrays::AnimTable step by step and loop by loop
/// (sequences, random steps, loops, redirects to deeper templates, swaps), drives the clip
/// controller of the character's visual and raises the animation events 34 to 40 to the
/// character. Main thread only; the controller's callbacks only mark the end of a clip or raise
/// a named event.
class CharAnimator
{
public:
    /// Character events raised.
    static constexpr int EVENT_END = 34;
    static constexpr int EVENT_SECTION = 35;
    static constexpr int EVENT_TEMPLATE = 36;
    static constexpr int EVENT_SEQUENCE = 37;
    static constexpr int EVENT_STEP = 38;
    static constexpr int EVENT_STEP_END = 39;
    static constexpr int EVENT_NAMED = 40;
    /// Template kinds: the steps in sequence, or one random step per pass (else the first).
    static constexpr std::int32_t TYPE_SEQUENCE = 1;
    static constexpr std::int32_t TYPE_RANDOM = 2;
    /// Template stack depth: the template asked for and two redirect levels.
    static constexpr std::uint32_t MAX_DEPTH = 2;

    /// One level of the template stack.
    struct Level
    {
        std::int32_t templateId = -1;
        std::int32_t loopsLeft = 0;
        std::uint32_t step = 0;
    };

    CharAnimator() = default;
    virtual ~CharAnimator() = default;
    CharAnimator(const CharAnimator&) = delete;
    CharAnimator& operator=(const CharAnimator&) = delete;

    /// Sets the animated character (not owned); once, during its construction.
    void SetCharacter(Character* owner);
    /// Installs the clip controller before the first clip plays (a controller given later
    /// replaces the one in use); the animator owns it and attaching the set keeps it.
    void ANIM_SetClipController(std::unique_ptr<CharClipController> controller);
    /// Builds the character's animation set in AnimSetManager: the template clip and every clip
    /// of the character's animation rows (stance variants for players). Characters of one kind
    /// share the set: a set that exists already is left as it is.
    void SetAnimationSet();
    /// Before the set is attached, adds clip (a row of Arrays::AnimDict) to the character's
    /// set; negative clips and calls after attachment are ignored.
    void ANIM_AddAnimDictToSet(std::int32_t clip);
    /// Attaches the animation set to the visual object: unless a clip controller was given, a
    /// blended set controller (a plain one for a faery) becomes the visual's animation
    /// controller; the clip controller gets the two callbacks. Nothing without a visual object.
    void ANIM_AddSetToRenderObject();
    /// The character's animation set id, -1 until it is fetched.
    std::int32_t ANIM_GetAnimSetId() const { return m_animSetId; }
    /// Plays template from its start at level 0 (after the clip end being handled, when called
    /// from inside that handling).
    void ANIM_Set(std::int32_t templateId);
    /// Exchanges the playing template old for newTemplate in place (same format) or starts it.
    void ANIM_Swap(std::int32_t newTemplate, std::int32_t oldTemplate);
    /// Ends the animation now (event 34 unless already finished).
    void ANIM_Stop();
    /// The current pass is the last; with endNow the clip counts as ended at the next update.
    void ANIM_StopLoop(bool endNow);
    void ANIM_SetSpeed(float speed);
    /// -1 (0) when finished, else the current level's step (step count).
    std::int32_t ANIM_GetStepIndex() const;
    std::uint32_t ANIM_GetStepCount() const;
    void ANIM_SetStep(std::uint32_t step);
    void ANIM_SkipNextStep();
    /// The animation set's user count, through the clip controller; each at most once in turn.
    void IncAnimSetUsers();
    void DecAnimSetUsers();
    void RequestAnimPurge();
    /// The animator's share of the character's frame, after the state machine.
    void Update();

    /// The controller's callbacks; animator is the CharAnimator.
    static void __Callback(ferrix::scene::ITimelineController* timeline, void* animator);
    static void __CallbackEvent(const ferrix::collada::STriggeredEvent& event, void* animator);

    /// Whether no animation plays.
    bool ANIM_IsFinished() const { return m_finished; }
    /// The clip (a row of the animation dictionary) the playing step plays; -1 when nothing
    /// plays.
    std::int32_t ANIM_GetPlayingClip() const;
    /// Milliseconds the clip had passed the key of the latest named event when it fired.
    std::int32_t ANIM_GetEventDelay() const { return m_eventDelayMs; }
    /// The level now playing and its record.
    std::uint32_t ANIM_GetDepth() const { return m_depth; }
    const Level& ANIM_GetLevel(std::uint32_t depth) const { return m_levels[depth]; }
    float ANIM_GetSpeed() const { return m_speed; }

    /// Starts template at depth (ignored when out of range); internal.
    void _SetAnim(std::int32_t templateId, std::uint32_t depth);
    /// Starts step of the current level (ignored past the step count); internal.
    void _SetAnimStep(std::uint32_t step);

private:
    const Structs::AnimTpl* CurrentTemplate() const;
    /// Steps 4 to 7 of the update: the clip ended, the stack advances.
    void Advance();
    /// Plays the step's sound and effect (the weapons' for a swing step).
    /// The step's camera shake (its own or one of its random ones), when the current level's
    /// camera lets this character shake it.
    void PlayCameraShake(const Structs::AnimStep& step);
    void PlaySoundAndEffect(const Structs::AnimStep& step);
    void Raise(int event, void* data = nullptr);
    /// The character's animation set id, fetched when still -1.
    std::int32_t FetchAnimSetId();
    /// Adds the clips of template t + stance to the set, and those of the templates its steps
    /// redirect to (at stance 0, down to the stack's depth); stance variants only for the
    /// stance-dependent templates.
    void AddAnimTable(std::int32_t t, std::int32_t stance, bool stanceDependent,
                      std::uint32_t depth);

    Character* m_owner = nullptr;
    std::unique_ptr<CharClipController> m_clips;
    /// The clip controller was given by ANIM_SetClipController.
    bool m_clipsGiven = false;
    std::array<Level, MAX_DEPTH + 1> m_levels{};
    std::uint32_t m_depth = 0;
    float m_stepSpeed = 1.0f;
    bool m_setAttached = false;
    std::int32_t m_animSetId = -1;
    float m_speed = 1.0f;
    bool m_finished = true;
    bool m_clipEnded = false;
    std::int32_t m_eventDelayMs = 0;
    bool m_endRequested = false;
    std::int32_t m_requestedTemplate = -1;
    bool m_setInUse = false;
};
