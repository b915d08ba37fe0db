#include "Game/Menus/CachedCharacter.h"

#include "Game/Menus/MenuManager.h"

#include "folio/Folio.h"

#include <map>
#include <string>

namespace
{

/// The HUD clips the native commands call into, by path; each looked up once per HUD movie.
std::map<std::string, CachedCharacter> s_hudClips;

}  // namespace

void CachedCharacter::RefreshCache(const char* path, Folio* movie, quire::character* root)
{
    if (movie == nullptr || path == nullptr)
    {
        m_char = nullptr;
        return;
    }
    m_char = root != nullptr ? movie->Find(path, root) : movie->Find(path);
}

bool InvokeHudCallback(CachedCharacter& cache, const char* path, const char* function,
                       const quire::as_value* args, int count)
{
    const MenuManager* menus = MenuManager::GetInstance();
    Folio* hud = menus != nullptr ? menus->GetHUDRoot() : nullptr;
    if (hud == nullptr || function == nullptr || path == nullptr)
    {
        return false;
    }
    if (cache.GetChar() == nullptr)
    {
        cache.RefreshCache(path, hud, nullptr);
    }
    return cache.GetChar() != nullptr &&
           hud->InvokeASCallback(cache.GetChar(), function, args, count);
}

bool InvokeHudCallback(const char* path, const char* function, const quire::as_value* args,
                       int count)
{
    return path != nullptr && InvokeHudCallback(s_hudClips[path], path, function, args, count);
}
