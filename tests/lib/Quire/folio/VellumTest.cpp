// The movie facade on the writer-made menu movie, without a render handler: the program-wide
// set-up, loading with its working folder, fscommands reaching the listener, and the actions on
// characters (frames, colour, position, text, ActionScript calls).
#include "folio/MenuMovie.h"
#include "quire/as_function.h"
#include "quire/as_value.h"
#include "quire/bitmap_glyph_provider.h"
#include "quire/edit_text_character.h"
#include "quire/fn_call.h"
#include "quire/generic_character.h"
#include "quire/glyph_provider.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/render_handler.h"
#include "support/AtlasRenderHandler.h"
#include "support/QuireTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace folio_test
{
namespace
{

using FacadeTest = MenuMovieTest;

TEST_F(FacadeTest, InitializeOnceLoadsWithTheWorkingFolderAndRefusesMissingMovies)
{
    quire::player_context* context = Vellum::Initialize(Vellum::InitializationParameters{});
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Vellum::Initialize(Vellum::InitializationParameters{}), context);
    EXPECT_EQ(quire::get_render_handler(), nullptr) << "no driver, no render handler";
    EXPECT_EQ(folio.GetPlayer()->get_context(), context);
    EXPECT_EQ(folio.GetPlayer()->get_vellum(), &folio);
    EXPECT_EQ(folio.GetContext(), folio.GetFlashRoot());
    EXPECT_STREQ(folio.GetPlayer()->get_workdir().c_str(), "") << "a bare name sets no folder";
    // Without a render handler the frame still runs and draws nothing.
    folio.Update(MenuMovieTest::FRAME_MS, false);
    folio.Render();
    folio.BeginDisplay();
    folio.EndDisplay();

    Vellum inFolder;
    ASSERT_TRUE(inFolder.Load("imports/library_movie.swf", nullptr));
    EXPECT_STREQ(inFolder.GetPlayer()->get_workdir().c_str(), "imports/");
    EXPECT_STREQ(inFolder.GetFileName().c_str(), "imports/library_movie.swf");
    inFolder.Unload();
    EXPECT_EQ(inFolder.GetRoot(), nullptr);
    EXPECT_EQ(inFolder.GetContext(), nullptr);
    EXPECT_STREQ(inFolder.GetFileName().c_str(), "");

    const quire_test::LogCapture capture;
    Vellum missing;
    EXPECT_FALSE(missing.Load("no_such_movie.swf", nullptr));
    EXPECT_EQ(missing.GetRoot(), nullptr);
    EXPECT_FALSE(capture.Errors().empty());
}

TEST_F(FacadeTest, FSCommandsOfTheMovieReachTheListenerAndScriptsRunOnCharacters)
{
    RecordingListener listener(log);
    folio.SetEventListener(&listener);
    // The click handler the movie's script gave the play button sends an fscommand.
    EXPECT_TRUE(folio.InvokeASCallback("menu_main.btn_play", "on_clicked", nullptr, 0));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"fs:play:btn_play"}));
    // A method the character lacks calls nothing; a path that finds nothing is false.
    EXPECT_TRUE(folio.InvokeASCallback("menu_options.btn_back", "on_clicked", nullptr, 0));
    EXPECT_FALSE(folio.InvokeASCallback("menu_main.nothing", "on_clicked", nullptr, 0));
    EXPECT_TRUE(log.Take().empty());

    // Without a listener the command is dropped.
    folio.SetEventListener(nullptr);
    EXPECT_TRUE(folio.InvokeASCallback("menu_main.btn_play", "on_clicked", nullptr, 0));
    EXPECT_TRUE(log.Take().empty());

    // Members set by path; a text field inside a clip runs its methods in the clip's environment.
    folio.SetMember("menu_main.label", "greet", "hello");
    quire::as_value member;
    ASSERT_TRUE(folio.Find("menu_main.label")->get_member(quire::qu_stringi("greet"), &member));
    quire::qu_string text;
    EXPECT_STREQ(member.to_string(&text).c_str(), "hello");
    EXPECT_TRUE(folio.InvokeASCallback("menu_main.label", "toString", nullptr, 0));
    folio.SetMember("menu_main", "count", 7);
    ASSERT_TRUE(folio.Find("menu_main")->get_member(quire::qu_stringi("count"), &member));
    EXPECT_EQ(member.to_number(), 7.0);
}

TEST_F(FacadeTest, FramesLabelsAndPlayStates)
{
    quire::sprite_instance* button = Clip("menu_main.btn_play");
    ASSERT_NE(button, nullptr);
    button->set_play_state(quire::character::PLAY);
    EXPECT_FALSE(folio.GotoFrame(button, "no_label", false));
    EXPECT_EQ(button->get_play_state(), quire::character::PLAY) << "unchanged";
    EXPECT_TRUE(folio.PlayAnim("menu_main.btn_play", "pressed"));
    EXPECT_EQ(Label(button), "pressed");
    EXPECT_EQ(button->get_play_state(), quire::character::PLAY);
    EXPECT_TRUE(folio.GotoFrame(button, "clicked", false));
    EXPECT_EQ(button->get_play_state(), quire::character::STOP);
    EXPECT_FALSE(folio.IsAnimOver(button));
    folio.GotoFrame(button, button->get_frame_count() - 1, false);
    EXPECT_TRUE(folio.IsAnimOver(button));
    EXPECT_FALSE(folio.IsAnimOver(folio.Find("menu_main.title")));
    EXPECT_FALSE(folio.PlayAnim("menu_main.title", "pressed")) << "no movie clip";
}

TEST_F(FacadeTest, ColourAlphaPositionAndVisibility)
{
    quire::character* title = folio.Find("menu_main.title");
    folio.SetColorTransform(title, 0xFF808080u, 0u);
    const quire::cxform& tint = title->get_cxform();
    for (int channel = 0; channel < 3; ++channel)
    {
        EXPECT_FLOAT_EQ(tint.m_[channel][0], 128.0f / 255.0f);
        EXPECT_EQ(tint.m_[channel][1], 0.0f);
    }
    EXPECT_FLOAT_EQ(tint.m_[3][0], 1.0f);
    folio.SetColorTransform(title, 0u, 0x01020304u);
    EXPECT_EQ(title->get_cxform().m_[0][1], 2.0f);
    EXPECT_EQ(title->get_cxform().m_[3][1], 1.0f);

    // Alpha replaces any tint; a non-finite alpha is 0.
    folio.SetAlpha("menu_main.title", 0.5f);
    EXPECT_EQ(title->get_cxform().m_[0][1], 0.0f);
    EXPECT_EQ(title->get_cxform().m_[0][0], 1.0f);
    EXPECT_EQ(title->get_cxform().m_[3][0], 0.5f);
    folio.SetAlpha("menu_main.title", std::nanf(""));
    EXPECT_EQ(title->get_cxform().m_[3][0], 0.0f);

    // A mirrored, scaled character keeps both when moved.
    quire::matrix mirrored;
    mirrored.m_[0][0] = -2.0f;
    mirrored.m_[1][1] = 3.0f;
    title->set_matrix(mirrored);
    folio.SetPosition(title, 10.0f, 20.0f);
    const quire::matrix& moved = title->get_matrix();
    EXPECT_FLOAT_EQ(moved.m_[0][2], 200.0f);
    EXPECT_FLOAT_EQ(moved.m_[1][2], 400.0f);
    EXPECT_LT(moved.get_determinant(), 0.0f);
    EXPECT_NEAR(std::fabs(moved.m_[0][0]), 2.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(moved.m_[1][1]), 3.0f, 1e-5f);

    folio.SetVisible("menu_main.title", false);
    EXPECT_FALSE(title->get_visible());
    folio.SetVisible("menu_main.nothing", false);
}

TEST_F(FacadeTest, FormatHTMLSetsHtmlTextAndCutsOverLongResults)
{
    auto* field = quire::cast_to<quire::edit_text_character>(folio.Find("menu_main.label"));
    ASSERT_NE(field, nullptr);
    folio.FormatHTML("menu_main.label", "<b>%s</b> %d", "gold", 12);
    EXPECT_STREQ(field->get_text_value().c_str(), "<b>gold</b> 12");
    EXPECT_TRUE(field->is_html());

    const quire_test::LogCapture capture;
    const std::string huge(Vellum::s_stringBufferSize + 100, 'x');
    folio.FormatHTML(field, "%s", huge.c_str());
    EXPECT_EQ(field->get_text_value().length(), Vellum::s_stringBufferSize - 1);
    // One line tells of the cut (the field's device font, missing here, logs apart).
    const std::vector<std::string> errors = capture.Errors();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line)
                            { return line.find("cut") != std::string::npos; }),
              1);

    // Only text fields take text; ClearFonts empties every field of the context's movies.
    folio.SetText("menu_main.title", "ignored", false);
    folio.SetText("menu_main.label", "plain", false);
    EXPECT_FALSE(field->is_html());
    Vellum::ClearFonts(nullptr);
    EXPECT_STREQ(field->get_text_value().c_str(), "");
}

TEST_F(FacadeTest, ContextsGetTheGlyphProvidersAskedForAndClearFontsEmptiesThem)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));
    quire_test::AtlasRenderHandler renderer;
    Vellum::InitializationParameters params;
    params.glyphCacheWidth = 128;
    params.glyphCacheHeight = 64;
    params.bitmapGlyphCacheWidth = 32;
    params.bitmapGlyphCacheHeight = 16;
    quire::player_context* context = Vellum::CreateContext(params);
    quire::glyph_provider* glyphs = context->get_glyph_provider();
    quire::bitmap_glyph_provider* bitmaps = context->get_bitmap_glyph_provider();
    ASSERT_NE(glyphs, nullptr);
    ASSERT_NE(bitmaps, nullptr);
    ASSERT_NE(glyphs->get_texture_cache(), nullptr);
    ASSERT_NE(bitmaps->get_texture_cache(), nullptr);
    EXPECT_EQ(glyphs->get_texture_cache()->get_width(), 128);
    EXPECT_EQ(glyphs->get_texture_cache()->get_height(), 64);
    EXPECT_EQ(bitmaps->get_texture_cache()->get_width(), 32);
    EXPECT_EQ(bitmaps->get_texture_cache()->get_height(), 16);

    // A TrueType and a bitmap glyph in the atlases; ClearFonts empties both.
    quire::rect bounds;
    quire::face_entity* sans = glyphs->get_face_entity("_sans", false, false);
    ASSERT_NE(sans, nullptr);
    glyphs->get_texture_cache()->get_glyph_region('A', sans, 12, {}, bounds);
    quire::bitmap_font_entity* symbol = bitmaps->get_font_entity("Symbol", false, false);
    ASSERT_NE(symbol, nullptr);
    bitmaps->get_texture_cache()->get_glyph_region('!', symbol, 8, bounds);
    EXPECT_GT(glyphs->get_texture_cache()->get_used_count(), 0);
    EXPECT_GT(bitmaps->get_texture_cache()->get_used_count(), 0);
    {
        // Glyphs preloaded through a movie on the context land in the context's atlas.
        Vellum preloader;
        EXPECT_EQ(preloader.PreloadGlyphs("xy", "_sans", 14, false, false, nullptr), 0)
            << "no movie";
        ASSERT_TRUE(preloader.Load("data/flash/badge.swf", context));
        const int before = glyphs->get_texture_cache()->get_used_count();
        EXPECT_EQ(preloader.PreloadGlyphs("x\xC3\xA9", "_sans", 14, false, false, nullptr), 2);
        EXPECT_EQ(glyphs->get_texture_cache()->get_used_count(), before + 2);
        EXPECT_EQ(preloader.PreloadGlyphs("", "_sans", 14, false, false, nullptr), 0);
    }
    Vellum::ClearFonts(context);
    EXPECT_EQ(glyphs->get_texture_cache()->get_used_count(), 0);
    EXPECT_EQ(bitmaps->get_texture_cache()->get_used_count(), 0);
    Vellum::DestroyContext(context);

    // The defaults make providers without atlases.
    quire::player_context* plain = folio.GetPlayer()->get_context();
    ASSERT_NE(plain->get_glyph_provider(), nullptr);
    EXPECT_EQ(plain->get_glyph_provider()->get_texture_cache(), nullptr);
    EXPECT_EQ(plain->get_bitmap_glyph_provider()->get_texture_cache(), nullptr);
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR));
}

TEST_F(FacadeTest, AContextCharacterThatDiesIsForgotten)
{
    quire::smart_ptr<quire::character> loose(
        new quire::generic_character(nullptr, nullptr, folio.Find("menu_main"), 99));
    folio.SetContext(loose.get());
    EXPECT_EQ(folio.GetContext(), loose.get());
    loose = nullptr;
    EXPECT_EQ(folio.GetContext(), nullptr);
    // Lookups fall back to the root clip; cursor samples are ignored without a context.
    EXPECT_NE(folio.Find("btn_play"), nullptr);
    RecordingListener listener(log);
    folio.SetEventListener(&listener);
    Touch(100.0f, 100.0f, 1);
    Touch(100.0f, 100.0f, 0);
    EXPECT_TRUE(log.Take().empty());
}

/// The facade the native below unloads.
Folio* g_unloaded = nullptr;

void UnloadTheMovie(const quire::fn_call&)
{
    g_unloaded->Unload();
}

/// A listener that unloads the movie on the first event it sees.
class UnloadingListener : public Vellum::EventListener
{
public:
    void OnEvent(Vellum::Event&) override { g_unloaded->Unload(); }
    void OnFSCommand(const char*, const char*) override {}
    bool CanHandleEvent(Vellum::Event&) override { return true; }
};

TEST_F(FacadeTest, ScriptsAndListenersMayUnloadTheMovieUnderTheirOwnCall)
{
    g_unloaded = &folio;
    // A text field's method whose parent clip (supplying the environment) goes with the movie.
    quire::character* field = folio.Find("menu_main.label");
    ASSERT_NE(field, nullptr);
    (void)field->set_member(quire::qu_stringi("unload"), quire::as_value(new quire::as_c_function(
                                                             folio.GetPlayer(), UnloadTheMovie)));
    const quire::as_value args[] = {quire::as_value(1)};
    EXPECT_TRUE(folio.InvokeASCallback(field, "unload", args, 1));
    EXPECT_EQ(folio.GetRoot(), nullptr);

    // A listener unloading the movie while the click of a button is being sent.
    ASSERT_TRUE(folio.Load("folio_menu_movie.swf", nullptr));
    folio.Update(FRAME_MS, false);
    UnloadingListener listener;
    folio.SetEventListener(&listener);
    Vellum::Event click(Vellum::EVENT_CLICKED, folio.Find("menu_main.btn_play"), 0);
    ASSERT_NE(click.character, nullptr);
    folio.SendEvent(click);
    EXPECT_EQ(folio.GetRoot(), nullptr);
    folio.SetEventListener(nullptr);
    g_unloaded = nullptr;
}

}  // namespace
}  // namespace folio_test
