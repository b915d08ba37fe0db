#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/CharacterTutorials.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Assert.h"

// The player's fairies: one of each of the five types per fairy list, their levels and states
// per difficulty in the player's save. A fairy index from scripts or the network is checked
// against the fairies owned before anything changes.

namespace
{

constexpr std::int32_t FAERY_TYPES = 5;
constexpr const char* ALL_CHARGED_TROPHY = "faery_charged";
/// The settings' fairy tutorial flag and its level script.
constexpr std::size_t TUTORIAL_FAERY = 2;
constexpr const char* TUTORIAL_FAERY_SCRIPT = "cinematic_Tuto_faery";

}  // namespace

const Structs::FaeryList* Character::GetCharFaeryList() const
{
    const Structs::FaeryList* list =
        Arrays::RowAt<Arrays::FaeryListTable>(PROPS_Get(PROP_FAERY_LIST));
    return list != nullptr ? list : Arrays::RowAt<Arrays::FaeryListTable>(0);
}

const Structs::Faery* Character::GetCharFaery(std::int32_t type) const
{
    ASSERT(type >= 0 && type < FAERY_TYPES &&
           "faeryId >= 0 && faeryId < Constants::FaeryTypes::COUNT");
    const Structs::FaeryList* list = GetCharFaeryList();
    if (type < 0 || type >= FAERY_TYPES || list == nullptr ||
        list->ListSize != static_cast<std::uint32_t>(FAERY_TYPES))
    {
        ASSERT(list == nullptr || list->ListSize == static_cast<std::uint32_t>(FAERY_TYPES));
        return nullptr;
    }
    const Structs::Faery* faery = Arrays::RowAt<Arrays::FaeryTable>(list->List[type]);
    ASSERT(faery != nullptr && faery->Type == type &&
           "Arrays::FaeryTable::members[charFaeryList.List[faeryId]].Type == faeryId");
    return faery != nullptr && faery->Type == type ? faery : nullptr;
}

bool Character::IsOwnedFaery(std::int32_t faery) const
{
    const bool owned = m_playerSavegame != nullptr && faery >= 0 &&
                       faery < m_playerSavegame->SG_GetFaerieCount(-1);
    ASSERT(owned && "faeryIdx < SG_GetFaerieCount(diff)");
    return owned;
}

bool Character::IncFaeryLevel(std::int32_t faery)
{
    if (!IsOwnedFaery(faery))
    {
        return false;
    }
    m_playerSavegame->SG_SetFaerieLevel(faery, m_playerSavegame->SG_GetFaerieLevel(faery, -1) + 1,
                                        -1);
    UpdateAllSkills();
    bool allCharged = true;
    for (std::int32_t f = 0; f < m_playerSavegame->SG_GetFaerieCount(-1); ++f)
    {
        allCharged = allCharged && m_playerSavegame->SG_GetFaerieLevel(f, -1) > 0;
    }
    if (allCharged && IsLocalPlayer() && TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(ALL_CHARGED_TROPHY));
    }
    return true;
}

bool Character::SetFaeryState(std::int32_t faery, std::int32_t state)
{
    if (!IsOwnedFaery(faery))
    {
        return false;
    }
    if (state == 1 && faery != 0)
    {
        (void)StartTutorialOnce(*this, TUTORIAL_FAERY, TUTORIAL_FAERY_SCRIPT, true);
    }
    m_playerSavegame->SG_SetFaerieState(faery, state, -1);
    return true;
}

void Character::IncAllFaeriesLevel()
{
    const std::int32_t count =
        m_playerSavegame != nullptr ? m_playerSavegame->SG_GetFaerieCount(-1) : 0;
    for (std::int32_t faery = 0; faery < count; ++faery)
    {
        (void)SetFaeryState(faery, 1);
        (void)IncFaeryLevel(faery);
    }
}

bool Character::ChangeFaery(std::int32_t faery)
{
    if (!IsOwnedFaery(faery))
    {
        return false;
    }
    m_playerSavegame->SG_SetCurrentFaerie(static_cast<std::uint32_t>(faery), -1);
    UpdateAllSkills();
    // The companion takes the body of the new fairy, and its clips with it.
    if (Character* companion = m_faery)
    {
        if (const char* model = companion->GetCharModelName())
        {
            companion->SetVisualObject(model, nullptr, false);
            companion->ANIM_AddSetToRenderObject();
        }
    }
    return true;
}
