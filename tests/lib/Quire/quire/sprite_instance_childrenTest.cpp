// Children made for scripts, hit tests, bounds and mouse targeting of the clips movie.
#include "quire/as_environment.h"
#include "quire/sprite_instance.h"
#include "support/ClipsMovie.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quire::character;
using quire::qu_string;
using quire::qu_stringi;
using quire::sprite_instance;
using quire_test::LoadedClipsMovie;

TEST(sprite_instance_children, BoundsIncludeTheirEdgesInBothHitTests)
{
    LoadedClipsMovie m;
    auto* s1 = quire::cast_to<sprite_instance>(m.Child("s1"));
    ASSERT_NE(s1, nullptr);
    // s1 shows a 40-pixel square at (100, 100) pixels: 2000 to 2800 twips.
    quire::rect bound;
    s1->get_bound(&bound);
    EXPECT_EQ(bound.m_x_min, 2000.0f);
    EXPECT_EQ(bound.m_x_max, 2800.0f);
    const struct
    {
        float x, y;
        bool hit;
    } points[] = {
        {2000, 2000, true}, {2800, 2800, true}, {2800.5f, 2400, false}, {1999.5f, 2400, false}};
    for (const auto& p : points)
    {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(s1->hit_test(p.x, p.y, false), p.hit);
    }
    // The shape test asks the children in the parent's space.
    EXPECT_TRUE(s1->hit_test(2400, 2400));
    EXPECT_FALSE(s1->hit_test(2900, 2400));
    s1->get_display_list().get_character(0)->set_visible(false);
    EXPECT_FALSE(s1->hit_test(2400, 2400));
    // A duplicate moved to touch s1's right edge overlaps it; one twip further it does not.
    auto* copy = quire::cast_to<sprite_instance>(s1->clone_display_object(qu_string("copy"), 70));
    ASSERT_NE(copy, nullptr);
    quire::matrix moved = copy->get_matrix();
    moved.m_[0][2] = 2800.0f;
    copy->set_matrix(moved);
    EXPECT_TRUE(s1->hit_test(copy));
    moved.m_[0][2] = 2801.0f;
    copy->set_matrix(moved);
    EXPECT_FALSE(s1->hit_test(copy));
}

TEST(sprite_instance_children, AHitZoneHidesLowerSiblingsAndAClipWithHandlersTakesTheEvent)
{
    LoadedClipsMovie m;
    sprite_instance* clip = m.Clip();
    character* panel = m.Child("panel");
    character* ok = m.Child("ok", quire::cast_to<sprite_instance>(panel));
    // The hit zone at (500, 400) pixels is not under the button, yet hides it.
    EXPECT_EQ(clip->get_topmost_mouse_entity(6400, 2400), nullptr);
    // Where the hit zone is hit, the shape under the point answers, taking no mouse events.
    character* shape = clip->get_topmost_mouse_entity(10400, 8400);
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->can_handle_mouse_event());
    m.Child("hitzone")->set_visible(false);
    EXPECT_EQ(clip->get_topmost_mouse_entity(6400, 2400), ok);
    // A clip with a mouse handler takes the events of the children under it.
    panel->set_member(qu_stringi("onPress"), quire::as_value(1.0));
    EXPECT_EQ(clip->get_topmost_mouse_entity(6400, 2400), panel);
    // A disabled clip takes none, so its button answers again.
    panel->set_member(qu_stringi("enabled"), quire::as_value(false));
    EXPECT_EQ(clip->get_topmost_mouse_entity(6400, 2400), ok);
    // A clip named with "btn" takes mouse events without handlers.
    EXPECT_FALSE(m.Child("s1")->can_handle_mouse_event());
    m.Child("s1")->set_name(qu_string("s1_btn"));
    EXPECT_TRUE(m.Child("s1_btn")->can_handle_mouse_event());
}

TEST(sprite_instance_children, ScriptChildrenAttachDuplicateAndReplace)
{
    quire_test::LogCapture log;
    LoadedClipsMovie m;
    sprite_instance* clip = m.Clip();
    character* attached = clip->attach_movie(qu_string("leaf"), qu_string("attached"), 80);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->get_id(), -1);
    EXPECT_EQ(m.Child("attached"), attached);
    EXPECT_EQ(clip->attach_movie(qu_string("nothing"), qu_string("x"), 81), nullptr);
    // A sprite's clip finds the exports of the movie through its parents.
    auto* s1Clip = quire::cast_to<sprite_instance>(m.Child("s1"));
    EXPECT_NE(s1Clip->attach_movie(qu_string("leaf"), qu_string("inner"), 5), nullptr);

    // Duplicates copy transforms and members; the root clip cannot be duplicated.
    character* s1 = m.Child("s1");
    character* copy = s1->clone_display_object(qu_string("copy"), 90);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_matrix().m_[0][2], 2000.0f);
    quire::as_value handler;
    EXPECT_TRUE(copy->get_member(qu_stringi("onEnterFrame"), &handler));
    EXPECT_EQ(clip->clone_display_object(qu_string("root_copy"), 91), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"can't clone _root\n"});

    // A clip replaced by an instance of another definition passes on its place and name.
    quire::character_def* leaf = clip->find_exported_resource(qu_string("leaf"));
    character* replacement = copy->replace_me(leaf);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(m.Child("copy"), replacement);
    EXPECT_EQ(replacement->get_depth(), 90);
    EXPECT_EQ(replacement->get_matrix().m_[0][2], 2000.0f);
    EXPECT_EQ(clip->replace_me(leaf), nullptr);
    EXPECT_EQ(log.Errors().back(), "character can't replace _root\n");

    character* field = clip->create_text_field(qu_string("label"), 96, 10, 20, 100, 30);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(m.Child("label"), field);
    EXPECT_EQ(field->get_matrix().m_[1][2], 400.0f);

    // An empty clip at an occupied depth replaces the child there.
    character* empty = clip->add_empty_movieclip(qu_string("empty"), 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(m.Child("s1"), nullptr);
    EXPECT_EQ(empty->get_frame_count(), 1);

    // Children are members of their parent, found before its standard properties.
    quire::as_value found;
    ASSERT_TRUE(clip->get_member(qu_stringi("EMPTY"), &found));
    EXPECT_EQ(found.to_object(), empty);
    ASSERT_TRUE(clip->get_member(qu_stringi("_totalframes"), &found));
    EXPECT_EQ(found.to_number(), 6.0);
    // A child named like a standard property is what reads of it answer; writes still reach
    // the property.
    character* alphaChild = clip->add_empty_movieclip(qu_string("_alpha"), 95);
    ASSERT_TRUE(clip->get_member(qu_stringi("_alpha"), &found));
    EXPECT_EQ(found.to_object(), alphaChild);
    clip->set_member(qu_stringi("_alpha"), quire::as_value(50.0));
    EXPECT_NEAR(clip->get_cxform().m_[3][0], 0.5f, 1e-3f);
}

TEST(sprite_instance_children, ASpritePlacingItselfIsRefusedInsteadOfRecursing)
{
    const std::vector<std::uint8_t> bytes =
        quire_test::WriteMovie("self_placing_movie", R"({"version": 8, "tags": [
        {"tag": "DefineSprite", "id": 10, "tags": [
         {"tag": "PlaceObject2", "id": 10, "depth": 1, "name": "inner"}, {"tag": "ShowFrame"}]},
        {"tag": "PlaceObject2", "id": 10, "depth": 1, "name": "outer"}, {"tag": "ShowFrame"},
        {"tag": "End"}]})");
    ASSERT_FALSE(bytes.empty());
    quire_test::LogCapture log;
    LoadedClipsMovie m(
        (std::string(quire_test::GENERATED_MOVIES) + "/self_placing_movie.swf").c_str());
    ASSERT_NE(m.movieRoot.get(), nullptr);
    auto* outer = quire::cast_to<sprite_instance>(m.Child("outer"));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->get_display_list().size(), 0);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "sprite::add_display_object(): cid = 10 would contain itself\n"});
}

TEST(sprite_instance_children, ForInListsTheOwnMembersThenTheNamedChildrenByDepth)
{
    LoadedClipsMovie m;
    sprite_instance* clip = m.Clip();
    (void)clip->set_member(qu_stringi("score"), quire::as_value(3));
    (void)clip->add_empty_movieclip(qu_string(""), 70);
    quire::as_environment listing(m.owner.get());
    clip->enumerate(&listing);
    std::vector<std::string> names;
    for (int i = 0; i < listing.size(); ++i)
    {
        names.push_back(listing.bottom(i).to_string());
    }
    // $version is the root clip's own member, set when the movie was loaded.
    EXPECT_EQ(names, (std::vector<std::string>{"$version", "score", "s1", "panel", "hitzone"}))
        << "an unnamed child is not listed";
}

}  // namespace
