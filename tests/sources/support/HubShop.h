#pragma once

#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/CharacterRows.h"
#include "support/ItemDrops.h"
#include "support/LevelGame.h"
#include "support/NativeCalls.h"
#include "support/SaveFolder.h"

#include "folio/Folio.h"
#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/edit_text_character.h"
#include "quire/root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{

/// A level of the sample bundle running (the hub unless LevelFile says otherwise) with its hero
/// (player 0), its merchant ("merchant", null in a level without one) and the character menu's
/// movie the level loaded; natives are called as that movie calls them.
class HubShop : public LevelGame
{
protected:
    /// The level the menus open over.
    virtual const char* LevelFile() const { return "hub_village.mlx"; }
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel(LevelFile()));
        Frame();
        m_menus = MenuManager::GetInstance();
        ASSERT_NE(m_menus, nullptr);
        // The level loader brings the character menu's movie in with the level.
        m_movie = m_menus->m_multiMenuManager.GetMovie(MenuManager::MOVIE_CHARACTER_MENU);
        ASSERT_NE(m_movie, nullptr);
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        m_merchant = dynamic_cast<Character*>(
            App().m_objectManager->GetObjectByName("merchant", -1, false).GetObject());
    }
    /// For the shop's tests: the merchant is there, both bags are empty and the merchant pays a
    /// quarter of an item's value and asks all of it.
    void PrepareShop()
    {
        ASSERT_NE(m_merchant, nullptr);
        ASSERT_TRUE(m_merchant->IsMerchant());
        EmptyBags();
        // The merchant's sheet allows it no potions of its own; the tests' stock has some.
        m_merchant->m_potionCap = -1;
    }

    /// Calls a native as the character menu's movie does.
    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        quire::as_environment env(m_movie->GetRoot()->get_player());
        return CallNative(env, name, args);
    }
    /// A new empty ActionScript object and Array of the movie's player.
    quire::smart_ptr<quire::as_object> NewObject() const
    {
        return quire::smart_ptr<quire::as_object>(
            new quire::as_object(m_movie->GetRoot()->get_player()));
    }
    quire::smart_ptr<quire::as_array> NewArray() const
    {
        return quire::smart_ptr<quire::as_array>(
            new quire::as_array(m_movie->GetRoot()->get_player()));
    }
    /// The converting text of member name of object ("<none>" when it has none).
    static std::string Member(quire::as_object* object, const char* name)
    {
        quire::as_value value;
        quire::qu_string buffer;
        return object != nullptr && object->get_member(quire::qu_stringi(name), &value)
                   ? std::string(value.to_string(&buffer).c_str())
                   : std::string("<none>");
    }
    /// The text of an edit-text field of the character menu's movie.
    std::string Text(const char* path)
    {
        const auto* field = quire::cast_to<quire::edit_text_character>(m_movie->Find(path));
        return field != nullptr ? field->get_text_value().c_str() : "<no field>";
    }
    /// Element index of list as an object, or null.
    static quire::as_object* Element(quire::as_array& list, int index)
    {
        quire::as_value value;
        return list.get_member(quire::qu_stringi(std::to_string(index).c_str()), &value)
                   ? value.to_object()
                   : nullptr;
    }
    ItemInventory& Bag() { return m_hero->GetInventory(); }
    /// Makes the whole value of a play-changed property (level, points, counts) of character
    /// value, through its changes during play.
    static void SetWhole(Character& character, std::int32_t id, std::int32_t value)
    {
        character.PROPS_AddInt(id, value - character.PROPS_GetInt(id));
    }
    /// Plays on past the hub's opening scene (a cut scene that holds every controller and the
    /// characters' timers) and shows the game view, as the HUD does once the level is in front.
    void BackToGameView()
    {
        ScriptManager::s_inst.SetCutScene(false);
        v2Controller::s_blocked = false;
        Call("NativeBackToHud");
        Frame();
    }
    /// Empties the hero's bag (worn items too) and gold, and the merchant's wares.
    void EmptyBags()
    {
        for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
        {
            m_hero->INV_UnEquipItemFromSlot(slot);
        }
        m_hero->GetInventory().RemoveAllItems();
        m_merchant->GetInventory().RemoveAllItems();
    }
    /// Made before the game starts, so that the game's file system saves there.
    SaveFolder m_saves;
    MenuManager* m_menus = nullptr;
    Folio* m_movie = nullptr;
    Character* m_hero = nullptr;
    Character* m_merchant = nullptr;
};

}  // namespace testing_support
