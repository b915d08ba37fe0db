#pragma once

#include "ferrix/core/rect.h"

#include <cstdint>
#include <string>

class Folio;
namespace ferrix::video
{
class ITexture;
}  // namespace ferrix::video
namespace quire
{
class character;
struct rect;
}  // namespace quire

/// The operations the menus use on flash clips: the player's texture loader, frame jumps by
/// label, animations played as a labelled frame or an ActionScript function, and the character
/// sets whose glyphs the start-up preloads. Main thread.
class QuireUtils
{
public:
    static constexpr const char* CACHE_CHARS_a_TO_z = "abcdefghijklmnopqrstuvwxyz";
    static constexpr const char* CACHE_CHARS_A_TO_Z = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    /// Digits, space and punctuation, with the cedilla and registered-sign bytes.
    static constexpr const char* CACHE_CHARS_NUMBERS = "0123456789 :/%()!.,_-+[]\xB8?'=@\xAE";

    /// The flash player's texture loader: the engine texture for an image a movie names,
    /// "data/" plus the name, the splash and cross-promotion images in the settings' language.
    /// The texture manager keeps the texture (its placeholder for a missing file); null without
    /// a driver. width and height are not read.
    static ferrix::video::ITexture* SwfTextureLoader(const char* name, int width, int height);
    /// The bundle file SwfTextureLoader reads for an image name in a game language.
    static std::string TextureFileOf(const char* name, std::int32_t language);

    /// Sends a movie clip to the frame of label and stops it there; false for a null clip, a
    /// clip that is no movie clip or a missing label.
    static bool GotoFrame(quire::character* clip, const char* label);
    /// Plays clip from the frame labelled name, or else calls its ActionScript member name
    /// without arguments; false when neither happens (or movie or clip is null).
    static bool PlayAnim(Folio* movie, quire::character* clip, const char* name);
    static bool PlayAnim(Folio* movie, const char* path, const char* name);
    /// The clip's bounds in movie pixels: its bounds in its parent plus the translations of
    /// every ancestor (their rotation and scale are not applied). False (out untouched) for a
    /// null clip.
    static bool GetAbsoluteBoundingRect(quire::character* clip, quire::rect& out);
    /// Movie pixels per screen pixel across and down the movie's display rectangle; 1 without a
    /// movie or a display rectangle.
    static float GetInvPixelScaleX(Folio* movie);
    static float GetInvPixelScaleY(Folio* movie);
    /// A rectangle in movie pixels as screen pixels (truncated), by the movie's inverse pixel
    /// scales.
    static ferrix::core::rect<ferrix::core::s32> ToScreenRect(const quire::rect& rect,
                                                              Folio* movie);
    /// Draws the glyphs of text (the field's own text when null) into the glyph atlas in the
    /// font and size of field, once with each filter of its effect and once plain; the number
    /// of glyphs preloaded, 0 for a null field or a clip that is no text field.
    static int PreloadGlyph(const char* text, quire::character* field, Folio* movie);
};
