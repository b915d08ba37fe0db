// The movie facade on the writer-made menu movie, without a render handler: the program-wide
// set-up, loading with its working folder, fscommands reaching the listener, and the actions on
// characters (frames, colour, position, text, ActionScript calls).
#include "folio/MenuMovie.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/player.h"
#include "quire/render_handler.h"
#include "support/QuireTestSupport.h"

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
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("cut"), std::string::npos);

    // Only text fields take text; ClearFonts empties every field of the context's movies.
    folio.SetText("menu_main.title", "ignored", false);
    folio.SetText("menu_main.label", "plain", false);
    EXPECT_FALSE(field->is_html());
    Vellum::ClearFonts(nullptr);
    EXPECT_STREQ(field->get_text_value().c_str(), "");
}

}  // namespace
}  // namespace folio_test
