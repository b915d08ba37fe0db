// A movie on a quad of a 3D scene over the ES 2.0 driver on a headless context: the cursor's
// ray through an explicitly updated camera meets the quad, and the hit becomes movie
// coordinates; a miss, a hit beyond the ray's end and the caching of the ray; the mouse members
// of clips shown on the quad, and a touch on the quad finding what lies under it.
#include "quire/scene_node.h"

#include "quire/player.h"
#include "quire/render_handler_ferrix.h"
#include "quire/root.h"
#include "support/ClipsMovie.h"
#include "support/video/ES2DriverFixture.h"

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::vector3df;

constexpr int SCREEN_WIDTH_PX = 320;
constexpr int SCREEN_HEIGHT_PX = 240;

class SceneNode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ready());
        smgr = ferrix::adopt(
            new ferrix::scene::CSceneManager(gl.driver.get(), nullptr, nullptr, nullptr, nullptr));
        // The camera's matrices are brought up to date here, not by a draw of the scene.
        ferrix::scene::ICameraSceneNode* camera =
            smgr->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
        smgr->setActiveCamera(camera);
        camera->updateAbsolutePosition(false);
        (void)camera->onRegisterSceneNode();
        carrier = ferrix::adopt(new testing_support::TestNode(1, {0, 0, 0}));
        smgr->getRootSceneNode()->addChild(carrier.get());
        carrier->updateAbsolutePosition(false);
    }

    /// The cursor at screen pixel (x, y), as Vellum::UpdateCursor leaves it.
    static void Cursor(quire::root* movieRoot, float x, float y)
    {
        movieRoot->set_raw_cursor(x, y, 0);
    }

    testing_support::ES2DriverFixture gl{SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX};
    boost::intrusive_ptr<ferrix::scene::CSceneManager> smgr;
    boost::intrusive_ptr<testing_support::TestNode> carrier;
    // A 16 x 12 quad facing the camera, over most of the screen; seen from the camera (looking
    // along +z, screen right is -x) the movie's top left is at (8, 6).
    const std::array<vector3df, 4> corners = {vector3df{8, 6, 0}, vector3df{-8, 6, 0},
                                              vector3df{-8, -6, 0}, vector3df{8, -6, 0}};
};

TEST_F(SceneNode, TheCursorOverTheQuadsCentreIsTheMoviesCentreAndAMissIsFarAway)
{
    const quire_test::LoadedClipsMovie movie;
    ASSERT_NE(movie.movieRoot.get(), nullptr);
    quire::root* movieRoot = movie.owner->get_root();
    ASSERT_EQ(movieRoot, movie.movieRoot.get());
    const int width = movieRoot->get_movie_width();
    const int height = movieRoot->get_movie_height();
    movieRoot->set_display_viewport(0, 0, width, height);
    quire::scene_node node(carrier.get(), smgr->getSceneCollisionManager(), movie.owner.get(),
                           corners);

    int x = 0;
    int y = 0;
    Cursor(movieRoot, SCREEN_WIDTH_PX / 2.0f, SCREEN_HEIGHT_PX / 2.0f);
    node.get_world_mouse(&x, &y);
    EXPECT_NEAR(x, width / 2, 1);
    EXPECT_NEAR(y, height / 2, 1);
    // Asked again without a move: the same answer from the same ray.
    node.get_world_mouse(&x, &y);
    float tx = 0.0f;
    float ty = 0.0f;
    node.get_local_mouse(movie.Clip(), &tx, &ty);
    EXPECT_EQ(node.get_ray_count(), 1);
    EXPECT_NEAR(tx, width * 10.0f, 20.0f);  // twips of the movie's space
    EXPECT_NEAR(ty, height * 10.0f, 20.0f);

    // Up and to the left of the centre on screen is up and to the left in the movie.
    Cursor(movieRoot, 120.0f, 90.0f);
    node.get_world_mouse(&x, &y);
    EXPECT_LT(x, width / 2);
    EXPECT_LT(y, height / 2);
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    EXPECT_EQ(node.get_ray_count(), 2);

    // Beside the quad (its plane is met, neither triangle is): the miss position.
    Cursor(movieRoot, 5.0f, 5.0f);
    node.get_world_mouse(&x, &y);
    EXPECT_EQ(x, -100000);
    EXPECT_EQ(y, -100000);

    // The quad moved behind the ray's far end: a miss too, and the move alone recasts the ray.
    Cursor(movieRoot, SCREEN_WIDTH_PX / 2.0f, SCREEN_HEIGHT_PX / 2.0f);
    node.get_world_mouse(&x, &y);
    const int rays = node.get_ray_count();
    carrier->setPosition({0, 0, 1.0e6f});
    carrier->updateAbsolutePosition(false);
    node.get_world_mouse(&x, &y);
    EXPECT_EQ(node.get_ray_count(), rays + 1);
    EXPECT_EQ(x, -100000);
}

TEST_F(SceneNode, TheClipsOfAMovieOnTheQuadReadTheirMouseThroughIt)
{
    const quire_test::LoadedClipsMovie movie;
    ASSERT_NE(movie.movieRoot.get(), nullptr);
    quire::root* movieRoot = movie.owner->get_root();
    movieRoot->set_display_viewport(0, 0, movieRoot->get_movie_width(),
                                    movieRoot->get_movie_height());
    quire::scene_node node(carrier.get(), smgr->getSceneCollisionManager(), movie.owner.get(),
                           corners);
    quire::character* panel = movie.Child("panel");  // placed at (300, 100) pixels
    ASSERT_NE(panel, nullptr);
    const auto mouse = [panel](const char* member)
    {
        quire::as_value value;
        EXPECT_TRUE(panel->get_member(quire::qu_stringi(member), &value)) << member;
        return value.to_number();
    };

    movie.Clip()->set_scene_node(&node);
    Cursor(movieRoot, 120.0f, 90.0f);
    int x = 0;
    int y = 0;
    node.get_world_mouse(&x, &y);
    EXPECT_DOUBLE_EQ(mouse("_xmouse"), x - 300.0);
    EXPECT_DOUBLE_EQ(mouse("_ymouse"), y - 100.0);

    // Taken off the quad, the same clip follows the stage cursor again.
    movie.Clip()->set_scene_node(nullptr);
    int buttons = 0;
    ASSERT_TRUE(movieRoot->get_mouse_state(&x, &y, &buttons));
    EXPECT_DOUBLE_EQ(mouse("_xmouse"), x - 300.0);
    EXPECT_DOUBLE_EQ(mouse("_ymouse"), y - 100.0);
}

TEST_F(SceneNode, ATouchOnTheQuadFindsWhatLiesUnderItInTheMovie)
{
    const quire_test::LoadedClipsMovie movie;
    ASSERT_NE(movie.movieRoot.get(), nullptr);
    quire::root* movieRoot = movie.owner->get_root();
    movieRoot->set_display_viewport(0, 0, movieRoot->get_movie_width(),
                                    movieRoot->get_movie_height());
    quire::scene_node node(carrier.get(), smgr->getSceneCollisionManager(), movie.owner.get(),
                           corners);
    quire::sprite_instance* clip = movie.Clip();
    // A screen point whose place on the quad lies over something of the movie.
    quire::character* underCursor = nullptr;
    for (int sy = 0; sy < SCREEN_HEIGHT_PX && underCursor == nullptr; sy += 4)
    {
        for (int sx = 0; sx < SCREEN_WIDTH_PX && underCursor == nullptr; sx += 4)
        {
            Cursor(movieRoot, static_cast<float>(sx), static_cast<float>(sy));
            int x = 0;
            int y = 0;
            node.get_world_mouse(&x, &y);
            underCursor = clip->get_topmost_mouse_entity(x * 20.0f, y * 20.0f);
        }
    }
    ASSERT_NE(underCursor, nullptr);
    // The stage point given is far from everything; on the quad only the ray counts.
    constexpr float FAR_AWAY = -1.0e6f;
    EXPECT_EQ(clip->get_topmost_mouse_entity(FAR_AWAY, FAR_AWAY), nullptr);
    clip->set_scene_node(&node);
    EXPECT_EQ(clip->get_topmost_mouse_entity(FAR_AWAY, FAR_AWAY), underCursor);
    clip->set_scene_node(nullptr);
}

}  // namespace
