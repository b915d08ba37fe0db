// The in-game menus over the sample hub in the running game on a real OpenGL ES 2.0 context:
// the hero in the avatar pane of the inventory sheets and the shop, a sword of the bag dragged
// onto the hero with the finger, a helm worn from the head's list, the shop's one sale per frame,
// the world map's reach and touches, and the debug overlay's text.
#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Menus/CharacterMenu/MenuCharMenu_Inv.h"
#include "Game/Menus/CharacterMenu/MenuCharMenu_Map.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Menus/MenuLanguage.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMerchant.h"
#include "Game/Menus/MenuWorldMap.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroSkills.h"
#include "Game/Quests/Quest.h"
#include "Game/States/GSLevel.h"
#include "Shell/Screenshot.h"
#include "support/HubShop.h"
#include "support/ItemDrops.h"
#include "support/LevelGame.h"
#include "support/SaveFolder.h"

#include "ferrix/IDevice.h"
#include "ferrix/SEvent.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

/// The pane's own colour in the movie: whatever differs from it is the hero.
constexpr int PANE_RGB[3] = {30, 70, 40};
/// The bag sheet's item buttons.
constexpr int BAG_BUTTONS = 6;

class InGameMenusHubTest : public testing_support::HubShop
{
protected:
    ferrix::scene::CSceneManager* Scene() const { return App().m_device->getSceneManager(); }

    /// The screen rectangle of a clip of the character menu's movie.
    quire::rect ScreenRect(const char* path)
    {
        quire::rect rect;
        EXPECT_TRUE(QuireUtils::GetAbsoluteBoundingRect(m_movie->Find(path), rect)) << path;
        const float sx = QuireUtils::GetInvPixelScaleX(m_movie);
        const float sy = QuireUtils::GetInvPixelScaleY(m_movie);
        return quire::rect{rect.m_x_min / sx, rect.m_x_max / sx, rect.m_y_min / sy,
                           rect.m_y_max / sy};
    }
    /// Which pixels of the rectangle on screen differ clearly from the pane colour, row by row.
    std::vector<bool> HeroMask(const quire::rect& rect)
    {
        const boost::intrusive_ptr<ferrix::video::CImage> shot =
            TakeScreenshot(*App().m_device->getVideoDriver());
        EXPECT_TRUE(shot);
        std::vector<bool> mask;
        for (int y = static_cast<int>(rect.m_y_min) + 2;
             shot && y < static_cast<int>(rect.m_y_max) - 2; ++y)
        {
            for (int x = static_cast<int>(rect.m_x_min) + 2; x < static_cast<int>(rect.m_x_max) - 2;
                 ++x)
            {
                const ferrix::core::u8* p = shot->getData() + y * shot->getPitch() + x * 3;
                const int distance = std::abs(p[0] - PANE_RGB[0]) + std::abs(p[1] - PANE_RGB[1]) +
                                     std::abs(p[2] - PANE_RGB[2]);
                mask.push_back(distance > 40);
            }
        }
        return mask;
    }
    /// The path of the shown bag button that holds the bag's item index, or "" when none does.
    std::string BagButtonOf(int index)
    {
        for (int i = 0; i < BAG_BUTTONS; ++i)
        {
            const std::string path =
                "menu_InventorySheetMain.btn_dragable_item" + std::to_string(i);
            quire::character* button = m_movie->Find(path.c_str());
            quire::as_value held;
            if (button != nullptr && button->get_visible() &&
                button->get_member(quire::qu_stringi("itemIndex"), &held) &&
                held.to_number() == index)
            {
                return path;
            }
        }
        return "";
    }
    /// A finger on the character menu's movie: down at (x, y) screen pixels, slid to (toX, toY)
    /// a few pixels a move, and lifted there.
    void Slide(float x, float y, float toX, float toY)
    {
        constexpr float STEP_PX = 4.0f;
        const int moves =
            std::max(1, static_cast<int>(std::ceil(std::hypot(toX - x, toY - y) / STEP_PX)));
        Vellum::Cursor finger;
        finger.x = x;
        finger.y = y;
        finger.state = 1;
        m_movie->UpdateCursor(finger, 0);
        for (int i = 1; i <= moves; ++i)
        {
            const float share = static_cast<float>(i) / static_cast<float>(moves);
            finger.x = x + (toX - x) * share;
            finger.y = y + (toY - y) * share;
            m_movie->UpdateCursor(finger, 0);
        }
        finger.state = 0;
        m_movie->UpdateCursor(finger, 0);
    }
    /// The share of the rectangle's pixels on screen that differ clearly from the pane colour.
    double HeroShare(const quire::rect& rect)
    {
        const std::vector<bool> mask = HeroMask(rect);
        return mask.empty() ? 0.0
                            : static_cast<double>(std::count(mask.begin(), mask.end(), true)) /
                                  static_cast<double>(mask.size());
    }
};

TEST_F(InGameMenusHubTest, ASwordOfTheBagDraggedOntoTheHeroIsWieldedAndTheHeroStandsInThePane)
{
    const int sword = testing_support::AddStack(m_hero->GetInventory(), "Sword_Rusty");
    ASSERT_GE(sword, 0);
    m_hero->INV_UnEquipItemFromSlot(ItemInventory::SLOT_MAIN_HAND);
    m_menus->PushMenu(MenuCharMenu_InvMain::NAME);
    Frame();
    const quire::rect pane = ScreenRect("menu_InventorySheetMain.avatarpane");
    ASSERT_GT(pane.m_x_max - pane.m_x_min, 20.0f);
    EXPECT_GT(HeroShare(pane), 0.03) << "the hero is drawn into the pane";
    const std::vector<bool> bare = HeroMask(pane);
    // Outside the pane only the sheet's own colour shows.
    const quire::rect beside{pane.m_x_min - 40.0f, pane.m_x_min - 10.0f, pane.m_y_min,
                             pane.m_y_max};
    EXPECT_GT(HeroShare(beside), 0.9);

    // The sheet lists the bag's main-hand items, the sword among them, and shows an empty hand.
    EXPECT_EQ(Text("menu_InventorySheetMain.main_hand"), "Main hand: nothing");
    const std::string path = BagButtonOf(sword);
    ASSERT_FALSE(path.empty()) << "no button holds the sword";
    const std::string name = Text((path + ".text").c_str());
    EXPECT_NE(name.find("Sword"), std::string::npos) << name;

    // The finger takes the sword and slides it onto the hero, a few pixels a move.
    const quire::rect from = ScreenRect(path.c_str());
    const quire::rect to = ScreenRect("menu_InventorySheetMain.drop_hero");
    Slide((from.m_x_min + from.m_x_max) / 2.0f, (from.m_y_min + from.m_y_max) / 2.0f,
          (to.m_x_min + to.m_x_max) / 2.0f, (to.m_y_min + to.m_y_max) / 2.0f);
    Frame();
    const ItemInstance* held =
        m_hero->GetInventory().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetItemId(), Arrays::GetMemberIDByString<Arrays::ItemTable>("Sword_Rusty"));
    // The sheet shows it anew: the sword in hand, its button back in the list and marked.
    EXPECT_EQ(Text("menu_InventorySheetMain.main_hand"), "Main hand: " + name);
    EXPECT_EQ(Text((BagButtonOf(sword) + ".text").c_str()), name + " (in hand)");
    const quire::rect back = ScreenRect(BagButtonOf(sword).c_str());
    EXPECT_LT(back.m_x_max, pane.m_x_min) << "the dropped button is back in the list";
    // The blade hangs from the hero's hand: pixels the bare-handed hero left free.
    const std::vector<bool> armed = HeroMask(pane);
    ASSERT_EQ(armed.size(), bare.size());
    int blade = 0;
    for (std::size_t i = 0; i < armed.size(); ++i)
    {
        blade += armed[i] && !bare[i] ? 1 : 0;
    }
    std::printf("the sword covers %d pixels of the pane beside the hero\n", blade);
    EXPECT_GT(blade, 40) << "the sword shows in the hero's hand";
    // The hero is back where the game has it once the pane is drawn.
    EXPECT_EQ(Scene()->getActiveCamera(), App().GetCurrentLevel()->m_camera->GetCameraNode());

    m_menus->PopMenu(MenuCharMenu_InvMain::NAME);
    EXPECT_EQ(MenuCharMenu_InvMain::GetPaneCamera(), nullptr);
}

TEST_F(InGameMenusHubTest, AnItemDroppedBesideTheHeroStaysInTheBag)
{
    const int sword = testing_support::AddStack(m_hero->GetInventory(), "Sword_Rusty");
    ASSERT_GE(sword, 0);
    m_hero->INV_UnEquipItemFromSlot(ItemInventory::SLOT_MAIN_HAND);
    m_menus->PushMenu(MenuCharMenu_InvMain::NAME);
    Frame();
    const std::string path = BagButtonOf(sword);
    ASSERT_FALSE(path.empty());
    const quire::rect from = ScreenRect(path.c_str());
    const quire::rect to = ScreenRect("menu_InventorySheetMain.drop_hero");
    // Dropped below the hero's box: nothing is equipped and the button goes back.
    Slide((from.m_x_min + from.m_x_max) / 2.0f, (from.m_y_min + from.m_y_max) / 2.0f,
          (to.m_x_min + to.m_x_max) / 2.0f, to.m_y_max + 12.0f);
    Frame();
    EXPECT_EQ(m_hero->GetInventory().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), nullptr);
    EXPECT_EQ(Text("menu_InventorySheetMain.main_hand"), "Main hand: nothing");
    const quire::rect back = ScreenRect(path.c_str());
    EXPECT_FLOAT_EQ(back.m_x_min, from.m_x_min);
    EXPECT_FLOAT_EQ(back.m_y_min, from.m_y_min);
    m_menus->PopMenu(MenuCharMenu_InvMain::NAME);
}

TEST_F(InGameMenusHubTest, TheCharacterMenuSpeaksTheGameLanguage)
{
    constexpr int FRENCH = 1;
    const struct
    {
        int language;
        const char* tab;
        const char* slot;
        const char* health;
    } cases[] = {// French sets a no-break space before its colons.
                 {FRENCH, "Sac", "Main droite\u00a0: ", "Vie "},
                 {0, "Bag", "Main hand: ", "Health "}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(MenuLanguage::Apply(c.language));
        m_menus->PushMenu(MenuCharMenu_InvMain::NAME);
        Frame();
        EXPECT_EQ(Text("menu_InventorySheetMain.tabs.btn_tab_bag.MENUS_TAB_BAG"), c.tab);
        const std::string slot = Text("menu_InventorySheetMain.main_hand");
        EXPECT_EQ(slot.rfind(c.slot, 0), 0u) << "language " << c.language << ": " << slot;
        m_menus->PopMenu(MenuCharMenu_InvMain::NAME);
        m_menus->PushMenu("menu_StatsSheet");
        Frame();
        const std::string health = Text("menu_StatsSheet.lines.line0");
        EXPECT_EQ(health.rfind(c.health, 0), 0u) << health;
        m_menus->PopMenu("menu_StatsSheet");
    }
}

TEST_F(InGameMenusHubTest, TheSlotButtonStepsToTheHeadWhereAHelmOfTheBagIsWorn)
{
    const int helm = testing_support::AddStack(m_hero->GetInventory(), "Helm_Iron");
    ASSERT_GE(helm, 0);
    m_menus->PushMenu(MenuCharMenu_InvMain::NAME);
    Frame();
    const quire::rect button = ScreenRect("menu_InventorySheetMain.btn_slot");
    const float x = (button.m_x_min + button.m_x_max) / 2.0f;
    const float y = (button.m_y_min + button.m_y_max) / 2.0f;
    EXPECT_TRUE(BagButtonOf(helm).empty()) << "the main hand's list holds no helm";
    // The slots come main hand, off hand, torso, head.
    for (const char* shown : {"Off hand: ", "Torso: nothing", "Head: nothing"})
    {
        Slide(x, y, x, y);
        Frame();
        EXPECT_EQ(Text("menu_InventorySheetMain.main_hand").rfind(shown, 0), 0u) << shown;
    }
    const std::string path = BagButtonOf(helm);
    ASSERT_FALSE(path.empty()) << "the head's list holds the helm";
    const std::string name = Text((path + ".text").c_str());
    const quire::rect from = ScreenRect(path.c_str());
    const quire::rect to = ScreenRect("menu_InventorySheetMain.drop_hero");
    Slide((from.m_x_min + from.m_x_max) / 2.0f, (from.m_y_min + from.m_y_max) / 2.0f,
          (to.m_x_min + to.m_x_max) / 2.0f, (to.m_y_min + to.m_y_max) / 2.0f);
    Frame();
    constexpr int HEAD_SLOT = 8;
    EXPECT_EQ(m_hero->GetInventory().GetEquippedItem(HEAD_SLOT),
              m_hero->GetInventory().GetItem(helm));
    EXPECT_EQ(Text("menu_InventorySheetMain.main_hand"), "Head: " + name);
    EXPECT_EQ(Text((BagButtonOf(helm) + ".text").c_str()), name + " (worn)");
    // Opened again, the sheet starts at the main hand.
    m_menus->PopMenu(MenuCharMenu_InvMain::NAME);
    m_menus->PushMenu(MenuCharMenu_InvMain::NAME);
    Frame();
    EXPECT_EQ(Text("menu_InventorySheetMain.main_hand").rfind("Main hand: ", 0), 0u);
    m_menus->PopMenu(MenuCharMenu_InvMain::NAME);
}

TEST_F(InGameMenusHubTest, EachPaneHasItsCameraWhileShownAndGivesTheCameraBeforeItBack)
{
    struct Pane
    {
        const char* menu;
        ferrix::scene::ICameraSceneNode* (*camera)();
    };
    const Pane panes[] = {
        {MenuCharMenu_InvMain::NAME, &MenuCharMenu_InvMain::GetPaneCamera},
        {MenuCharMenu_InvDetails::NAME, &MenuCharMenu_InvMain::GetPaneCamera},
        {MenuMerchant::NAME, [] { return MenuMerchant::GetInstance()->GetPaneCamera(); }},
    };
    for (const Pane& pane : panes)
    {
        SCOPED_TRACE(pane.menu);
        ferrix::scene::ICameraSceneNode* before = Scene()->getActiveCamera();
        ASSERT_NE(before, nullptr);
        const Point3D<float> standing = m_hero->GetPosition();
        m_menus->PushMenu(pane.menu);
        ferrix::scene::ICameraSceneNode* own = pane.camera();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(Scene()->getActiveCamera(), own);
        EXPECT_EQ(own->getParent(), m_hero->GetVisualObject()->GetSceneNode());
        Frame();
        // The pane is taller than wide: its camera takes the pane's shape on every draw.
        EXPECT_NEAR(own->getAspectRatio(), 150.0f / 200.0f, 0.02f);
        // Drawn at the origin, the hero is put back where it stands.
        EXPECT_EQ(m_hero->GetPosition(), standing);
        EXPECT_EQ(m_hero->GetVisualObject()->GetSceneNode()->getPosition(),
                  ferrix::core::vector3df(standing.x, standing.y, standing.z));
        m_menus->PopMenu(pane.menu);
        Frame();
        EXPECT_EQ(pane.camera(), nullptr);
        EXPECT_EQ(Scene()->getActiveCamera(), before);
    }
}

TEST_F(InGameMenusHubTest, TwoSellsInOneFrameMakeOneSaleAndTheNextFrameAllowsAnother)
{
    const int gem = testing_support::AddStack(m_hero->GetInventory(), "Gem_Ruby", 3, 0, 10);
    ASSERT_GE(gem, 0);
    m_menus->PushMenu(MenuMerchant::NAME);
    Frame();
    const long long gold = m_hero->GetInventory().GetGold();
    const quire::as_value args[] = {quire::as_value(gem), quire::as_value("merchant"),
                                    quire::as_value(-1)};
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_Merchant", "sell", args, 3));
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_Merchant", "sell", args, 3));
    EXPECT_EQ(m_hero->GetInventory().GetItem(gem)->GetQty(), 2);
    // The village merchant pays a quarter of the value (its buy multiplier is 25 percent):
    // 2.5 gold, truncated.
    EXPECT_EQ(m_hero->GetInventory().GetGold(), gold + 2);
    Frame();
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_Merchant", "sell", args, 3));
    EXPECT_EQ(m_hero->GetInventory().GetItem(gem)->GetQty(), 1);
    EXPECT_EQ(m_hero->GetInventory().GetGold(), gold + 4);
    m_menus->PopMenu(MenuMerchant::NAME);
}

TEST_F(InGameMenusHubTest, TheStatsSheetOffersTheSpecialisationsOnceTheyAreDueAndMakesOneTheClass)
{
    const auto shown = [this](const char* button)
    {
        const quire::character* clip = m_movie->Find(button);
        return clip != nullptr && clip->get_visible();
    };
    const auto label = [this](const char* field)
    {
        const auto* text = quire::cast_to<quire::edit_text_character>(m_movie->Find(field));
        return std::string(text != nullptr ? text->get_text_value().c_str() : "");
    };
    m_menus->PushMenu("menu_StatsSheet");
    Frame();
    EXPECT_FALSE(shown("menu_StatsSheet.btn_spec0")) << "a level 1 knight has no choice yet";
    m_menus->PopMenu("menu_StatsSheet");
    while (m_hero->SG_GetPlayerLevel() < HeroSkills::SUBCLASS_LEVEL)
    {
        m_hero->LevelUp(0);
    }
    HeroSkills::VerifySubclassTime(*m_hero);
    m_menus->PushMenu("menu_StatsSheet");
    Frame();
    const auto& rows = Arrays::CharacterTable::members;
    ASSERT_TRUE(shown("menu_StatsSheet.btn_spec0"));
    ASSERT_TRUE(shown("menu_StatsSheet.btn_spec1"));
    EXPECT_EQ(label("menu_StatsSheet.btn_spec0.text"),
              App().m_stringManager->getString(rows[264].ClassString));
    EXPECT_EQ(label("menu_StatsSheet.btn_spec1.text"),
              App().m_stringManager->getString(rows[265].ClassString));
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_StatsSheet.btn_spec1", "on_clicked", nullptr, 0));
    Frame();
    EXPECT_EQ(m_hero->SG_GetPlayerClass(), 265);
    EXPECT_FALSE(shown("menu_StatsSheet.btn_spec0")) << "the choice is made once";
    EXPECT_FALSE(shown("menu_StatsSheet.btn_spec1"));
    m_menus->PopMenu("menu_StatsSheet");
}

TEST_F(InGameMenusHubTest, TheWorldMapReachesAsFarAsTheQuestsUnlockedAndPinchesWithinItsLimits)
{
    MenuWorldMap* map = MenuWorldMap::GetInstance();
    ASSERT_TRUE(map->IsValidMenu());
    // The limit clips sit at the map's top, a quarter and half way down; the fourth is missing.
    const float fractions[] = {1.0f, 0.75f, 0.5f, 1.0f};
    for (int i = 0; i < MenuWorldMap::MAP_LEVELS; ++i)
    {
        EXPECT_FLOAT_EQ(map->GetMapLevels()[i].limitFraction, fractions[i]) << i;
    }
    const std::int32_t crypt = Arrays::GetMemberIDByString<Arrays::v2Quests>("Q_Crypt");
    EXPECT_EQ(map->GetMapLevels()[1].questId, crypt);
    Quest* quest = m_hero->SG_GetQuestByID(crypt, -1);
    ASSERT_NE(quest, nullptr);
    const int state = quest->GetState();
    struct Reach
    {
        const char* what;
        int questState;
        bool all;
        int level;
        int lowestY;  ///< the window's bottom edge, movie pixels
        int highestY;
    };
    // Window 100..380 by 40..240, map 400 by 400 pixels: it may go down by 200 pixels, and the
    // limit scales the whole lowest-to-highest reach.
    const Reach reaches[] = {
        {"nothing unlocked", state < 9 ? state : 0, false, 0, 240, 440},
        {"the crypt's quest done", 9, false, 1, 240, 330},
        {"everything unlocked", 0, true, 3, 240, 440},
    };
    for (const Reach& reach : reaches)
    {
        SCOPED_TRACE(reach.what);
        quest->SetState(reach.questState);
        map->SetAllUnlocked(reach.all);
        m_menus->PushMenu(MenuWorldMap::NAME);
        EXPECT_EQ(map->GetUnlockedLevel(), reach.level);
        EXPECT_EQ(map->GetMapX(), 100);
        EXPECT_EQ(map->GetMapY(), reach.lowestY);
        EXPECT_FLOAT_EQ(map->GetZoom(), 1.0f);
        map->DragMap(500, 1000);
        EXPECT_EQ(map->GetMapX(), 100);
        EXPECT_EQ(map->GetMapY(), reach.highestY);
        map->DragMap(-1000, -1000);
        EXPECT_EQ(map->GetMapX(), 100 - 120);
        EXPECT_EQ(map->GetMapY(), reach.lowestY);
        // At the zoom limit a wider pinch changes nothing, not even the map's place.
        map->ZoomMap(1000.0f);
        EXPECT_FLOAT_EQ(map->GetZoom(), MenuWorldMap::MAX_ZOOM);
        const int x = map->GetMapX();
        const int y = map->GetMapY();
        map->ZoomMap(10.0f);
        EXPECT_EQ(map->GetMapX(), x);
        EXPECT_EQ(map->GetMapY(), y);
        map->ZoomMap(-1000.0f);
        EXPECT_FLOAT_EQ(map->GetZoom(), MenuWorldMap::MIN_ZOOM);
        m_menus->PopMenu(MenuWorldMap::NAME);
        Frame();
    }
    quest->SetState(state);
    map->SetAllUnlocked(false);
}

TEST_F(InGameMenusHubTest, AWorldMapFlatAlongAnAxisKeepsItsPlaceThereWhenZoomed)
{
    MenuWorldMap* map = MenuWorldMap::GetInstance();
    map->SetAllUnlocked(true);
    m_menus->PushMenu(MenuWorldMap::NAME);
    quire::character* clip = m_movie->Find("MapButtons");
    ASSERT_NE(clip, nullptr);
    // Away from every drag limit, so that a wrong move is not hidden by the clamping.
    map->DragMap(-60, 100);
    struct Case
    {
        const char* what;
        float xScale, yScale;
        bool keepsX, keepsY;
    };
    for (const Case& c :
         {Case{"no width", 0.0f, 1.0f, true, false}, Case{"no height", 1.0f, 0.0f, false, true},
          Case{"neither", 0.0f, 0.0f, true, true}})
    {
        SCOPED_TRACE(c.what);
        const int x = map->GetMapX();
        const int y = map->GetMapY();
        quire::matrix flat = clip->get_matrix();
        flat.set_scale_rotation(c.xScale, c.yScale, flat.get_rotation());
        clip->set_matrix(flat);
        const float zoom = map->GetZoom();
        map->ZoomMap(4.0f);
        EXPECT_GT(map->GetZoom(), zoom);
        if (c.keepsX)
        {
            EXPECT_EQ(map->GetMapX(), x);
        }
        if (c.keepsY)
        {
            EXPECT_EQ(map->GetMapY(), y);
        }
    }
    m_menus->PopMenu(MenuWorldMap::NAME);
    Frame();
    map->SetAllUnlocked(false);
}

TEST_F(InGameMenusHubTest, TheMouseDragsTheWorldMapWithTheLeftButtonAndZoomsItWithTheWheel)
{
    MenuWorldMap* map = MenuWorldMap::GetInstance();
    map->SetAllUnlocked(true);
    m_menus->PushMenu(MenuWorldMap::NAME);
    const auto event = [](int kind, int x, int y, float wheel)
    {
        ferrix::SEvent mouse{};
        mouse.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
        mouse.MouseInput.Event = kind;
        mouse.MouseInput.X = x;
        mouse.MouseInput.Y = y;
        mouse.MouseInput.Wheel = wheel;
        return mouse;
    };
    // Through the application's engine input, as the window sends it.
    const auto mouse = [&event](int kind, int x, int y, float wheel = 0.0f)
    { (void)App().onEvent(event(kind, x, y, wheel)); };
    // A move without the button held moves nothing; with it, the map follows the cursor.
    mouse(ferrix::EMIE_MOUSE_MOVED, 200, 100);
    EXPECT_EQ(map->GetMapX(), 100);
    mouse(ferrix::EMIE_LMOUSE_PRESSED_DOWN, 200, 100);
    mouse(ferrix::EMIE_MOUSE_MOVED, 170, 130);
    EXPECT_EQ(map->GetMapX(), 70);
    EXPECT_EQ(map->GetMapY(), 270);
    mouse(ferrix::EMIE_MOUSE_MOVED, 180, 135);
    EXPECT_EQ(map->GetMapX(), 80) << "each move steps from the last one";
    EXPECT_EQ(map->GetMapY(), 275);
    mouse(ferrix::EMIE_LMOUSE_LEFT_UP, 180, 135);
    mouse(ferrix::EMIE_MOUSE_MOVED, 100, 100);
    EXPECT_EQ(map->GetMapX(), 80) << "released";
    mouse(ferrix::EMIE_MOUSE_WHEEL, 100, 100, 1000.0f);
    EXPECT_FLOAT_EQ(map->GetZoom(), MenuWorldMap::MAX_ZOOM);
    // The map takes the left button, moves and the wheel, and leaves the other buttons.
    ferrix::IEventReceiver& handler = map->GetInputHandler();
    struct Taken
    {
        int kind;
        bool consumed;
    };
    for (const Taken& t :
         {Taken{ferrix::EMIE_LMOUSE_PRESSED_DOWN, true}, Taken{ferrix::EMIE_LMOUSE_LEFT_UP, true},
          Taken{ferrix::EMIE_MOUSE_MOVED, true}, Taken{ferrix::EMIE_RMOUSE_PRESSED_DOWN, false},
          Taken{ferrix::EMIE_MMOUSE_LEFT_UP, false}})
    {
        EXPECT_EQ(handler.onEvent(event(t.kind, 70, 130, 0.0f)), t.consumed) << t.kind;
    }
    m_menus->PopMenu(MenuWorldMap::NAME);
    Frame();
    // Hidden, the map hears the mouse no more.
    mouse(ferrix::EMIE_MOUSE_WHEEL, 100, 100, -1000.0f);
    EXPECT_FLOAT_EQ(map->GetZoom(), MenuWorldMap::MAX_ZOOM);
    map->SetAllUnlocked(false);
}

TEST_F(InGameMenusHubTest, TheWorldMapTravelsToAPlaceOnlyOnceTheHeroHasUnlockedIt)
{
    m_menus->PushMenu(MenuWorldMap::NAME);
    const quire::as_value outskirts(0);
    const int loads = GSLevel::s_loadCount;
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_FastTravel", "travel", &outskirts, 1));
    EXPECT_EQ(GSLevel::s_loadCount, loads) << "a locked place is not travelled to";
    m_hero->SG_SetFastTravelIdUnlocked("FT_Outskirts_Gate", true, -1);
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_FastTravel", "travel", &outskirts, 1));
    EXPECT_EQ(GSLevel::s_loadCount, loads + 1);
    EXPECT_EQ(GSLevel::s_lastLoad.name,
              Arrays::LevelList::members[Arrays::GetMemberIDByString<Arrays::LevelList>(
                                             "cragfall_outskirts")]
                  .LevelFile);
}

TEST_F(InGameMenusHubTest, OneFingerDragsTheWorldMapAndASecondOnePinchesIt)
{
    MenuWorldMap* map = MenuWorldMap::GetInstance();
    map->SetAllUnlocked(true);
    m_menus->PushMenu(MenuWorldMap::NAME);
    EventManager& events = *App().m_eventManager;
    // Touch positions come row first: the map's x follows the touch's second coordinate.
    events.Raise(EvTouchScreenPress(Point2D<short>(150, 300), 1, true));
    events.Raise(EvTouchScreenMove(Point2D<short>(170, 280), 1));
    EXPECT_EQ(map->GetMapX(), 100 - 20);
    EXPECT_EQ(map->GetMapY(), 240 + 20);
    // Each further step of the finger moves the map by that step alone, not by the whole way
    // from where the finger came down.
    events.Raise(EvTouchScreenMove(Point2D<short>(175, 270), 1));
    EXPECT_EQ(map->GetMapX(), 100 - 20 - 10);
    EXPECT_EQ(map->GetMapY(), 240 + 20 + 5);
    events.Raise(EvTouchScreenMove(Point2D<short>(170, 280), 1));
    EXPECT_EQ(map->GetMapX(), 100 - 20);
    EXPECT_EQ(map->GetMapY(), 240 + 20);
    // The second finger turns the drag into a pinch at once: spreading them zooms in.
    events.Raise(EvTouchScreenPress(Point2D<short>(170, 380), 2, true));
    EXPECT_EQ(map->GetInputHandler().GetFingerCount(), 2u);
    events.Raise(EvTouchScreenMove(Point2D<short>(170, 420), 2));
    EXPECT_NEAR(map->GetZoom(), 1.0f + 40.0f * MenuWorldMap::ZOOM_SPEED, 1e-4f);
    events.Raise(EvTouchScreenPress(Point2D<short>(170, 420), 2, false));
    events.Raise(EvTouchScreenPress(Point2D<short>(170, 280), 1, false));
    EXPECT_EQ(map->GetInputHandler().GetFingerCount(), 0u);
    m_menus->PopMenu(MenuWorldMap::NAME);
    // Hidden, the map no longer takes the touches.
    const int x = map->GetMapX();
    events.Raise(EvTouchScreenPress(Point2D<short>(150, 300), 1, true));
    events.Raise(EvTouchScreenMove(Point2D<short>(150, 200), 1));
    events.Raise(EvTouchScreenPress(Point2D<short>(150, 200), 1, false));
    EXPECT_EQ(map->GetMapX(), x);
    map->SetAllUnlocked(false);
}

TEST_F(InGameMenusHubTest, TheDebugOverlayWritesTheChosenStatisticsAndHidesWithNone)
{
    MenuDebugHUD* overlay = MenuDebugHUD::GetInstance();
    ASSERT_TRUE(overlay->IsValidMenu());
    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        overlay->SetToggle(i, false);
    }
    overlay->SetToggle(MenuDebugHUD::FPS, true);
    overlay->SetToggle(MenuDebugHUD::PLAYER_INVENTORY, true);
    overlay->SetToggle(MenuDebugHUD::DUMP_MEMORY, true);
    overlay->GetCounters()["TargetList::Search"] = 4;
    overlay->GetCounters()["TargetList::SearchOListSize"] = 10;
    overlay->SetToggle(MenuDebugHUD::TARGET_SEARCH, true);
    overlay->Update();
    const std::string& text = overlay->GetStatsText();
    EXPECT_EQ(text.rfind("fps: 30\n", 0), 0u) << text;
    EXPECT_NE(text.find("searchTarget : 4 calls (2 obj avg)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("searchTargetRect : 0 calls (0 obj avg)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player-0-gold: " + std::to_string(m_hero->GetInventory().GetGold())),
              std::string::npos)
        << text;
    EXPECT_TRUE(overlay->IsVisible());
    // The memory dump acts once: its toggle is off afterwards, and saved so.
    EXPECT_FALSE(overlay->GetToggle(MenuDebugHUD::DUMP_MEMORY));
    overlay->SetToggle(MenuDebugHUD::DUMP_MEMORY, true);
    ASSERT_TRUE(overlay->LoadFromFile());
    EXPECT_FALSE(overlay->GetToggle(MenuDebugHUD::DUMP_MEMORY));
    EXPECT_TRUE(overlay->GetToggle(MenuDebugHUD::FPS));

    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        overlay->SetToggle(i, false);
    }
    overlay->Update();
    EXPECT_EQ(overlay->GetStatsText(), "");
    EXPECT_FALSE(overlay->IsVisible());
}

TEST_F(InGameMenusHubTest, TheDebugOverlayWritesTheEffectsCameraAndTargetLines)
{
    MenuDebugHUD* overlay = MenuDebugHUD::GetInstance();
    ASSERT_TRUE(overlay->IsValidMenu());
    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        overlay->SetToggle(i, false);
    }
    overlay->SetToggle(MenuDebugHUD::ANIMATED_FX, true);
    overlay->SetToggle(MenuDebugHUD::CAMERAS, true);
    overlay->SetToggle(MenuDebugHUD::PLAYER_TARGET, true);
    const ferrix::scene::ICameraSceneNode* camera =
        App().GetCurrentLevel()->m_camera->GetCameraNode();
    ASSERT_NE(camera, nullptr);
    std::uint32_t free = 0;
    std::uint32_t inUse = 0;
    Singleton<VisualFXManager>::s_inst.DBG_GetAnimatedFXStats(free, inUse);
    overlay->Update();
    const std::string& text = overlay->GetStatsText();
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "fx: %u + %u = %u\ncam-vfov: %d deg\ncam-nearclip: %.f\ncam-farclip: %.f\n",
                  inUse, free, inUse + free, static_cast<int>(camera->getFOV() * 57.295776f),
                  static_cast<double>(camera->getNearValue()),
                  static_cast<double>(camera->getFarValue()));
    EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
    EXPECT_EQ(text.find("player-target: "), std::string::npos) << "the hero targets nothing";
    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        overlay->SetToggle(i, false);
    }
    overlay->Update();
}

/// The same menus over the sample crypt, with its monsters.
class InGameMenusCryptTest : public InGameMenusHubTest
{
protected:
    const char* LevelFile() const override { return "dungeon_crypt.mlx"; }
};

TEST_F(InGameMenusCryptTest, TheMapSheetMarksTheHeroAndTheMonstersOfTheVisitedRoomOnly)
{
    MenuCharMenu_Map* sheet = MenuCharMenu_Map::GetInstance();
    ASSERT_TRUE(sheet->IsValidMenu());
    auto* skeleton = dynamic_cast<Character*>(
        App().m_objectManager->GetObjectByName("skeleton_01", -1, false).GetObject());
    ASSERT_NE(skeleton, nullptr);
    // The hero has visited only the entry, where it stands: the skeleton steps into it, near
    // the hero so that the map centred on the hero sees it; the other monsters, in the hall and
    // the throne room not yet visited, get no mark.
    skeleton->SetPosition(Point3D<float>(50.0f, 150.0f, 0.0f), true);
    m_hero->SetPosition(Point3D<float>(-50.0f, 50.0f, 0.0f), true);
    m_menus->PushMenu(MenuCharMenu_Map::NAME);
    // The marks are where things stood when the sheet opened.
    const Point3D<float> heroAt = m_hero->GetPosition();
    const Point3D<float> skeletonAt = skeleton->GetPosition();
    Frame();
    ASSERT_NE(sheet->GetMapCamera(), nullptr);
    EXPECT_EQ(sheet->GetMapCentre(), heroAt);
    // The visited room's floors, widened by their own extent, give the reach of the panning.
    EXPECT_LT(sheet->GetBoundsMin().x, sheet->GetBoundsMax().x);
    EXPECT_LT(sheet->GetBoundsMin().y, sheet->GetBoundsMax().y);
    struct Marked
    {
        const char* what;
        int type;
        Point3D<float> at;
    };
    for (const Marked& marked : {Marked{"hero", MenuCharMenu_Map::ICON_LOCAL_PLAYER, heroAt},
                                 Marked{"skeleton", MenuCharMenu_Map::ICON_MONSTER, skeletonAt}})
    {
        SCOPED_TRACE(marked.what);
        const std::vector<MenuCharMenu_Map::Icon>& icons = sheet->GetIcons(marked.type);
        const auto icon = std::find_if(icons.begin(), icons.end(),
                                       [&marked](const MenuCharMenu_Map::Icon& candidate)
                                       { return candidate.position == marked.at; });
        ASSERT_NE(icon, icons.end());
        quire::character* clip = icon->clip.get();
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->get_visible());
        // Over the map, and showing the frame of its type.
        quire::rect map;
        ASSERT_TRUE(
            QuireUtils::GetAbsoluteBoundingRect(m_movie->Find("menu_MapSheet.RenderMap"), map));
        const float x = clip->get_matrix().m_[0][2] / 20.0f;
        const float y = clip->get_matrix().m_[1][2] / 20.0f;
        EXPECT_GE(x, map.m_x_min);
        EXPECT_LE(x, map.m_x_max);
        EXPECT_GE(y, map.m_y_min);
        EXPECT_LE(y, map.m_y_max);
        EXPECT_EQ(quire::cast_to<quire::sprite_instance>(clip)->get_current_frame(), marked.type);
    }
    const Structs::LevelDeclaration* row =
        Arrays::RowAt<Arrays::LevelList>(App().GetCurrentLevel()->m_levelIndex);
    ASSERT_NE(row, nullptr);
    const auto* name =
        quire::cast_to<quire::edit_text_character>(m_movie->Find("menu_MapSheet.MapName"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->get_text_value().c_str(), App().m_stringManager->getString(row->LevelName));

    // Zoomed far out only the always-drawn types stay, at their smallest scale.
    sheet->GetMapCamera()->m_zoom = -2.0f;
    Frame();
    ASSERT_EQ(sheet->GetIcons(MenuCharMenu_Map::ICON_LOCAL_PLAYER).size(), 1u);
    quire::character* hero = sheet->GetIcons(MenuCharMenu_Map::ICON_LOCAL_PLAYER)[0].clip.get();
    EXPECT_TRUE(hero->get_visible());
    EXPECT_NEAR(hero->get_matrix().get_x_scale(), MenuCharMenu_Map::MIN_SCALE, 1e-3f);
    ASSERT_EQ(sheet->GetIcons(MenuCharMenu_Map::ICON_MONSTER).size(), 1u);
    EXPECT_FALSE(sheet->GetIcons(MenuCharMenu_Map::ICON_MONSTER)[0].clip->get_visible());

    m_menus->PopMenu(MenuCharMenu_Map::NAME);
    Frame();
    EXPECT_EQ(sheet->GetMapCamera(), nullptr);
    EXPECT_EQ(Scene()->getActiveCamera(), App().GetCurrentLevel()->m_camera->GetCameraNode());
    // A second visit marks the same things anew, under new clip names.
    m_menus->PushMenu(MenuCharMenu_Map::NAME);
    ASSERT_EQ(sheet->GetIcons(MenuCharMenu_Map::ICON_LOCAL_PLAYER).size(), 1u);
    EXPECT_NE(sheet->GetIcons(MenuCharMenu_Map::ICON_LOCAL_PLAYER)[0].clip.get(), hero);
    m_menus->PopMenu(MenuCharMenu_Map::NAME);
}

TEST_F(InGameMenusCryptTest, TheMapSheetMarksTheTargetsOfTheCurrentQuestWhereverTheyAre)
{
    MenuCharMenu_Map* sheet = MenuCharMenu_Map::GetInstance();
    auto* spider = dynamic_cast<Character*>(
        App().m_objectManager->GetObjectByName("spider_01", -1, false).GetObject());
    ASSERT_NE(spider, nullptr);
    // "The spider cave": clear the spiders of any level.
    constexpr int SPIDER_CAVE = 52;
    Quest* quest = m_hero->SG_GetQuestByID(SPIDER_CAVE, -1);
    ASSERT_NE(quest, nullptr);
    quest->SetState(Quest::Active);
    quest->Compile();
    m_hero->SG_SetCurrentQuest(SPIDER_CAVE, -1);
    ASSERT_EQ(m_hero->SG_GetCurrentQuest(-1), SPIDER_CAVE);

    m_menus->PushMenu(MenuCharMenu_Map::NAME);
    const std::vector<MenuCharMenu_Map::Icon>& marks =
        sheet->GetIcons(MenuCharMenu_Map::ICON_OBJECTIVE);
    ASSERT_EQ(marks.size(), 1u) << "the one spider, outside the visited room too";
    EXPECT_EQ(marks[0].position, spider->GetPosition());
    m_menus->PopMenu(MenuCharMenu_Map::NAME);

    // Once the spider is down the objective wants no one: no mark.
    spider->Kill(nullptr, true);
    quest->Compile();
    m_menus->PushMenu(MenuCharMenu_Map::NAME);
    EXPECT_TRUE(sheet->GetIcons(MenuCharMenu_Map::ICON_OBJECTIVE).empty());
    m_menus->PopMenu(MenuCharMenu_Map::NAME);
}

TEST_F(InGameMenusCryptTest, TheMapTakesFingersOnItsRenderZoneWhileTheLegendIsHidden)
{
    MenuCharMenu_Map* sheet = MenuCharMenu_Map::GetInstance();
    ZoomHandler* zoom = App().m_zoomHandler;
    m_menus->PushMenu(MenuCharMenu_Map::NAME);
    Frame();
    ASSERT_TRUE(zoom->IsInMapMode());
    quire::rect map;
    ASSERT_TRUE(QuireUtils::GetAbsoluteBoundingRect(m_movie->Find("menu_MapSheet.RenderMap"), map));
    const auto inX = static_cast<short>((map.m_x_min + map.m_x_max) / 2);
    const auto inY = static_cast<short>((map.m_y_min + map.m_y_max) / 2);
    const auto outX = static_cast<short>(map.m_x_max + 5);
    struct Case
    {
        bool legend;
        short x;
        std::size_t fingers;
    };
    for (const Case& c : {Case{false, inX, 1}, Case{true, inX, 0}, Case{false, outX, 0}})
    {
        sheet->SetLegendShown(c.legend);
        // Touch events give the screen's y first.
        const EvTouchScreenPress down(Point2D<short>(inY, c.x), 9, true);
        (void)zoom->onEvent(&down, nullptr);
        EXPECT_EQ(zoom->GetFingerCount(), c.fingers) << c.legend << ' ' << c.x;
        const EvTouchScreenPress up(Point2D<short>(inY, c.x), 9, false);
        (void)zoom->onEvent(&up, nullptr);
    }
    sheet->SetLegendShown(false);
    m_menus->PopMenu(MenuCharMenu_Map::NAME);
    Frame();
    EXPECT_FALSE(zoom->IsInMapMode()) << "the level camera takes every finger again";
}

TEST_F(InGameMenusHubTest, CharacterMenuFrameWithTheAvatarPaneOnLlvmpipe)
{
    const auto median = [this](int frames)
    {
        std::vector<double> ms;
        for (int i = 0; i < frames; ++i)
        {
            ms.push_back(Frame());
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    (void)median(5);
    const double game = median(31);
    m_menus->PushMenu(MenuCharMenu_InvMain::NAME);
    (void)median(5);
    const double sheet = median(31);
    m_menus->PopMenu(MenuCharMenu_InvMain::NAME);
    std::printf("frame median: game view %.2f ms, character sheet with the avatar pane %.2f ms\n",
                game, sheet);
    EXPECT_GT(sheet, 0.0);
}

}  // namespace
