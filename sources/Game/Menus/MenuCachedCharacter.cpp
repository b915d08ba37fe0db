#include "Game/Menus/MenuCachedCharacter.h"

#include "folio/Folio.h"

void CachedCharacter::RefreshCache(const char* path, Folio* movie, quire::character* root)
{
    if (movie == nullptr || path == nullptr)
    {
        m_char = nullptr;
        return;
    }
    m_char = root != nullptr ? movie->Find(path, root) : movie->Find(path);
}
