#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/PlayerManager/PlayerStatManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Data/Text/VarArgs.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemManager.h"
#include "Game/Items/ItemObject.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/CharacterTutorials.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SWFAnim/SWFAnimDropTips.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"

#include <cstdio>
#include <string>

// Picking a drop up: the rules that refuse the picker, the first item's transmutation into
// gold or the full-inventory refusal, then everything moves over and an emptied drop goes back
// to the pool with its sound, effect, message and statistic. What the picker's inventory cannot
// hold (stacks beyond a full bag, potions beyond the limit, gold beyond the cap) stays in the
// drop where it lies, and the status line says why.

namespace
{

constexpr int STATUS_QUEUE = 0;
constexpr std::int32_t TRANSMUTED_SHEET = 24;
constexpr std::int32_t TRANSMUTED_INDEX = 295;
constexpr std::int32_t REFUSAL_SHEET = 19;
constexpr std::int32_t INVENTORY_FULL_INDEX = 106;
constexpr std::int32_t POTIONS_FULL_INDEX = 395;
constexpr std::int32_t GOLD_FULL_INDEX = 396;
constexpr std::size_t TUTORIAL_INVENTORY = 1;
constexpr const char* TUTORIAL_INVENTORY_SCRIPT = "cinematic_Tuto_menuInvSheet";
constexpr const char* PICKED_UP_TROPHY = "picked_up_300_drops";
constexpr std::int32_t PICKED_UP_TROPHY_COUNT = 300;
constexpr const char* PICK_UP_EFFECT = "loot_orb_fx";
constexpr std::uint32_t RGB_MASK = 0xFFFFFF;
/// The alpha byte of a colour drawn fully opaque.
constexpr std::uint32_t OPAQUE = 0xFF000000U;

void QueueStatus(std::string text)
{
    Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst.EnqueueMessage(StatusMsg{std::move(text)},
                                                                       STATUS_QUEUE, true);
}

/// Queues the status text of why an inventory left something over (a full bag unless the
/// potion limit or the gold cap says otherwise).
void QueueRefusal(ItemInventory::Status why)
{
    StringManager* strings = App().m_stringManager;
    const std::int32_t index = why == ItemInventory::Status::PotionsFull ? POTIONS_FULL_INDEX
                               : why == ItemInventory::Status::GoldFull  ? GOLD_FULL_INDEX
                                                                         : INVENTORY_FULL_INDEX;
    QueueStatus(strings != nullptr ? strings->getStringIdx(REFUSAL_SHEET, index) : "");
}

/// The text colour of the item's quality (0xAARRGGBB as the palette holds it).
std::uint32_t QualityColour(const ItemInstance& item)
{
    const Structs::FontColorDef* row = Arrays::RowAt<Arrays::FontPalette>(item.GetFontDef());
    return row != nullptr ? row->textcolor : RGB_MASK;
}

/// The gold an item turns into.
long long TransmutedGold(const ItemInstance& item)
{
    return static_cast<long long>(item.GetValue()) * item.GetQty();
}

bool IsOnline()
{
    return GetOnline()->m_isOnlineGame;
}

}  // namespace

bool ItemObject::MayBeTakenBy(const Character& character) const
{
    const Character* owner = GetOwner();
    if ((owner != nullptr && owner != &character) || !character.IsPlayer())
    {
        return false;
    }
    return m_droppingPlayer == -1 || m_droppingPlayer != PlayerIndexOf(character) ||
           m_pickUpDelayMs <= 0;
}

void ItemObject::Interact(GameObject* picker)
{
    if (GetNumItems() == 0 || picker == nullptr || !picker->IsCharacter())
    {
        return;
    }
    auto* character = static_cast<Character*>(picker);
    if (!MayBeTakenBy(*character))
    {
        return;
    }
    if (!TakeFirstItem(*character) || GetNumItems() > 0)
    {
        return;
    }
    FinishPickUp(*character);
}

bool ItemObject::TakeFirstItem(Character& picker)
{
    ItemInstance* item = GetItem(0);
    const std::string name = item->GetName();
    const std::uint32_t colour = QualityColour(*item);
    const bool isGold = item->IsGold();
    StringManager* strings = App().m_stringManager;
    if (item->GetItem().EquipmentSlottingType != -1)
    {
        if (item->GetNumPowers() < App().GetSavedOption("AutoTransmute"))
        {
            const long long gold = TransmutedGold(*item);
            char colourText[16];
            std::snprintf(colourText, sizeof(colourText), "#%06X",
                          static_cast<unsigned>(colour & RGB_MASK));
            std::string text;
            if (strings != nullptr)
            {
                VarArgs args;
                args.AddText(colourText);
                args.AddText(name.c_str());
                args.AddNumber(static_cast<float>(gold));
                (void)strings->parseEx(
                    text, strings->getStringIdx(TRANSMUTED_SHEET, TRANSMUTED_INDEX), args);
            }
            QueueStatus(std::move(text));
            // The item becomes gold even where the inventory could not hold it.
            (void)RemoveItem(0);
            (void)picker.AddGold(gold);
        }
        else if (picker.IsInventoryFull())
        {
            QueueRefusal(ItemInventory::Status::InventoryFull);
            return false;
        }
    }
    TransferInventoryTo(picker, false, true);
    if (GetNumItems() > 0)
    {
        QueueRefusal(picker.GetStatus());
        return false;
    }
    if (App().m_playerManager != nullptr && App().m_playerManager->IsLocalPlayer(&picker))
    {
        char colourText[16];
        std::snprintf(colourText, sizeof(colourText), "%x", static_cast<unsigned>(colour));
        QueueStatus("<font color=\"#" + std::string(colourText) + "\">" + name + "</font>");
    }
    if (!isGold)
    {
        (void)StartTutorialOnce(picker, TUTORIAL_INVENTORY, TUTORIAL_INVENTORY_SCRIPT, false);
    }
    picker.PROPS_Add(PROP_PICKED_UP_DROPS, 1);
    if (picker.PROPS_Get(PROP_PICKED_UP_DROPS) >= PICKED_UP_TROPHY_COUNT &&
        picker.IsLocalPlayer() && TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(PICKED_UP_TROPHY));
    }
    return true;
}

void ItemObject::ShowName()
{
    if (const ItemInstance* item = GetItem(0))
    {
        SWFAnimDropTips::GetInstance().Show(*this, item->GetName(), QualityColour(*item) | OPAQUE);
    }
}

void ItemObject::FinishPickUp(Character& picker)
{
    SWFAnimDropTips::GetInstance().Forget(*this);
    if (IsOnline() && picker.IsLocalPlayer())
    {
        auto message = NewGameMessage<CMsgControllerAction>("CMsgControllerAction");
        CMessaging* messaging = CMessaging::Get();
        if (message != nullptr && messaging != nullptr)
        {
            message->m_record.type = CMsgControllerAction::ACTION_USE_OOI;
            message->m_record.parameter = static_cast<std::uint16_t>(m_networkId);
            message->m_record.sender = static_cast<std::uint8_t>(picker.m_networkId & 0xFF);
            messaging->SendMsg(message.release());
        }
    }
    PlayHere(m_pickUpSound);
    if (picker.GetFocusObject() == this)
    {
        picker.AI_SetTarget(nullptr, true);
    }
    Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(
        Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(PICK_UP_EFFECT),
        picker.GetPosition(), nullptr, nullptr);
    Singleton<ItemManager>::s_inst.DeSpawn(this);
    Singleton<PlayerStatManager>::s_inst.IncrementStat(PSTAT_LOOTER, PlayerIndexOf(picker));
}
