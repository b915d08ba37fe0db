// Name and path resolution of the ActionScript environment on a writer-made movie (the clips
// movie: a root clip with the sprites s1 and panel, panel holding the button ok), locals and
// with blocks, SetTarget, and files loaded into clips by type.
#include "quire/as_environment.h"

#include "quire/movie_def_impl.h"
#include "quire/sprite_instance.h"
#include "quire/texture_loader.h"
#include "support/ClipsMovie.h"
#include "support/QuireTestSupport.h"
#include "support/RecordingRenderHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quire::as_value;
using quire::qu_string;
using quire::qu_stringi;
using quire_test::LoadedClipsMovie;

const quire::array<quire::with_stack_entry> NO_WITH;

TEST(as_environment, PathsSplitIntoTargetAndVariable)
{
    const struct
    {
        const char* path;
        bool hasTarget;
        const char* target;
        const char* variable;
    } cases[] = {
        {"a.b.c", true, "a.b", "c"}, {"/clip:var", true, "/clip", "var"},
        {"a:b.c", true, "a", "b.c"}, {"/a/b/:x", true, "/a/b", "x"},
        {"/:x", true, "/", "x"},     {"_root.score", true, "_root", "score"},
        {"score", false, "", ""},
    };
    for (const auto& c : cases)
    {
        qu_string target;
        qu_string variable;
        EXPECT_EQ(quire::as_environment::parse_path(qu_string(c.path), &target, &variable),
                  c.hasTarget)
            << c.path;
        EXPECT_STREQ(target.c_str(), c.target) << c.path;
        EXPECT_STREQ(variable.c_str(), c.variable) << c.path;
    }
}

TEST(as_environment, DottedAndSlashPathsResolveFromTheTarget)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    quire::sprite_instance* clip = m.Clip();
    auto* panel = quire::cast_to<quire::sprite_instance>(m.Child("panel"));
    ASSERT_NE(panel, nullptr);
    quire::character* ok = m.Child("ok", panel);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(clip->set_member(qu_stringi("score"), as_value(42.0)));
    ASSERT_TRUE(panel->set_member(qu_stringi("title"), as_value("Play")));

    // Paths resolved from inside the panel.
    quire::as_environment* env = panel->get_environment();
    const struct
    {
        const char* path;
        quire::as_object* target;
    } targets[] = {
        {"", panel},
        {"ok", ok},
        {".", panel},
        {"..", clip},
        {"_parent", clip},
        {"_parent.panel.ok", ok},
        {"/", clip},
        {"/panel", panel},
        {"/panel/ok", ok},
        {"../panel/ok", ok},
        {"_root.s1", m.Child("s1")},
        {"_level0.panel", panel},
        {"missing", nullptr},
        {"ok.missing", nullptr},
        {"/panel/missing/ok", nullptr},
    };
    for (const auto& t : targets)
    {
        EXPECT_EQ(env->find_target(qu_string(t.path)), t.target) << "'" << t.path << "'";
    }

    const struct
    {
        const char* path;
        const char* text;
    } reads[] = {
        {"_root.score", "42"},          {"/:score", "42"},
        {"_parent.score", "42"},        {"title", "Play"},
        {"/panel:title", "Play"},       {"_root.panel.title", "Play"},
        {"nowhere.score", "undefined"}, {"/nowhere:score", "undefined"},
    };
    for (const auto& r : reads)
    {
        const as_value value = env->get_variable(qu_string(r.path), NO_WITH);
        const std::string text = value.is_undefined() ? "undefined"
                                 : value.is_string()
                                     ? value.to_tu_string().c_str()
                                     : std::to_string(static_cast<int>(value.to_number()));
        EXPECT_EQ(text, r.text) << r.path;
    }

    // Writes follow the same paths; one whose target does not resolve is dropped.
    env->set_variable(qu_string("/:lives"), as_value(3.0), NO_WITH);
    env->set_variable(qu_string("ok.label"), as_value("OK"), NO_WITH);
    env->set_variable(qu_string("nowhere.x"), as_value(1.0), NO_WITH);
    as_value value;
    ASSERT_TRUE(clip->get_member(qu_stringi("lives"), &value));
    EXPECT_EQ(value.to_number(), 3.0);
    ASSERT_TRUE(ok->get_member(qu_stringi("label"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "OK");
    EXPECT_FALSE(clip->get_member(qu_stringi("x"), &value));

    // The standard names and _global.
    ASSERT_TRUE(m.owner->get_global()->set_member(qu_stringi("version"), as_value(2.0)));
    EXPECT_EQ(env->get_variable(qu_string("version"), NO_WITH).to_number(), 2.0);
    EXPECT_EQ(env->get_variable(qu_string("this"), NO_WITH).to_object(), panel);
    EXPECT_EQ(env->get_variable(qu_string("_global"), NO_WITH).to_object(), m.owner->get_global());

    // The game's entry points on the root clip go through the same resolution.
    m.movieRoot->set_variable("/panel:title", "Quit");
    EXPECT_STREQ(m.movieRoot->get_variable("_root.panel.title"), "Quit");
    EXPECT_STREQ(m.movieRoot->get_variable("panel.missing"), "");
}

TEST(as_environment, LocalsWithBlocksAndTheTargetAreSearchedInOrder)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    quire::sprite_instance* clip = m.Clip();
    quire::as_environment env(m.owner.get());
    env.set_target(clip);
    ASSERT_TRUE(clip->set_member(qu_stringi("name"), as_value("target")));
    ASSERT_TRUE(m.owner->get_global()->set_member(qu_stringi("shared"), as_value("global")));

    // An outer call's local is found from the inner call; a var declaration in the inner call
    // makes a new local even so.
    env.push_frame_barrier();
    env.add_local(qu_string("name"), as_value("outer"));
    env.push_frame_barrier();
    EXPECT_STREQ(env.get_variable(qu_string("name"), NO_WITH).to_tu_string().c_str(), "outer");
    EXPECT_EQ(env.find_local(qu_string("name"), false), -1);
    env.declare_local(qu_string("name"));
    EXPECT_TRUE(env.get_variable(qu_string("name"), NO_WITH).is_undefined());
    env.set_local(qu_string("name"), as_value("inner"));
    EXPECT_EQ(env.get_local_count(), 4);

    // A with block answers what it has; what it lacks falls through to locals, target, globals.
    quire::array<quire::with_stack_entry> with;
    with.push_back(quire::with_stack_entry{new quire::as_object(m.owner.get()), 100});
    ASSERT_TRUE(with[0].m_object->set_member(qu_stringi("name"), as_value("with")));
    int found = -1;
    EXPECT_STREQ(env.get_variable(qu_string("name"), with, &found).to_tu_string().c_str(), "with");
    EXPECT_EQ(found, 0);
    EXPECT_STREQ(env.get_variable(qu_string("shared"), with).to_tu_string().c_str(), "global");
    env.set_variable(qu_string("name"), as_value("written"), with);
    as_value value;
    ASSERT_TRUE(with[0].m_object->get_member(qu_stringi("name"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "written");

    env.pop_frame();
    EXPECT_STREQ(env.get_variable(qu_string("name"), NO_WITH).to_tu_string().c_str(), "outer");
    env.pop_frame();
    EXPECT_STREQ(env.get_variable(qu_string("name"), NO_WITH).to_tu_string().c_str(), "target");
    // Without a local of the name a plain write goes to the target.
    env.set_variable(qu_string("name"), as_value("stored"), NO_WITH);
    ASSERT_TRUE(clip->get_member(qu_stringi("name"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "stored");
}

TEST(as_environment, SetTargetTakesCharactersAndPathsAndIgnoresTheRest)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    quire::as_environment env(m.owner.get());
    env.set_target(m.Clip());
    quire::character* panel = m.Child("panel");
    env.set_target(as_value("panel"), m.Clip());
    EXPECT_EQ(env.get_target(), panel);
    env.set_target(as_value("missing"), m.Clip());
    EXPECT_EQ(env.get_target(), panel);
    env.set_target(as_value(5.0), m.Clip());
    EXPECT_EQ(env.get_target(), panel);
    env.set_target(as_value(""), m.Clip());
    EXPECT_EQ(env.get_target(), m.Clip());
    env.set_target(as_value(m.Child("s1")), m.Clip());
    EXPECT_EQ(env.get_target(), m.Child("s1"));
}

TEST(as_environment, FileNamesAreClassifiedAndResolvedAgainstTheFolder)
{
    EXPECT_EQ(quire::get_file_type(qu_string("menu.SWF")), 1);
    EXPECT_EQ(quire::get_file_type(qu_string("a.jpg")), 2);
    EXPECT_EQ(quire::get_file_type(qu_string("ship.3ds")), 3);
    EXPECT_EQ(quire::get_file_type(qu_string("menu.png")), 0);
    EXPECT_EQ(quire::get_file_type(qu_string(".swf")), 0);  // shorter than 5
    EXPECT_STREQ(quire::get_full_url(qu_string("data/"), qu_string("a.swf")).c_str(), "data/a.swf");
    EXPECT_STREQ(quire::get_full_url(qu_string("data/"), qu_string("/a.swf")).c_str(), "/a.swf");
    EXPECT_STREQ(quire::get_full_url(qu_string("data/"), qu_string("c:a.swf")).c_str(), "c:a.swf");
}

ferrix::video::ITexture* s_texture = reinterpret_cast<ferrix::video::ITexture*>(0x1000);
std::vector<std::string> s_textureNames;

ferrix::video::ITexture* FindTexture(const char* name, int, int)
{
    s_textureNames.push_back(name);
    return std::string(name).find("menu.png") != std::string::npos ? s_texture : nullptr;
}

TEST(as_environment, LoadingImagesReplacesTheClipAndUnloadingRemovesIt)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    quire_test::RecordingRenderHandler renderer;
    quire::register_texture_loader_callback(FindTexture);
    s_textureNames.clear();
    m.owner->set_workdir("art/");
    quire::as_environment* env = m.Clip()->get_environment();
    quire::character* s1 = m.Child("s1");
    const int depth = s1->get_depth();

    // An image takes the clip's place, name and depth.
    quire::character* image = env->load_file(qu_string("menu.png"), as_value("s1"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(s_textureNames, std::vector<std::string>{"art/menu.png"});
    EXPECT_EQ(m.Child("s1"), image);
    EXPECT_EQ(image->get_depth(), depth);

    quire_test::LogCapture log;
    EXPECT_EQ(env->load_file(qu_string("a.jpg"), as_value("panel")), nullptr);
    EXPECT_EQ(env->load_file(qu_string("ship.3ds"), as_value("panel")), nullptr);
    EXPECT_EQ(env->load_file(qu_string("menu.png"), as_value("")), nullptr);  // the root clip
    EXPECT_EQ(env->load_file(qu_string("missing.png"), as_value("panel")), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "quire is not linked to jpeglib -- can't load jpeg image data!\n",
                                "quire is not linked to lib3ds -- can't load 3DS file\n",
                                "character can't replace _root\n",
                                "quire: can't load the image 'art/missing.png'\n"}));
    EXPECT_NE(m.Child("panel"), nullptr);

    // An empty url unloads the clip from its parent.
    EXPECT_EQ(env->load_file(qu_string(""), as_value("panel")), nullptr);
    EXPECT_EQ(m.Child("panel"), nullptr);
    quire::register_texture_loader_callback(nullptr);
}

}  // namespace
