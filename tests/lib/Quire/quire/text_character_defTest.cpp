// Text drawing through the engine renderer on a headless OpenGL ES 2.0 context: a text field's
// border and background, underline, glow and blur passes and input cursor, checked by pixel
// probes (where ink lies, never the glyphs' exact pixels, which differ between FreeType
// versions).
#include "quire/text_character_def.h"

#include "QuireTestPaths.h"
#include "quire/edit_text_character.h"
#include "quire/effect.h"
#include "quire/event_id.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/render_handler_ferrix.h"
#include "support/ClipsMovie.h"
#include "support/QuireTestSupport.h"
#include "support/RecordingRenderHandler.h"
#include "support/video/ES2DriverFixture.h"

#include "Game/Menus/MenuFileSystem.h"
#include "ferrix/video/CImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace ferrix::video;

constexpr int SCREEN_W = 160;
constexpr int SCREEN_H = 64;
constexpr float TWIPS = 20.0f;
/// The field's box on the screen (pixels): at (10, 10), 120 x 40.
constexpr int BOX_X = 10;
constexpr int BOX_Y = 10;
constexpr int BOX_W = 120;
constexpr int BOX_H = 40;

/// Counts of the pixels of one shot.
struct Ink
{
    int inside = 0;       ///< not black, inside the field's box
    int outside = 0;      ///< not black, outside it
    int green = 0;        ///< mostly green (a glow)
    int red = 0;          ///< mostly red (the cursor)
    int partial = 0;      ///< grey between dark and bright (soft edges)
    int belowGlyphs = 0;  ///< lit in the rows under the letters' baseline
    int whiteRight = -1;  ///< the rightmost white column
    int redRight = -1;    ///< the rightmost red column
};

class text_drawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ready());
        renderer = std::make_unique<quire::render_handler_ferrix>(gl.driver.get());
        quire::set_render_handler(renderer.get());
        ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));
        context = new quire::player_context;
        context->create_glyph_providers(256, 256, 0, 0);
        // The renderer uploads the atlas images rendered while drawing before each draw.
        renderer->set_context(context.get());
        owner = new quire::player(context.get());
        quire::smart_ptr<quire::font> sans(new quire::font(owner.get()));
        sans->set_plain_name(quire::qu_string("_sans"));
        def = new quire::edit_text_character_def(owner.get(), BOX_W, BOX_H);
        def->m_font = sans;
        def->m_text_height = 24.0f * TWIPS;
        def->m_color = quire::rgba{255, 255, 255, 255};
        def->m_multiline = true;
        field =
            static_cast<quire::edit_text_character*>(def->create_character_instance(nullptr, 0));
        quire::matrix placed;
        placed.m_[0][2] = BOX_X * TWIPS;
        placed.m_[1][2] = BOX_Y * TWIPS;
        field->set_matrix(placed);
        field->update_world_matrix();
    }
    void TearDown() override
    {
        field = nullptr;
        def = nullptr;
        owner->clear_heap();
        owner = nullptr;
        context->create_glyph_providers(0, 0, 0, 0);
        quire::set_render_handler(nullptr);
    }

    /// Draws shown (the field when null) over a black screen; the picture.
    boost::intrusive_ptr<CImage> Shot(quire::character* shown = nullptr)
    {
        gl.driver->setClearColor(SColor(255, 0, 0, 0));
        gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(gl.driver->beginScene());
        renderer->begin_display(quire::rgba{}, 0, 0, SCREEN_W, SCREEN_H, 0.0f, SCREEN_W * TWIPS,
                                0.0f, SCREEN_H * TWIPS);
        (shown != nullptr ? shown : field.get())->display();
        renderer->end_display();
        EXPECT_TRUE(gl.driver->endScene());
        return gl.driver->createScreenShot();
    }

    /// Draws shown (the field when null) over a black screen and counts its ink.
    Ink Draw(quire::character* shown = nullptr)
    {
        const boost::intrusive_ptr<CImage> shot = Shot(shown);
        Ink ink;
        if (!shot)
        {
            ADD_FAILURE() << "no screen shot";
            return ink;
        }
        // The rows under the baseline of 24-pixel text whose box starts at the field's top.
        for (int y = 0; y < SCREEN_H; ++y)
        {
            for (int x = 0; x < SCREEN_W; ++x)
            {
                const auto* p = shot->getData() + y * shot->getPitch() + x * 3;
                const int r = p[0], g = p[1], b = p[2];
                const bool lit = r + g + b > 40;
                const bool inBox =
                    x >= BOX_X - 1 && x <= BOX_X + BOX_W && y >= BOX_Y - 1 && y <= BOX_Y + BOX_H;
                (inBox ? ink.inside : ink.outside) += lit ? 1 : 0;
                ink.green += g > 100 && r < 60 && b < 60 ? 1 : 0;
                ink.red += r > 150 && g < 60 && b < 60 ? 1 : 0;
                ink.redRight =
                    r > 150 && g < 60 && b < 60 ? std::max(ink.redRight, x) : ink.redRight;
                ink.whiteRight =
                    r > 200 && g > 200 && b > 200 ? std::max(ink.whiteRight, x) : ink.whiteRight;
                const bool grey = std::abs(r - g) < 16 && std::abs(g - b) < 16;
                ink.partial += grey && r > 30 && r < 200 ? 1 : 0;
                const int belowTop = y - BOX_Y;
                ink.belowGlyphs += lit && belowTop >= 24 && belowTop <= 27 ? 1 : 0;
            }
        }
        return ink;
    }

    void SetFilter(int kind, std::uint32_t argb, float blur, float strength, float distance = 0.0f)
    {
        quire::effect e;
        quire::filter f;
        f.m_distance = distance;
        f.m_kind = kind;
        f.m_color = argb;
        f.m_blur_x = f.m_blur_y = blur;
        f.m_strength = strength;
        e.m_filters.push_back(f);
        field->set_effect(e);
    }

    testing_support::ES2DriverFixture gl{SCREEN_W, SCREEN_H};
    std::unique_ptr<quire::render_handler_ferrix> renderer;
    quire::smart_ptr<quire::player_context> context;
    quire::smart_ptr<quire::player> owner;
    quire::smart_ptr<quire::edit_text_character_def> def;
    quire::smart_ptr<quire::edit_text_character> field;
};

TEST_F(text_drawing, TheBorderFillsTheBoxAndTheGlyphsStayInside)
{
    field->set_text_value(quire::qu_string("HIH"), false);
    const Ink plain = Draw();
    EXPECT_GT(plain.inside, 60);
    EXPECT_EQ(plain.outside, 0);

    field->set_member(quire::qu_stringi("backgroundColor"), quire::as_value(0x000050));
    field->set_member(quire::qu_stringi("border"), quire::as_value(true));
    const Ink bordered = Draw();
    // The background covers the box (less the glyphs and the outline).
    EXPECT_GT(bordered.inside, (BOX_W - 2) * (BOX_H - 2) * 9 / 10);
    EXPECT_EQ(bordered.outside, 0);
}

TEST_F(text_drawing, AnUnderlineRunsUnderTheBaseline)
{
    field->set_text_value(quire::qu_string("HIH"), true);
    const Ink plain = Draw();
    field->set_text_value(quire::qu_string("<u>HIH</u>"), true);
    const Ink underlined = Draw();
    EXPECT_EQ(plain.outside, 0);
    EXPECT_EQ(underlined.outside, 0);
    EXPECT_GT(underlined.belowGlyphs, plain.belowGlyphs + 20);
}

TEST_F(text_drawing, AGlowSurroundsTheGlyphsAndABlurSoftensThem)
{
    field->set_text_value(quire::qu_string("HIH"), false);
    const Ink plain = Draw();
    SetFilter(quire::filter::GLOW, 0xFF00FF00, 3.0f, 10.0f);
    const Ink glowing = Draw();
    EXPECT_EQ(plain.green, 0);
    EXPECT_GT(glowing.green, 40);
    EXPECT_GT(glowing.inside, plain.inside + 40);  // the glow reaches past the glyphs
    EXPECT_EQ(glowing.outside, 0);
    // A glow of strength 0 draws nothing of its own.
    SetFilter(quire::filter::GLOW, 0xFF00FF00, 3.0f, 0.0f);
    EXPECT_EQ(Draw().green, 0);

    SetFilter(quire::filter::BLUR, 0, 3.0f, 1.0f);
    const Ink blurred = Draw();
    EXPECT_GT(blurred.partial, plain.partial + 20);
    EXPECT_EQ(blurred.outside, 0);
}

TEST_F(text_drawing, ADropShadowFallsToTheRightBeneathTheText)
{
    field->set_text_value(quire::qu_string("HIH"), false);
    const Ink plain = Draw();
    SetFilter(quire::filter::DROP_SHADOW, 0xFFFF0000, 0.0f, 1.0f, 4.0f);
    const Ink shadowed = Draw();
    EXPECT_EQ(plain.red, 0);
    // Four pixels (80 twips) to the right; drawn first, so the white text covers it.
    EXPECT_EQ(shadowed.redRight, plain.whiteRight + 4);
    EXPECT_EQ(shadowed.whiteRight, plain.whiteRight);
    EXPECT_EQ(shadowed.outside, 0);
}

TEST_F(text_drawing, AFocusedInputFieldShowsItsCursor)
{
    def->m_readonly = false;
    field->set_text_value(quire::qu_string("HI"), false);
    EXPECT_EQ(Draw().red, 0);
    ASSERT_TRUE(field->on_event(quire::event_id(quire::event_id::SETFOCUS)));
    const Ink focused = Draw();
    EXPECT_GT(focused.red, 15);  // a red line the height of the text, two pixels wide
    EXPECT_EQ(focused.outside, 0);
}

TEST_F(text_drawing, GridFittedTextLandsOnWholePixels)
{
    field->set_text_value(quire::qu_string("HIH"), false);
    /// The field's picture with its left edge moved right by shift twips.
    const auto shifted = [&](float shift)
    {
        quire::matrix placed;
        placed.m_[0][2] = BOX_X * TWIPS + shift;
        placed.m_[1][2] = BOX_Y * TWIPS;
        field->set_matrix(placed);
        field->update_world_matrix();
        const boost::intrusive_ptr<CImage> shot = Shot();
        const std::size_t size = static_cast<std::size_t>(shot->getPitch()) * SCREEN_H;
        return std::vector<std::uint8_t>(shot->getData(), shot->getData() + size);
    };
    // A third of a pixel moves nothing of grid-fitted text; without grid fitting the glyphs'
    // edges blend into the next pixels.
    def->m_settings.m_grid_fit = 1;
    const std::vector<std::uint8_t> onPixel = shifted(0.0f);
    EXPECT_EQ(shifted(7.0f), onPixel);
    EXPECT_TRUE(renderer->get_pixel_snapping());
    def->m_settings.m_grid_fit = 0;
    EXPECT_EQ(shifted(0.0f), onPixel);
    EXPECT_NE(shifted(7.0f), onPixel);
    EXPECT_FALSE(renderer->get_pixel_snapping());
}

TEST_F(text_drawing, StaticTextDrawsItsGlyphOutlinesInsideItsBox)
{
    // The text movie's DefineText2, read with the outlines of its embedded face (the player's
    // own movies leave them out for the glyph atlas): "HR" in white, and a record of an
    // undefined font, which draws nothing.
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 0));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/text_movie.swf"))
                    .release());
    quire::character_def* def3 = movie->get_character_def(3);
    ASSERT_NE(quire::cast_to<quire::text_character_def>(def3), nullptr);
    const quire::smart_ptr<quire::character> caption(def3->create_character_instance(nullptr, 3));
    quire::matrix placed;
    placed.m_[0][2] = BOX_X * TWIPS;
    placed.m_[1][2] = BOX_Y * TWIPS;
    caption->set_matrix(placed);
    caption->update_world_matrix();
    quire_test::LogCapture log;
    const Ink ink = Draw(caption.get());
    EXPECT_GT(ink.inside, 30);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_GT(ink.whiteRight, BOX_X);
    // Two glyphs of 150 twips' advance from the box's left edge: 15 pixels.
    EXPECT_LE(ink.whiteRight, BOX_X + 15);
    EXPECT_EQ(ink.green + ink.red, 0);
    EXPECT_EQ(log.Errors().size(), 1u);  // the undefined font
}

TEST(text_character_def, StaticTextReadsItsRecordsAndLogsAnUndefinedFontAtEveryDraw)
{
    quire_test::RecordingRenderHandler recorder;
    quire_test::LoadedClipsMovie m("text_movie.swf");
    ASSERT_NE(m.movieRoot.get(), nullptr);
    quire::character* caption = m.Child("caption");
    ASSERT_NE(caption, nullptr);
    auto* def = quire::cast_to<quire::text_character_def>(caption->get_character_def());
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->get_records().size(), 2u);
    const quire::text_style& first = def->get_records()[0].m_style;
    EXPECT_EQ(first.m_font_id, 1);
    EXPECT_FLOAT_EQ(first.m_y_offset, 200.0f);
    EXPECT_TRUE(first.m_has_y_offset);
    EXPECT_EQ(def->get_records()[0].m_glyphs[1].m_glyph_index, 30);
    EXPECT_FLOAT_EQ(def->get_records()[0].m_glyphs[1].m_advance, 150.0f);
    EXPECT_EQ(def->get_records()[1].m_style.m_font_id, 9);
    EXPECT_FALSE(def->get_records()[1].m_style.m_has_x_offset);

    for (int draw = 1; draw <= 2; ++draw)
    {
        quire_test::LogCapture log;
        recorder.m_calls.clear();
        caption->display();
        ASSERT_EQ(log.Errors().size(), 1u) << draw;
        EXPECT_NE(log.Errors()[0].find("font_id = 9"), std::string::npos);
    }
}

TEST(text_character_def, UnderlinesAndMissingGlyphBoxesAreLines)
{
    quire_test::RecordingRenderHandler recorder;
    const quire::smart_ptr<quire::player> owner(new quire::player);
    quire::smart_ptr<quire::font> plain(new quire::font(owner.get()));
    quire::smart_ptr<quire::edit_text_character_def> def(
        new quire::edit_text_character_def(owner.get(), 400.0f, 40.0f));
    def->m_font = plain;
    quire::smart_ptr<quire::edit_text_character> field(
        static_cast<quire::edit_text_character*>(def->create_character_instance(nullptr, 0)));
    quire_test::LogCapture log;  // the empty font has no glyphs
    field->set_text_value(quire::qu_string("<u>AB</u>"), true);
    recorder.m_calls.clear();
    field->display();
    // A glyph the font cannot show draws the closed empty box; the underline needs a glyph.
    EXPECT_EQ(std::count(recorder.m_calls.begin(), recorder.m_calls.end(), "draw_line_strip 5"), 2);
    EXPECT_EQ(std::count(recorder.m_calls.begin(), recorder.m_calls.end(), "draw_line_strip 2"), 0);
    field = nullptr;
    owner->clear_heap();
}

}  // namespace
