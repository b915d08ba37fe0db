#pragma once

#include "quire/character.h"
#include "quire/ref_counted.h"

class Folio;

/// A flash clip looked up once by path and kept. The reference is weak: once the movie drops
/// the clip (an unloaded movie, a removed clone) GetChar reads null instead of a freed clip.
/// Main thread.
class CachedCharacter
{
public:
    /// Caches clip (may be null).
    void RefreshCache(quire::character* clip, Folio*, quire::character*) { m_char = clip; }
    /// Caches the clip at path below root, or by the movie's own search without a root; null
    /// when there is no movie or nothing matches.
    void RefreshCache(const char* path, Folio* movie, quire::character* root);
    /// The cached clip while it lives, else null. Not owned.
    quire::character* GetChar() const { return m_char.get(); }
    void Clear() { m_char = nullptr; }

private:
    quire::weak_ptr<quire::character> m_char;
};
