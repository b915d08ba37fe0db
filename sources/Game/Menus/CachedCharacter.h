#pragma once

#include "quire/character.h"
#include "quire/ref_counted.h"

class Folio;

namespace quire
{
class as_value;
}  // namespace quire

/// A clip of a menu movie found by path once and then reached directly. The clip is a weak
/// reference: it reads null once its movie is unloaded, and is then looked up again. Main thread.
class CachedCharacter
{
public:
    /// Caches clip (may be null).
    void RefreshCache(quire::character* clip, Folio*, quire::character*) { m_char = clip; }
    /// Looks path up below root, or through the movie's own search when root is null, and keeps
    /// what it finds (null when nothing matches or movie or path is null).
    void RefreshCache(const char* path, Folio* movie, quire::character* root);
    /// The clip found, or null; not owned.
    quire::character* GetChar() const { return m_char.get(); }
    /// Forgets the clip, so that the next use looks its path up again.
    void Clear() { m_char = nullptr; }

private:
    quire::weak_ptr<quire::character> m_char;
};

/// Calls the ActionScript function on the HUD movie's clip at path with count argument values,
/// the clip kept in cache and looked up only while the cache reads null. False (nothing called)
/// without a menu manager, a HUD movie, function, path or the clip.
bool InvokeHudCallback(CachedCharacter& cache, const char* path, const char* function,
                       const quire::as_value* args, int count);
/// The same with the clip kept in the CachedCharacter of its path, one for each path the game
/// calls into (how the native commands notify the HUD).
bool InvokeHudCallback(const char* path, const char* function, const quire::as_value* args,
                       int count);
