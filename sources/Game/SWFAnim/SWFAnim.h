#pragma once

#include "Game/Menus/CachedCharacter.h"
#include "Utils/Point3D.h"

#include <cstdint>

class Folio;

/// One flash clip of a menu movie that follows a point of the 3D world: it is placed over the
/// point's screen position, plays its labelled animations and sets the text and colour of one
/// text field inside it. Owned by its bank in SWFAnimManager; the clip belongs to the movie.
/// Main thread.
class SWFAnim
{
public:
    /// movie (not owned) holds clip (may be null).
    SWFAnim(Folio* movie, quire::character* clip);
    virtual ~SWFAnim() = default;
    SWFAnim(const SWFAnim&) = delete;
    SWFAnim& operator=(const SWFAnim&) = delete;

    /// Binds the field called name under the clip, unless a field is bound already.
    void BindText(const char* name);
    /// The bound field's HTML text; nothing without a field.
    void SetText(const char* text);
    /// Gives the bound field the colour transform that multiplies by multiply and adds add
    /// (both 0xAARRGGBB); nothing without a field.
    void SetTextColor(std::uint32_t add, std::uint32_t multiply);
    void SetVisible(bool visible);
    bool IsVisible() const;
    /// Whether the clip plays (its play state is not stopped).
    bool IsAnimPlaying() const;
    /// Plays the clip from the frame labelled label; false when the clip has no such frame.
    bool PlayAnim(const char* label);
    /// Moves the clip to the movie pixel over the world point (its authored place is replaced).
    void SetPosition3D(const Point3D<float>& world);

    quire::character* GetClip() const { return m_clip.GetChar(); }
    quire::character* GetTextField() const { return m_text.GetChar(); }

    /// True while the wrapper waits in its bank.
    bool m_free = true;

private:
    Folio* m_movie;
    CachedCharacter m_clip;
    CachedCharacter m_text;
};
