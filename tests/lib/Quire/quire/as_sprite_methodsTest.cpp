// Movie-clip methods and the MovieClip class driven by an assembled movie whose results go to a
// native: registered classes, the MovieClip constructor, the clip's Transform object, byte
// counts, frame scripts, loading and dragging against injected mouse samples.
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "support/ActionBlocks.h"
#include "support/ClipsMovie.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using quire::as_value;
using quire::qu_stringi;

/// The clip methods movie after its first frame.
struct ClipMethodsMovie : ::testing::Test
{
    ClipMethodsMovie()
    {
        m.owner->get_global()->set_member(qu_stringi("note"), as_value(note.get()));
        Advance(0.0f);
    }

    void Advance(float seconds) { m.movieRoot->advance(seconds); }
    /// The notes made since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken(note->notes.begin() + static_cast<long>(seen),
                                       note->notes.end());
        seen = note->notes.size();
        return taken;
    }
    /// Calls clip's method name without arguments, from the root clip.
    void CallMethod(quire::character* clip, const char* name)
    {
        as_value method;
        ASSERT_TRUE(clip->get_member(qu_stringi(name), &method)) << name;
        quire::as_environment env(m.owner.get());
        env.set_target(m.Clip());
        (void)quire::call_method(method, &env, as_value(clip), 0, env.get_top_index(), name);
    }
    float XPx(const char* name) const { return m.Child(name)->get_matrix().m_[0][2] / 20.0f; }
    float YPx(const char* name) const { return m.Child(name)->get_matrix().m_[1][2] / 20.0f; }

    quire_test::LoadedClipsMovie m{"clip_methods_movie.swf"};
    quire::smart_ptr<quire_test::NoteFunction> note{new quire_test::NoteFunction(m.owner.get())};
    std::size_t seen = 0;
};

TEST_F(ClipMethodsMovie, TheFirstFrameUsesClassesTransformsAndByteCounts)
{
    const auto bytes = [](const char* file) {
        return std::to_string(
            std::filesystem::file_size(std::string(QUIRE_FIXTURE_DIR) + "/" + file));
    };
    const std::string fileBytes = bytes("clip_methods_movie.swf");
    const std::vector<std::string> expected = {
        // registerClass; pet.greet() from Leaf.prototype; the constructor's member
        "true", "hi pet", "1",
        // pet is a Leaf, and not a MovieClip: its class does not extend MovieClip
        "true", "false",
        // box and new MovieClip() are MovieClips; slot is no Leaf
        "true", "true", "false",
        // one Transform object per clip, new members on each read; slot moved to box's place
        "true", "false", "100",
        // the root's file size twice; a sprite's clip counts none
        fileBytes, fileBytes, "0",
        // slot after loading the shapes movie into it
        bytes("shapes_movie.swf"),
        // reel's script for its current frame runs after its first advance's actions
        "frame 1"};
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(m.Child("pet"), nullptr) << "unloaded";
    ASSERT_NE(m.Child("slot"), nullptr);
    EXPECT_EQ(m.Child("slot")->get_depth(), 1) << "the loaded movie took the slot's place";
}

TEST_F(ClipMethodsMovie, FrameScriptsRunAfterTheirFramesEachTimeTheyRun)
{
    Take();
    std::vector<std::string> notes;
    for (int frame = 0; frame < 4; ++frame)
    {
        Advance(1.0f / 30.0f);
        for (const std::string& text : Take())
        {
            notes.push_back(text);
        }
        notes.push_back("|");
    }
    EXPECT_EQ(notes,
              (std::vector<std::string>{"frame 2", "|", "|", "frame 1", "|", "frame 2", "|"}))
        << "frames 1 and 0 (counted from 0) have scripts; 7 is past the end";
}

TEST_F(ClipMethodsMovie, ADragFollowsTheMouseWithinItsBoundsUntilTheDraggedClipStops)
{
    m.movieRoot->notify_mouse_state(180, 120, 1);
    Advance(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(XPx("box"), 150.0f) << "held inside the pixel bounds";
    EXPECT_FLOAT_EQ(YPx("box"), 100.0f);
    m.movieRoot->notify_mouse_state(60, 40, 1);
    Advance(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(XPx("box"), 60.0f) << "centred on the mouse";
    EXPECT_FLOAT_EQ(YPx("box"), 40.0f);

    CallMethod(m.Child("slot"), "stopDrag");
    m.movieRoot->notify_mouse_state(30, 20, 1);
    Advance(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(XPx("box"), 30.0f) << "another clip's stopDrag changes nothing";

    CallMethod(m.Child("box"), "stopDrag");
    EXPECT_EQ(m.movieRoot->get_drag_state().m_character, nullptr);
    m.movieRoot->notify_mouse_state(90, 90, 0);
    Advance(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(XPx("box"), 30.0f) << "stopped where it was";
}

}  // namespace
