#include "Game/States/GSLevelMap.h"

#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"

namespace
{

/// The world-map menu's name.
constexpr const char* WORLD_MAP_MENU = "menu_WorldMap";

}  // namespace

void LevelMap::Load()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
    {
        return;
    }
    menus->HideAll();
    if (menus->GetMenuByName(WORLD_MAP_MENU) != nullptr)
    {
        menus->PushMenu(WORLD_MAP_MENU);
    }
}

void LevelMap::Unload()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr && menus->GetMenuByName(WORLD_MAP_MENU) != nullptr)
    {
        menus->PopMenu(WORLD_MAP_MENU);
    }
}

GSLevelMap* GSLevelMap::Inst(std::int32_t mapId)
{
    if (s_instance == nullptr)
    {
        s_instance = std::make_unique<GSLevelMap>();
    }
    s_instance->m_mapId = mapId;
    return s_instance.get();
}

void GSLevelMap::Ctor(const StateMachine* machine)
{
    (void)machine;
    m_levelMap = std::make_unique<LevelMap>(m_mapId);
    m_levelMap->Load();
}

void GSLevelMap::Dtor(const StateMachine* machine)
{
    (void)machine;
    if (m_levelMap != nullptr)
    {
        m_levelMap->Unload();
    }
    m_levelMap.reset();
}

void GSLevelMap::Update(StateMachine* machine, double dtMs)
{
    (void)machine;
    (void)dtMs;
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->Update(false);
    }
}

void GSLevelMap::Draw(const StateMachine* machine)
{
    (void)machine;
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->Draw(false);
    }
}
