#pragma once

#include <cstdint>

class Character;

/// A character's animator. Until animation templates arrive it only counts the frames it ran,
/// so that the order of a character's parts within its frame can be seen. Main thread only.
class CharAnimator
{
public:
    CharAnimator() = default;
    virtual ~CharAnimator() = default;
    CharAnimator(const CharAnimator&) = delete;
    CharAnimator& operator=(const CharAnimator&) = delete;

    /// Sets the animated character (not owned); once, during its construction.
    void SetCharacter(Character* owner) { m_owner = owner; }
    /// The animated character; not owned.
    Character* GetCharacter() const { return m_owner; }
    /// The animator's share of the character's frame.
    void Update() { ++m_frames; }
    std::uint32_t ANIM_GetFrameCount() const { return m_frames; }

private:
    Character* m_owner = nullptr;
    std::uint32_t m_frames = 0;
};
