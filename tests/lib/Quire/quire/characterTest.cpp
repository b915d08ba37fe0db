#include "quire/character.h"

#include "quire/as_stage.h"
#include "quire/bitmap_character.h"
#include "quire/bitmap_info.h"
#include "quire/effect.h"
#include "quire/generic_character.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/root.h"
#include "support/DisplayDoubles.h"
#include "support/RecordingRenderHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using quire::as_value;
using quire::qu_stringi;
using quire::smart_ptr;

/// A bitmap of a given size in pixels.
class SizedBitmap : public quire::bitmap_info
{
public:
    SizedBitmap(int width, int height) : m_width(width), m_height(height) {}
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }

private:
    int m_width;
    int m_height;
};

/// A player, a root clip and a generic character showing a 64 x 32 bitmap under it.
struct Scene
{
    Scene()
    {
        owner = new quire::player;
        root = new quire_test::TestClip(owner.get(), nullptr);
        bitmap = new quire::bitmap_character(new SizedBitmap(64, 32), nullptr);
        shown = new quire::generic_character(owner.get(), bitmap.get(), root.get(), 7);
        root->m_list.add_display_object(shown.get(), 1, false, nullptr, nullptr, nullptr, 0.0f, 0);
    }
    ~Scene()
    {
        root->m_list.clear();
        owner->clear_heap();
    }

    double Get(const char* name)
    {
        as_value value;
        EXPECT_TRUE(shown->get_member(qu_stringi(name), &value)) << name;
        return value.to_number();
    }

    smart_ptr<quire::player> owner;
    smart_ptr<quire_test::TestClip> root;
    smart_ptr<quire::bitmap_character> bitmap;
    smart_ptr<quire::generic_character> shown;
};

TEST(character, StandardPropertiesConvertBetweenScriptAndStoredUnits)
{
    struct Case
    {
        const char* name;
        as_value written;
        double read;
    };
    const Case cases[] = {
        {"_x", as_value(12.5), 12.5},      {"_Y", as_value(-3.0), -3.0},
        {"_alpha", as_value(40.0), 40.0},  {"_xscale", as_value(200.0), 200.0},
        {"_yscale", as_value(50.0), 50.0}, {"_rotation", as_value(90.0), 90.0},
        {"_x", as_value("left"), 0.0},     {"_y", as_value(1e300), 0.0},
        {"_alpha", as_value("8"), 8.0},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        ASSERT_TRUE(scene.shown->set_member(qu_stringi(c.name), c.written));
        EXPECT_NEAR(scene.Get(c.name), c.read, 1e-3) << c.name;
        // The property moved the character; no ordinary member was made.
        as_value member;
        EXPECT_FALSE(scene.shown->as_object::get_member(qu_stringi(c.name), &member)) << c.name;
    }
    Scene scene;
    ASSERT_TRUE(scene.shown->set_member(qu_stringi("_x"), as_value(12.5)));
    EXPECT_FLOAT_EQ(scene.shown->get_matrix().m_[0][2], 250.0f);
    ASSERT_TRUE(scene.shown->set_member(qu_stringi("_alpha"), as_value(40.0)));
    EXPECT_FLOAT_EQ(scene.shown->get_cxform().m_[3][0], 0.4f);
}

TEST(character, SizeFollowsTheDefinitionAndIgnoresNonPositiveValues)
{
    Scene scene;
    EXPECT_EQ(scene.Get("_width"), 64.0);
    EXPECT_EQ(scene.Get("_height"), 32.0);
    for (double bad : {0.0, -10.0})
    {
        ASSERT_TRUE(scene.shown->set_member(qu_stringi("_width"), as_value(bad)));
        ASSERT_TRUE(scene.shown->set_member(qu_stringi("_height"), as_value(bad)));
        EXPECT_EQ(scene.Get("_width"), 64.0);
        EXPECT_EQ(scene.Get("_height"), 32.0);
    }
    ASSERT_TRUE(scene.shown->set_member(qu_stringi("_width"), as_value(128.0)));
    ASSERT_TRUE(scene.shown->set_member(qu_stringi("_height"), as_value(16.0)));
    EXPECT_EQ(scene.Get("_width"), 128.0);
    EXPECT_EQ(scene.Get("_height"), 16.0);
    EXPECT_NEAR(scene.Get("_xscale"), 200.0, 1e-3);
    EXPECT_NEAR(scene.Get("_yscale"), 50.0, 1e-3);
}

TEST(character, NamesTargetsAndOrdinaryMembers)
{
    Scene scene;
    as_value value;
    ASSERT_TRUE(scene.shown->get_member(qu_stringi("_target"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "/noname");
    ASSERT_TRUE(scene.root->get_member(qu_stringi("_target"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "/");

    smart_ptr<quire::character> child =
        new quire::generic_character(scene.owner.get(), scene.bitmap.get(), scene.shown.get(), 8);
    ASSERT_TRUE(child->set_member(qu_stringi("_name"), as_value("b")));
    ASSERT_TRUE(child->get_member(qu_stringi("_target"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "/noname/b");
    ASSERT_TRUE(child->get_member(qu_stringi("_parent"), &value));
    EXPECT_EQ(value.to_object(), scene.shown.get());
    ASSERT_TRUE(child->get_member(qu_stringi("_root"), &value));
    EXPECT_EQ(value.to_object(), scene.root.get());
    ASSERT_TRUE(child->get_member(qu_stringi("_global"), &value));
    EXPECT_EQ(value.to_object(), scene.owner->get_global());

    // Other names are ordinary members, found without regard to case.
    ASSERT_TRUE(child->set_member(qu_stringi("score"), as_value(3.0)));
    ASSERT_TRUE(child->get_member(qu_stringi("SCORE"), &value));
    EXPECT_EQ(value.to_number(), 3.0);
    EXPECT_FALSE(child->get_member(qu_stringi("_currentframe"), &value));

    // The Stage answers the root movie's size and nothing else.
    const smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    const smart_ptr<quire::root> movieRoot(new quire::root(scene.owner.get(), movie.get()));
    movieRoot->set_root_movie(scene.root.get());
    ASSERT_TRUE(child->get_member(qu_stringi("Stage"), &value));
    quire::as_object* stage = value.to_object();
    ASSERT_NE(quire::cast_to<quire::as_stage>(stage), nullptr);
    ASSERT_TRUE(stage->get_member(qu_stringi("WIDTH"), &value));
    EXPECT_EQ(value.to_number(), 480.0);
    ASSERT_TRUE(stage->get_member(qu_stringi("height"), &value));
    EXPECT_EQ(value.to_number(), 320.0);
    ASSERT_TRUE(stage->set_member(qu_stringi("depth"), as_value(1.0)));
    EXPECT_FALSE(stage->get_member(qu_stringi("depth"), &value));
}

TEST(character, WorldTransformsRefreshFromTheHighestDirtyAncestor)
{
    Scene scene;
    smart_ptr<quire_test::TestClip> middle =
        new quire_test::TestClip(scene.owner.get(), scene.root.get());
    smart_ptr<quire::character> leaf =
        new quire::generic_character(scene.owner.get(), scene.bitmap.get(), middle.get(), 9);
    middle->m_list.add_display_object(leaf.get(), 1, false, nullptr, nullptr, nullptr, 0.0f, 0);
    scene.root->m_list.add_display_object(middle.get(), 2, false, nullptr, nullptr, nullptr, 0.0f,
                                          0);
    quire::matrix offset;
    offset.m_[0][2] = 100.0f;
    leaf->set_matrix(offset);
    EXPECT_FLOAT_EQ(leaf->get_world_matrix().m_[0][2], 100.0f);
    EXPECT_FALSE(leaf->is_world_matrix_dirty());

    // Only the grandparent is marked; the leaf's cached matrix still follows.
    quire::matrix moved;
    moved.m_[0][2] = 1000.0f;
    scene.root->set_matrix(moved);
    EXPECT_FALSE(leaf->is_world_matrix_dirty());
    EXPECT_EQ(leaf->get_world_matrix_root_change(), scene.root.get());
    EXPECT_FLOAT_EQ(leaf->get_world_matrix().m_[0][2], 1100.0f);

    // A new child outside its parent's list is not reached by the ancestor's refresh, yet its
    // first world matrix follows the moved ancestor.
    smart_ptr<quire::character> loose =
        new quire::generic_character(scene.owner.get(), scene.bitmap.get(), middle.get(), 10);
    moved.m_[0][2] = 2000.0f;
    scene.root->set_matrix(moved);
    EXPECT_FLOAT_EQ(loose->get_world_matrix().m_[0][2], 2000.0f);

    quire::cxform half;
    half.m_[0][0] = 0.5f;
    middle->set_cxform(half);
    leaf->set_cxform(half);
    EXPECT_FLOAT_EQ(leaf->get_world_cxform().m_[0][0], 0.25f);
    middle->m_list.clear();
    scene.root->m_list.clear();
}

TEST(character, TransformsAreSharedUntilSetAndRecycleResetsThem)
{
    Scene scene;
    quire::matrix placed;
    placed.m_[1][2] = 40.0f;
    scene.root->m_list.move_display_object(1, nullptr, &placed, nullptr, 0.5f, 0);
    EXPECT_EQ(&scene.shown->get_matrix(), &placed);
    EXPECT_FALSE(scene.shown->owns_matrix());
    scene.shown->set_matrix(placed);
    EXPECT_TRUE(scene.shown->owns_matrix());
    EXPECT_NE(&scene.shown->get_matrix(), &placed);

    scene.shown->set_name(quire::qu_string("mover"));
    scene.shown->set_visible(false);
    scene.shown->recycle(scene.root.get(), 12);
    EXPECT_EQ(scene.shown->get_id(), 12);
    EXPECT_EQ(&scene.shown->get_matrix(), &quire::matrix::identity);
    EXPECT_EQ(&scene.shown->get_cxform(), &quire::cxform::identity);
    EXPECT_EQ(&scene.shown->get_effect(), &quire::effect::identity);
    EXPECT_EQ(scene.shown->get_name().length(), 0);
    EXPECT_EQ(scene.shown->get_ratio(), 0.0f);
    EXPECT_TRUE(scene.shown->get_visible());
    EXPECT_TRUE(scene.shown->need_advance());
}

TEST(character, DragFollowsTheMouseFromItsOriginWithinBounds)
{
    Scene scene;
    smart_ptr<quire_test::TestClip> dragged =
        new quire_test::TestClip(scene.owner.get(), scene.root.get());
    scene.root->m_list.add_display_object(dragged.get(), 2, false, nullptr, nullptr, nullptr, 0.0f,
                                          0);
    quire::character::drag_state drag;
    drag.m_character = dragged.get();
    scene.root->m_drag = drag;
    quire::matrix start;
    start.m_[0][2] = 200.0f;  // 10 px
    dragged->set_matrix(start);
    scene.root->m_mouseX = 15;
    dragged->do_mouse_drag();
    EXPECT_TRUE(scene.root->m_drag.m_origin_set);
    EXPECT_FLOAT_EQ(dragged->get_matrix().m_[0][2], 200.0f);
    scene.root->m_mouseX = 25;
    dragged->do_mouse_drag();
    EXPECT_FLOAT_EQ(dragged->get_matrix().m_[0][2], 400.0f);

    // Locked to the centre and held inside the bounds (pixels).
    scene.root->m_drag.m_lock_centre = true;
    scene.root->m_drag.m_bound = true;
    scene.root->m_drag.m_bound_x1 = 30.0f;
    scene.root->m_drag.m_bound_y1 = 5.0f;
    scene.root->m_mouseX = 50;
    scene.root->m_mouseY = 3;
    dragged->do_mouse_drag();
    EXPECT_FLOAT_EQ(dragged->get_matrix().m_[0][2], 600.0f);
    EXPECT_FLOAT_EQ(dragged->get_matrix().m_[1][2], 60.0f);

    // Not the dragged character: nothing moves.
    scene.root->m_drag.m_character = nullptr;
    scene.root->m_mouseX = 0;
    dragged->do_mouse_drag();
    EXPECT_FLOAT_EQ(dragged->get_matrix().m_[0][2], 600.0f);
    scene.root->m_list.clear();
}

TEST(character, DisplayCallbackRunsBetweenTheRendererBrackets)
{
    quire_test::RecordingRenderHandler renderer;
    Scene scene;
    quire::matrix placed;
    placed.m_[0][2] = 60.0f;
    scene.shown->set_matrix(placed);
    struct Seen
    {
        quire_test::RecordingRenderHandler* renderer;
        float x;
    } seen{&renderer, 0.0f};
    scene.shown->set_display_callback(
        [](const quire::render_state& state, void* user)
        {
            auto* s = static_cast<Seen*>(user);
            s->renderer->m_calls.push_back("callback");
            s->x = state.m_world_matrix.m_[0][2];
        },
        &seen);
    scene.shown->display();
    const std::vector<std::string> expected = {"draw_bitmap", "begin_display_callback", "callback",
                                               "end_display_callback"};
    EXPECT_EQ(renderer.m_calls, expected);
    EXPECT_FLOAT_EQ(seen.x, 60.0f);
}

TEST(bitmap_character, BoundsHitsClassesAndDrawing)
{
    quire_test::RecordingRenderHandler renderer;
    Scene scene;
    {
        quire::rect bound;
        scene.bitmap->get_bound(&bound);
        EXPECT_EQ(bound.m_x_max, 1280.0f);
        EXPECT_EQ(bound.m_y_max, 640.0f);
    }
    EXPECT_TRUE(scene.bitmap->point_test_local(1280.0f, 640.0f));
    EXPECT_FALSE(scene.bitmap->point_test_local(1280.5f, 0.0f));
    EXPECT_TRUE(scene.bitmap->is(33));
    EXPECT_TRUE(scene.bitmap->is(10));
    EXPECT_FALSE(scene.bitmap->is(2));
    EXPECT_EQ(scene.shown->get_topmost_mouse_entity(100.0f, 100.0f), scene.shown.get());
    EXPECT_FALSE(scene.shown->hit_test(-1.0f, 0.0f));

    scene.shown->display();
    ASSERT_EQ(renderer.m_drawn.size(), 1u);
    const quire_test::DrawnBitmap& drawn = renderer.m_drawn[0];
    EXPECT_EQ(drawn.m_bitmap, scene.bitmap->get_bitmap_info());
    EXPECT_EQ(drawn.m_coords.m_x_max, 1280.0f);
    EXPECT_EQ(drawn.m_uv.m_x_max, 1.0f);
    EXPECT_EQ(drawn.m_uv.m_y_max, 1.0f);
    EXPECT_EQ(drawn.m_color.m_r, 255);
    EXPECT_EQ(drawn.m_color.m_a, 255);

    // Tinted by the world colour transform.
    quire::cxform dim;
    dim.m_[3][0] = 0.5f;
    scene.root->set_cxform(dim);
    scene.shown->display();
    ASSERT_EQ(renderer.m_drawn.size(), 2u);
    EXPECT_EQ(renderer.m_drawn[1].m_color.m_a, 127);
}

}  // namespace
