#include "quire/sprite_instance.h"

#include "QuireTestPaths.h"
#include "quire/as_function.h"
#include "quire/effect.h"
#include "quire/fn_call.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/qu_string.h"
#include "quire/root.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"
#include "support/RecordingRenderHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using quire::character;
using quire::smart_ptr;
using quire::sprite_instance;

/// A writer-made movie instanced on a fresh player; by default the one with nested sprites and
/// labels, whose root clip ("spinner" at depth 5, "second" at 6 from frame 1) and the spinner's
/// leaves are described in fixtures/sprites_movie.json.
struct SpritesFixture
{
    explicit SpritesFixture(std::vector<std::uint8_t> bytes = quire_test::ReadFileBytes(
                                std::string(QUIRE_FIXTURE_DIR) + "/sprites_movie.swf"))
    {
        owner = new quire::player;
        movie = new quire::movie_def_impl(0, 1);
        movie->set_player(owner.get());
        movie->read(quire_test::MakeMemoryFile(std::move(bytes)).release());
        movieRoot = movie->create_instance();
    }
    ~SpritesFixture()
    {
        movieRoot = nullptr;
        owner->clear_unused_instances();
        owner->clear_heap();
    }

    sprite_instance* Clip() const
    {
        return static_cast<sprite_instance*>(movieRoot->get_root_movie());
    }
    sprite_instance* Child(sprite_instance* clip, const char* name) const
    {
        return quire::cast_to<sprite_instance>(
            clip->get_display_list().get_character_by_name(quire::qu_string(name)));
    }

    smart_ptr<quire::player> owner;
    smart_ptr<quire::movie_def_impl> movie;
    smart_ptr<quire::root> movieRoot;
};

/// "name@depth:frame[children]" for every child of clip, in depth order.
std::string Tree(sprite_instance* clip)
{
    std::string text;
    quire::display_list& list = clip->get_display_list();
    for (int i = 0; i < list.size(); ++i)
    {
        auto* child = quire::cast_to<sprite_instance>(list.get_character(i));
        text += (i > 0 ? " " : "") + std::string(child->get_name().c_str()) + "@" +
                std::to_string(child->get_depth()) + ":" +
                std::to_string(child->get_current_frame());
        const std::string inner = Tree(child);
        text += inner.empty() ? "" : "[" + inner + "]";
    }
    return text;
}

TEST(sprite_instance, NestedSpritesStepLoopAndReusePooledClips)
{
    quire_test::LogCapture log;
    SpritesFixture f;
    ASSERT_NE(f.movieRoot.get(), nullptr);
    sprite_instance* clip = f.Clip();
    EXPECT_EQ(clip->get_movie_width(), 480);
    EXPECT_EQ(Tree(clip), "spinner@5:0[leaf_a@1:0 leaf_b@2:0]");

    struct Step
    {
        int rootFrame;
        const char* tree;
    };
    // The first advance shows frame 0; a clip placed during an advance steps from the next one.
    const Step steps[] = {
        {0, "spinner@5:0[leaf_a@1:0 leaf_b@2:0]"},
        {1, "spinner@5:1[leaf_a@1:0] second@6:0[leaf_a@1:0 leaf_b@2:0]"},
        {2, "spinner@5:2[leaf_a@1:0 leaf_c@3:0]"},
        // Looping keeps the depths frame 0 places; those already there are only moved.
        {0, "spinner@5:0[leaf_a@1:0 leaf_b@2:0]"},
    };
    std::uintptr_t removedClip = 0;
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
    {
        if (i == 2)
        {
            removedClip = reinterpret_cast<std::uintptr_t>(f.Child(clip, "second"));
        }
        clip->advance(1.0f / 30.0f);
        EXPECT_EQ(clip->get_current_frame(), steps[i].rootFrame);
        EXPECT_EQ(Tree(clip), steps[i].tree);
        if (i == 1)
        {
            // The leaf's world matrix adds its own move to the spinner's placement (twips).
            sprite_instance* leaf = f.Child(f.Child(clip, "spinner"), "leaf_a");
            clip->update_world_matrix();
            EXPECT_FLOAT_EQ(leaf->get_world_matrix().m_[0][2], 160.0f);
            EXPECT_FLOAT_EQ(leaf->get_world_matrix().m_[1][2], 20.0f);
            // A one-frame clip with nothing to do drops out of the advance walk.
            EXPECT_FALSE(leaf->need_advance());
        }
    }
    // Frame 2's removal pooled "second" (after its leaves); the spinner's leaf_c took it from
    // the pool, and when the loop removed leaf_c, the new leaf_b took it again, reset.
    sprite_instance* reused = f.Child(f.Child(clip, "spinner"), "leaf_b");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reused), removedClip);
    EXPECT_EQ(reused->get_parent(), f.Child(clip, "spinner"));
    EXPECT_EQ(reused->get_display_list().size(), 0);

    const auto& errors = log.Errors();
    EXPECT_NE(
        std::find(errors.begin(), errors.end(), "sprite::add_display_object(): unknown cid = 77\n"),
        errors.end());
}

TEST(sprite_instance, TypeofAnswersMovieclipForEveryClip)
{
    SpritesFixture f;
    sprite_instance* clip = f.Clip();
    for (sprite_instance* each : {clip, f.Child(clip, "spinner")})
    {
        ASSERT_NE(each, nullptr);
        EXPECT_STREQ(quire::as_value(each)._typeof(), "movieclip");
    }
}

TEST(sprite_instance, PlaceObject2AtAnOccupiedDepthReplacesTheCharacterThere)
{
    quire_test::LogCapture log;
    SpritesFixture f(quire_test::WriteMovie("occupied_depth", R"({"tags": [
        {"tag": "DefineSprite", "id": 1, "tags": [{"tag": "ShowFrame"}, {"tag": "End"}]},
        {"tag": "DefineSprite", "id": 2, "tags": [{"tag": "ShowFrame"}, {"tag": "End"}]},
        {"tag": "PlaceObject2", "depth": 1, "id": 1, "name": "first"},
        {"tag": "ShowFrame"},
        {"tag": "PlaceObject2", "depth": 1, "id": 2, "name": "second"},
        {"tag": "ShowFrame"}, {"tag": "End"}]})"));
    ASSERT_NE(f.movieRoot.get(), nullptr);
    sprite_instance* clip = f.Clip();
    clip->advance(1.0f / 30.0f);
    EXPECT_EQ(Tree(clip), "first@1:0");
    clip->advance(1.0f / 30.0f);
    EXPECT_EQ(Tree(clip), "second@1:0");
    EXPECT_EQ(clip->get_display_list().get_character_at_depth(1)->get_character_def(),
              f.movie->get_character_def(2));
}

TEST(sprite_instance, GotoRunsFramesForwardAndUndoesThemBackward)
{
    quire_test::LogCapture log;
    SpritesFixture f;
    sprite_instance* clip = f.Clip();

    struct Case
    {
        const char* label;  ///< a label to go to, or null
        int frame;          ///< otherwise the frame
        bool moved;
        const char* tree;
    };
    const Case cases[] = {
        {"MENU", 0, true, "spinner@5:0[leaf_a@1:0 leaf_b@2:0] second@6:0[leaf_a@1:0 leaf_b@2:0]"},
        {nullptr, 0, true, "spinner@5:0[leaf_a@1:0 leaf_b@2:0]"},
        // Frame 1 runs as state only on the way, then frame 2 removes what it placed.
        {nullptr, 2, true, "spinner@5:0[leaf_a@1:0 leaf_b@2:0]"},
        // Undoing frame 2's removal places "second" again from frame 1's record.
        {nullptr, 1, true, "spinner@5:0[leaf_a@1:0 leaf_b@2:0] second@6:0[leaf_a@1:0 leaf_b@2:0]"},
        {nullptr, 1, false, "spinner@5:0[leaf_a@1:0 leaf_b@2:0] second@6:0[leaf_a@1:0 leaf_b@2:0]"},
        {nullptr, 3, false, "spinner@5:0[leaf_a@1:0 leaf_b@2:0] second@6:0[leaf_a@1:0 leaf_b@2:0]"},
        {nullptr, -1, false,
         "spinner@5:0[leaf_a@1:0 leaf_b@2:0] second@6:0[leaf_a@1:0 leaf_b@2:0]"},
        {"nowhere", 0, false,
         "spinner@5:0[leaf_a@1:0 leaf_b@2:0] second@6:0[leaf_a@1:0 leaf_b@2:0]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label != nullptr ? c.label : std::to_string(c.frame));
        clip->set_play_state(character::PLAY);
        const bool moved =
            c.label != nullptr ? clip->goto_labeled_frame(c.label) : clip->goto_frame(c.frame);
        EXPECT_EQ(moved, c.moved);
        // An unknown label leaves the clip as it was; any goto by frame stops it.
        EXPECT_EQ(clip->get_play_state(),
                  c.label != nullptr && !c.moved ? character::PLAY : character::STOP);
        EXPECT_EQ(Tree(clip), c.tree);
    }
    EXPECT_EQ(clip->get_current_frame(), 1);
    EXPECT_EQ(clip->get_frameid_from_label("menu"), 1);
    EXPECT_FLOAT_EQ(f.Child(clip, "spinner")->get_matrix().m_[0][2], 60.0f);
    clip->goto_frame(0);
    EXPECT_FLOAT_EQ(f.Child(clip, "spinner")->get_matrix().m_[0][2], 40.0f);
    ASSERT_TRUE(clip->goto_frame(1));

    // A nested clip's labels are its own; a stopped or invisible clip holds its frame.
    sprite_instance* spinner = f.Child(clip, "spinner");
    EXPECT_EQ(clip->get_frameid_from_label("Turn"), -1);
    ASSERT_TRUE(spinner->goto_labeled_frame("turn"));
    EXPECT_EQ(Tree(spinner), "leaf_a@1:0");
    clip->advance(0.0f);
    clip->advance(0.0f);
    EXPECT_EQ(spinner->get_current_frame(), 1);
    spinner->set_play_state(character::PLAY);
    spinner->set_visible(false);
    clip->advance(0.0f);
    EXPECT_EQ(spinner->get_current_frame(), 1);
    spinner->set_visible(true);
    clip->advance(0.0f);
    EXPECT_EQ(spinner->get_current_frame(), 2);
}

TEST(sprite_instance, OnlyTheOutermostClipWithABlendModeSetsIt)
{
    quire_test::RecordingRenderHandler renderer;
    SpritesFixture f;
    sprite_instance* clip = f.Clip();
    sprite_instance* spinner = f.Child(clip, "spinner");
    quire::effect multiply;
    multiply.m_blend_mode = 3;
    quire::effect screen;
    screen.m_blend_mode = 4;
    spinner->set_effect(screen);

    clip->display();  // the first display advances the clip once
    EXPECT_EQ(clip->get_current_frame(), 0);
    clip->set_effect(multiply);
    clip->display();
    spinner->set_visible(false);
    clip->display();
    EXPECT_EQ(renderer.m_calls, (std::vector<std::string>{"set_blend_mode 4", "set_blend_mode 0",
                                                          "set_blend_mode 3", "set_blend_mode 0",
                                                          "set_blend_mode 3", "set_blend_mode 0"}));
    EXPECT_TRUE(f.owner->get_blend_mode_stack().empty());
}

}  // namespace

namespace
{

std::vector<quire::as_object*> s_constructed;

void RecordConstruction(const quire::fn_call& call)
{
    s_constructed.push_back(call.this_ptr);
}

}  // namespace

TEST(sprite_instance, ARegisteredClassConstructsEachClipOnceWhileItsFunctionLives)
{
    SpritesFixture f;
    sprite_instance* spinner = f.Child(f.Clip(), "spinner");
    ASSERT_NE(spinner, nullptr);
    smart_ptr<quire::as_function> constructor(
        new quire::as_c_function(nullptr, RecordConstruction));
    quire::movie_definition_sub* symbol = spinner->get_movie_definition();
    symbol->set_registered_class_constructor(quire::as_value(constructor.get()));
    s_constructed.clear();
    f.Clip()->advance(0.1f);
    spinner->advance(0.1f);
    EXPECT_EQ(s_constructed, std::vector<quire::as_object*>{spinner});
    EXPECT_TRUE(spinner->is_instance_of(constructor.get())) << "an object of its class";

    // Once the function is gone (the constructed clip holds it as its constructor too), new
    // clips of the symbol are plain clips.
    spinner->set_ctor(quire::as_value());
    constructor = nullptr;
    const smart_ptr<character> another(symbol->create_character_instance(f.Clip(), 99));
    ASSERT_NE(another.get(), nullptr);
    another->advance(0.1f);
    EXPECT_EQ(s_constructed.size(), 1U);
}
