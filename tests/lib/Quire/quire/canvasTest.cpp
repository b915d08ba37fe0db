// The drawing canvas: paths, fills and line styles as a clip's drawing methods build them.
#include "quire/canvas.h"

#include "support/ClipsMovie.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using quire::canvas;
using quire::rgba;

/// "start:fill0,line:edges" for each path ("|" for a marker of a new group of styles), the
/// edges as the anchors they reach (pixels).
std::string Paths(const canvas& c)
{
    std::string text;
    for (const quire::path& p : c.get_paths())
    {
        if (p.m_new_shape)
        {
            text += "| ";
            continue;
        }
        text += std::to_string(static_cast<int>(p.m_ax / 20)) + "," +
                std::to_string(static_cast<int>(p.m_ay / 20)) + ":" + std::to_string(p.m_fill0) +
                "," + std::to_string(p.m_line) + ":";
        for (const quire::edge& e : p.m_edges)
        {
            text += " " + std::to_string(static_cast<int>(e.m_ax / 20)) + "," +
                    std::to_string(static_cast<int>(e.m_ay / 20));
        }
        text += " ";
    }
    return text;
}

TEST(canvas, PathsStylesAndClosingFollowTheDrawingCalls)
{
    const struct
    {
        const char* name;
        void (*draw)(canvas&);
        const char* paths;
    } cases[] = {
        {"a line without a move starts at the origin", [](canvas& c) { c.line_to(200, 0); },
         "0,0:0,0: 10,0 "},
        {"a move to the pen starts nothing",
         [](canvas& c)
         {
             c.move_to(0, 0);
             c.line_to(200, 0);
         },
         "0,0:0,0: 10,0 "},
        {"a filled triangle closes back to its start",
         [](canvas& c)
         {
             c.move_to(80, 80);
             c.begin_fill(rgba{255, 0, 0, 255});
             c.line_to(1200, 80);
             c.line_to(80, 1200);
             c.end_fill();
         },
         "4,4:0,0: | 4,4:1,0: 60,4 4,60 4,4 "},
        {"a line style while filling closes the path and goes on filled from the pen",
         [](canvas& c)
         {
             c.begin_fill(rgba{255, 0, 0, 255});
             c.line_to(200, 0);
             c.line_to(200, 200);
             c.set_line_style(40, rgba{0, 0, 255, 255});
             c.line_to(0, 200);
         },
         "0,0:1,0: 10,0 10,10 0,0 10,10:1,1: 0,10 "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        canvas drawing(nullptr);
        c.draw(drawing);
        EXPECT_EQ(Paths(drawing), c.paths);
    }
}

TEST(canvas, ItSitsAboveTheChildrenOfItsTimeAndDuplicatesCarryACopy)
{
    quire_test::LoadedClipsMovie m;
    quire::sprite_instance* clip = m.Clip();
    canvas* drawing = clip->get_canvas();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(clip->get_canvas(), drawing);
    quire::display_list& list = clip->get_display_list();
    EXPECT_EQ(list.get_character(list.size() - 1)->get_character_def(), drawing);
    // A clip attached later at a higher depth covers it.
    clip->attach_movie(quire::qu_string("leaf"), quire::qu_string("later"), 20000);
    EXPECT_EQ(list.get_character(list.size() - 1)->get_name(), "later");

    auto* s1 = quire::cast_to<quire::sprite_instance>(m.Child("s1"));
    s1->get_canvas()->line_to(200, 0);
    auto* copy = quire::cast_to<quire::sprite_instance>(
        s1->clone_display_object(quire::qu_string("copy"), 90));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->get_canvas(), s1->get_canvas());
    EXPECT_EQ(Paths(*copy->get_canvas()), "0,0:0,0: 10,0 ");
}

}  // namespace
