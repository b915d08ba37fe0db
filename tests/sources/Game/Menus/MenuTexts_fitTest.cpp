// Every text a player meets in the menus, in every game language, laid out by the flash player in
// the running game on a real OpenGL ES 2.0 context: each shown field holds its text inside its
// box (a field without "multiline" on one line), shows no symbol name where a text belongs, and
// its font draws every character of it.
#include "Core/Application/Application.h"
#include "Core/Device/DeviceLanguage.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/MenuLanguage.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroSkills.h"
#include "support/HubShop.h"
#include "support/LevelGame.h"
#include "support/SaveFolder.h"

#include "folio/Folio.h"
#include "quire/edit_text_character.h"
#include "quire/sprite_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace
{

/// Laid-out glyphs may reach this far past a box edge (twips) before they count as outside:
/// the rounding of the glyphs' advances.
constexpr float FIT_SLACK = 20.0f;

/// Where the laid-out text of a field lies, from its glyph records (field twips).
struct TextExtent
{
    int lines = 0;
    float right = 0.0f;
    float lowestBaseline = 0.0f;
    std::string missingGlyphs;
};

TextExtent ExtentOf(const quire::edit_text_character& field)
{
    TextExtent extent;
    std::vector<float> baselines;
    for (const quire::text_glyph_record& record : field.get_glyph_records())
    {
        if (record.m_glyphs.empty())
        {
            continue;
        }
        float x = record.m_style.m_x_offset;
        for (const quire::glyph& g : record.m_glyphs)
        {
            x += g.m_advance;
            if (g.m_code != ' ' && g.m_bitmap == nullptr && g.m_glyph_index < 0 && g.m_kind == 0)
            {
                extent.missingGlyphs += std::to_string(g.m_code) + " ";
            }
        }
        extent.right = std::max(extent.right, x);
        const float y = record.m_style.m_y_offset;
        if (std::find(baselines.begin(), baselines.end(), y) == baselines.end())
        {
            baselines.push_back(y);
        }
        extent.lowestBaseline = std::max(extent.lowestBaseline, y);
    }
    extent.lines = static_cast<int>(baselines.size());
    return extent;
}

/// What is wrong with the shown text of field ("" when nothing is).
std::string FaultOf(const quire::edit_text_character& field)
{
    static const std::regex SYMBOL("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
    const std::string text = field.get_text_value().c_str();
    if (std::regex_match(text, SYMBOL))
    {
        return "shows the symbol name";
    }
    if (text.empty())
    {
        return "";
    }
    const quire::edit_text_character_def& def = *field.get_definition();
    const float width = def.m_rect.m_x_max - def.m_rect.m_x_min;
    const float height = def.m_rect.m_y_max - def.m_rect.m_y_min;
    const TextExtent extent = ExtentOf(field);
    if (!extent.missingGlyphs.empty())
    {
        return "has no glyphs for " + extent.missingGlyphs;
    }
    if (!def.m_multiline && extent.lines > 1)
    {
        return "breaks into " + std::to_string(extent.lines) + " lines";
    }
    if (extent.right > width + FIT_SLACK)
    {
        return "runs " + std::to_string(static_cast<int>(extent.right - width)) +
               " twips past the right edge";
    }
    if (extent.lowestBaseline > height + FIT_SLACK)
    {
        return "runs " + std::to_string(static_cast<int>(extent.lowestBaseline - height)) +
               " twips below the bottom";
    }
    return "";
}

/// Every shown text field under clip (its path path), with the fault of each one that has one.
void CollectFaults(quire::character* clip, const std::string& path,
                   std::vector<std::string>& faults)
{
    if (clip == nullptr || !clip->get_visible())
    {
        return;
    }
    if (const auto* field = quire::cast_to<quire::edit_text_character>(clip))
    {
        const std::string fault = FaultOf(*field);
        if (!fault.empty())
        {
            faults.push_back(path + " \"" + field->get_text_value().c_str() + "\" " + fault);
        }
        return;
    }
    auto* sprite = quire::cast_to<quire::sprite_instance>(clip);
    if (sprite == nullptr)
    {
        return;
    }
    quire::display_list& children = sprite->get_display_list();
    for (int i = 0; i < children.size(); ++i)
    {
        quire::character* child = children.get_character(i);
        if (child != nullptr)
        {
            const std::string name = child->get_name().c_str();
            CollectFaults(child, path + "." + (name.empty() ? "#" + std::to_string(i) : name),
                          faults);
        }
    }
}

const char* const LANGUAGE_NAMES[GAME_LANGUAGE_COUNT] = {"en", "fr", "de", "it",
                                                         "ja", "ko", "zh", "es"};

/// A menu the player reaches, by the movie that holds it; a null name stands for the whole
/// movie as it shows without a menu pushed (the HUD). A button of the menu, when given, is
/// tapped once it shows, for what the tap shows.
struct ShownMenu
{
    int movie;
    const char* name;
    const char* button = nullptr;
};

/// Shows each menu in each language, a frame each, and gathers the faults of its texts.
std::vector<std::string> FaultsOfMenus(MenuManager& menus, const std::vector<ShownMenu>& shown,
                                       const std::function<void()>& frame)
{
    std::vector<std::string> faults;
    for (int language = 0; language < GAME_LANGUAGE_COUNT; ++language)
    {
        EXPECT_TRUE(MenuLanguage::Apply(language));
        for (const ShownMenu& menu : shown)
        {
            Folio* movie = menus.m_multiMenuManager.GetMovie(menu.movie);
            quire::character* clip = movie == nullptr       ? nullptr
                                     : menu.name != nullptr ? movie->Find(menu.name)
                                                            : movie->GetFlashRoot();
            const std::string name = menu.name != nullptr ? menu.name : "movie";
            if (clip == nullptr)
            {
                faults.push_back(name + " is not in its movie");
                continue;
            }
            if (menu.name != nullptr)
            {
                menus.PushMenu(menu.name);
            }
            if (menu.button != nullptr)
            {
                const std::string button = std::string(menu.name) + "." + menu.button;
                EXPECT_TRUE(movie->InvokeASCallback(button.c_str(), "on_clicked", nullptr, 0))
                    << button;
            }
            frame();
            std::vector<std::string> found;
            CollectFaults(clip, name, found);
            for (const std::string& fault : found)
            {
                faults.push_back(std::string(LANGUAGE_NAMES[language]) + " " + fault);
            }
            if (menu.name != nullptr)
            {
                menus.PopMenu(menu.name);
            }
        }
    }
    EXPECT_TRUE(MenuLanguage::Apply(0));
    return faults;
}

void ReportFaults(const std::vector<std::string>& faults)
{
    for (const std::string& fault : faults)
    {
        ADD_FAILURE() << fault;
    }
}

class MenuTextsFitFrontTest : public LevelGame
{
protected:
    void SetUp() override { ASSERT_TRUE(StartToFirstMenu()); }
    testing_support::SaveFolder m_saves;
};

TEST_F(MenuTextsFitFrontTest, EveryMenuTextBeforeALevelFitsItsFieldInEveryLanguage)
{
    constexpr int MAIN = MenuManager::MOVIE_MAIN_MENUS;
    constexpr int SHARED = MenuManager::MOVIE_SHARED;
    const std::vector<ShownMenu> shown = {
        {MAIN, "menu_MainMenu"},         {SHARED, "menu_options"},
        {MAIN, "menu_language"},         {MAIN, "menu_SelectClass"},
        {MAIN, "menu_EnterName"},        {MAIN, "menu_confirm"},
        {MAIN, "menu_Multiplayer"},      {MAIN, "menu_Multiplayer_Game_Type"},
        {MAIN, "menu_MultiLogin"},       {MAIN, "menu_MultiplayerJoin"},
        {MAIN, "menu_MultiplayerLobby"}, {MAIN, "menu_VerificationLoading"},
    };
    MenuManager* menus = MenuManager::GetInstance();
    ASSERT_NE(menus, nullptr);
    ReportFaults(FaultsOfMenus(*menus, shown, [this] { Frame(); }));
    // The effects' toggle once more with the effects muted, and then back.
    Folio* movie = menus->m_multiMenuManager.GetMovie(SHARED);
    ASSERT_NE(movie, nullptr);
    const auto toggle = [movie] {
        (void)movie->InvokeASCallback("_root.menu_options.option_VolumeFX", "onRelease", nullptr,
                                      0);
    };
    toggle();
    ReportFaults(FaultsOfMenus(*menus, {{SHARED, "menu_options"}}, [this] { Frame(); }));
    toggle();
    // The notices of the page buttons on a machine without the pages' hosts or a network.
    ReportFaults(FaultsOfMenus(*menus,
                               {{SHARED, "menu_options", "btn_portal"},
                                {SHARED, "menu_options", "btn_leaderboards"},
                                {SHARED, "menu_options", "btn_promotion"}},
                               [this] { Frame(); }));
}

class MenuTextsFitLevelTest : public testing_support::HubShop
{
};

TEST_F(MenuTextsFitLevelTest, EveryInGameMenuTextFitsItsFieldInEveryLanguage)
{
    constexpr int CHARACTER = MenuManager::MOVIE_CHARACTER_MENU;
    const std::vector<ShownMenu> shown = {
        {CHARACTER, "menu_InventorySheetMain"},
        {CHARACTER, "menu_InventorySheetDetails"},
        {CHARACTER, "menu_StatsSheet"},
        {CHARACTER, "menu_SkillsSheet"},
        {CHARACTER, "menu_QuestsSheet"},
        {CHARACTER, "menu_MapSheet"},
        {CHARACTER, "menu_Merchant"},
        {CHARACTER, "menu_FastTravel"},
        {CHARACTER, "menu_Ingame"},
        {MenuManager::MOVIE_HUD, "menu_hud_confirm"},
        {MenuManager::MOVIE_HUD, nullptr},
        {MenuManager::MOVIE_SHARED, "menu_MultiplayerLobbyMulti"},
        {MenuManager::MOVIE_SHARED, "menu_options"},
    };
    // A hero who may choose his specialisation and train his skills: every button of the
    // stats and skills sheets shows. The merchant has traded once, so that the shop lists his
    // wares with their prices, and the HUD prompts for the crypt's exit, naming the level in
    // the language shown.
    while (m_hero->SG_GetPlayerLevel() < HeroSkills::SUBCLASS_LEVEL)
    {
        m_hero->LevelUp(0);
    }
    HeroSkills::VerifySubclassTime(*m_hero);
    ASSERT_NE(m_merchant, nullptr);
    m_merchant->Interact(m_hero);
    Frame();
    m_menus->PopMenu("menu_Merchant");
    Frame();
    const Structs::LevelDeclaration* crypt = Arrays::RowAt<Arrays::LevelList>(
        Arrays::GetMemberIDByString<Arrays::LevelList>("dungeon_crypt"));
    ASSERT_NE(crypt, nullptr);
    const auto promptAndFrame = [this, crypt]
    {
        const char* name = App().m_stringManager->getString(crypt->LevelName);
        const quire::as_value prompt[] = {quire::as_value(true),
                                          quire::as_value(name != nullptr ? name : ""),
                                          quire::as_value("dungeon_crypt"), quire::as_value(0)};
        (void)m_menus->GetHUDRoot()->InvokeASCallback("_root", "DisplayFastTravel", prompt, 4);
        // The skill slots name the hero's skills in the language shown.
        (void)m_menus->GetHUDRoot()->InvokeASCallback("_root", "showSkillLabels", nullptr, 0);
        Frame();
    };
    ReportFaults(FaultsOfMenus(*m_menus, shown, promptAndFrame));
}

}  // namespace
