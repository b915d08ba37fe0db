#include "Game/Menus/NativeContext.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Utils/Singleton.h"

Character* NativeHero(std::int32_t index)
{
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players == nullptr || index < 0 || index >= players->GetNumPlayers())
    {
        return nullptr;
    }
    return players->GetLocalPlayer(index, false).m_character;
}

const char* NativeText(std::int32_t stringId)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getString(stringId) : nullptr;
    return text != nullptr ? text : "";
}

const char* NativeLevelName(std::int32_t row)
{
    if (row < 0 || Arrays::LevelList::members == nullptr ||
        static_cast<std::uint32_t>(row) >= Arrays::LevelList::size)
    {
        return "";
    }
    return NativeText(Arrays::LevelList::members[row].LevelName);
}

void SetLevelZoomLocked(bool locked)
{
    const ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler;
    if (CameraLevel* camera = zoom != nullptr ? zoom->getCamera() : nullptr)
    {
        camera->m_zoomLocked = locked;
    }
}
