// The main menu's texts drawn by the menu manager on a headless OpenGL ES 2.0 context: the
// sample bundle's menu movies, their edit-text fields in the menus' face from the bundle's font
// mapping, the glyph atlas and the engine renderer. Pixel probes only: where the text's ink lies,
// never the glyphs' exact pixels, which differ between FreeType versions. The HUD's texts lie
// beneath its fade to black.
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "GameTestPaths.h"
#include "support/GameGLDevice.h"

#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"
#include "quire/edit_text_character.h"
#include "quire/glyph_provider.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/sprite_instance.h"
#include "quire/texture_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int TEXT_SCREEN_PX = 480;
/// The menus movie's stage in twips; it is stretched over the whole screen.
constexpr int MOVIE_W = 9600;
constexpr int MOVIE_H = 6400;
/// A channel this close to the text's colour counts as the text's ink.
constexpr int INK_TOLERANCE = 24;

/// A box of the stage, in twips.
struct Box
{
    int x0, x1, y0, y1;
};

/// The pixels of colour inside box on a screenshot of the menus.
int InkIn(const ferrix::video::CImage& shot, const Box& box, const int (&colour)[3])
{
    int ink = 0;
    for (int y = box.y0 * TEXT_SCREEN_PX / MOVIE_H; y < box.y1 * TEXT_SCREEN_PX / MOVIE_H; ++y)
    {
        for (int x = box.x0 * TEXT_SCREEN_PX / MOVIE_W; x < box.x1 * TEXT_SCREEN_PX / MOVIE_W; ++x)
        {
            const unsigned char* p = shot.getData() + y * shot.getPitch() + x * 3;
            bool near = true;
            for (int c = 0; c < 3; ++c)
            {
                near = near && std::abs(p[c] - colour[c]) <= INK_TOLERANCE;
            }
            ink += near ? 1 : 0;
        }
    }
    return ink;
}

class MenuManagerTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(gl.device, nullptr);
        ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
        menus = std::make_unique<MenuManager>();
        for (int stage = 0; !menus->Init() && stage < 100; ++stage)
        {
        }
        menus->PushMenu("menu_MainMenu");
    }
    void TearDown() override { menus.reset(); }

    /// One frame of the menus over a black screen; its picture.
    boost::intrusive_ptr<ferrix::video::CImage> DrawFrame()
    {
        ferrix::video::IVideoDriver* driver = gl.device->getVideoDriver();
        driver->setClearColor(ferrix::video::SColor(255, 0, 0, 0));
        EXPECT_TRUE(driver->beginScene());
        driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
        menus->Update(false);
        menus->Draw(false);
        EXPECT_TRUE(driver->endScene());
        return driver->createScreenShot();
    }

    GameGLDevice gl{TEXT_SCREEN_PX};
    std::unique_ptr<MenuManager> menus;
};

TEST_F(MenuManagerTextTest, TheMainMenuShowsItsTitleAndButtonLabelsInTheirBoxes)
{
    // The title plate and the two buttons' faces of data/menus/cfmenus.json, and the colours of
    // their texts.
    const Box title{2800, 6800, 600, 1100};
    const Box newHero{660, 3540, 2560, 3080};
    const Box load{660, 3540, 3400, 3920};
    const int titleInk[3] = {70, 24, 18};
    const int labelInk[3] = {48, 28, 18};

    const boost::intrusive_ptr<ferrix::video::CImage> shot = DrawFrame();
    ASSERT_TRUE(shot);
    EXPECT_GT(InkIn(*shot, title, titleInk), 200);
    EXPECT_GT(InkIn(*shot, newHero, labelInk), 60);
    EXPECT_GT(InkIn(*shot, load, labelInk), 25);
    // The label of one button stays inside that button (the strip right of it, short of the
    // hero's card).
    EXPECT_EQ(InkIn(*shot, Box{3360, 5900, 3160, 3320}, labelInk), 0);

    // The ink is the field's: emptied, the plate shows none.
    auto* field = quire::cast_to<quire::edit_text_character>(
        menus->GetRoot()->Find("menu_MainMenu.MENUS_234"));
    ASSERT_NE(field, nullptr);
    field->set_text_value(quire::qu_string(""), false);
    const boost::intrusive_ptr<ferrix::video::CImage> emptied = DrawFrame();
    ASSERT_TRUE(emptied);
    EXPECT_EQ(InkIn(*emptied, title, titleInk), 0);
    EXPECT_GT(InkIn(*emptied, newHero, labelInk), 60);
}

TEST_F(MenuManagerTextTest, TheHudsTextsLieUnderItsFadeToBlackAsTheirDepthsSay)
{
    // The HUD alone (the main menu would cover it), its status line showing a text: the line of
    // data/menus/cfhud.json and its text's colour.
    menus->PopMenu("menu_MainMenu");
    Folio* hud = menus->GetHUDRoot();
    ASSERT_NE(hud, nullptr);
    const Box statusText{1800, 7800, 5600, 6100};
    const int statusInk[3] = {240, 240, 230};
    // A first frame runs the movie's first actions, which hide the line.
    ASSERT_TRUE(DrawFrame());
    hud->SetVisible("status_line", true);
    hud->SetText("status_line.status_text", "Gold found", false);
    const boost::intrusive_ptr<ferrix::video::CImage> shown = DrawFrame();
    ASSERT_TRUE(shown);
    EXPECT_GT(InkIn(*shown, statusText, statusInk), 40);

    // The fade, black in the frames before its "hide" (the last of which tells the game), is
    // black over everything beneath it, the status line's text too.
    menus->PushMenu("menu_FadeToBlackScreen");
    auto* fade = quire::cast_to<quire::sprite_instance>(hud->Find("menu_FadeToBlackScreen"));
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->get_visible());
    ASSERT_TRUE(hud->GotoFrame(fade, "hide", false));
    hud->GotoFrame(fade, fade->get_current_frame() - 2, false);
    const boost::intrusive_ptr<ferrix::video::CImage> faded = DrawFrame();
    ASSERT_TRUE(faded);
    EXPECT_EQ(InkIn(*faded, statusText, statusInk), 0);
}

TEST_F(MenuManagerTextTest, TheStartUpDrawsThePreloadFontsGlyphsIntoTheAtlasBeforeAnyFrame)
{
    quire::player_context* context = menus->GetRoot()->GetPlayer()->get_context();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->get_glyph_provider(), nullptr);
    // The letters of both preload fonts' sizes at least, before the menus drew anything.
    EXPECT_GE(context->get_glyph_provider()->get_texture_cache()->get_used_count(), 2 * (26 + 26));
}

}  // namespace
