#include "Game/Menus/HUDCombatTexts.h"

#include "Core/Application/Application.h"
#include "Data/Text/GameText.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/FlashAnimManager.h"
#include "Utils/Singleton.h"

#include <string>

namespace
{

ferrix::core::vector3df ToWorld(const Point3D<float>& position)
{
    return ferrix::core::vector3df(position.x, position.y, position.z);
}

}  // namespace

HUDCombatTexts& HUDCombatTexts::GetInstance()
{
    static HUDCombatTexts instance;
    return instance;
}

void HUDCombatTexts::PlayScrollingCombatText(const char* style, const Point3D<float>& position,
                                             std::int32_t stringId, std::uint32_t argb)
{
    FlashAnimManager& anims = FlashAnimManager::GetInstance();
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getString(stringId) : nullptr;
    (void)anims.PlayScrollingCombatText(anims.GetStyleIdFromName(style), ToWorld(position),
                                        text != nullptr ? text : "", static_cast<int>(argb));
}

void HUDCombatTexts::PlayScrollingCombatValue(const char* style, const Point3D<float>& position,
                                              std::int32_t value, std::uint32_t argb)
{
    FlashAnimManager& anims = FlashAnimManager::GetInstance();
    (void)anims.PlayScrollingCombatValue(anims.GetStyleIdFromName(style), ToWorld(position), value,
                                         static_cast<int>(argb));
}

void HUDCombatTexts::PlayScrollingCombatAmount(const char* style, const Point3D<float>& position,
                                               std::int32_t stringId, std::int32_t value,
                                               std::uint32_t argb)
{
    FlashAnimManager& anims = FlashAnimManager::GetInstance();
    const std::string text = GameTextWithNumber(stringId, value);
    (void)anims.PlayScrollingCombatText(anims.GetStyleIdFromName(style), ToWorld(position),
                                        text.c_str(), static_cast<int>(argb));
}
