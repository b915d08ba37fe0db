// Text fields: the definition read from a writer-made movie, the binding to a script variable,
// the properties, layout and word wrap over a fixed-advance font, the HTML subset, and damaged
// DefineEditText tags.
#include "quire/edit_text_character.h"

#include "quire/event_id.h"
#include "quire/font.h"
#include "quire/player.h"
#include "quire/text_character_def.h"
#include "quire/texture_loader.h"
#include "support/ActionBlocks.h"
#include "support/ClipsMovie.h"
#include "support/MemoryLimitedChild.h"
#include "support/QuireTestSupport.h"
#include "support/RecordingRenderHandler.h"
#include "support/TagBody.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using quire::edit_text_character;
using quire::edit_text_character_def;
using quire::qu_string;
using quire::smart_ptr;
using quire_test::Body;

/// Every glyph of the test font advances 512 of 1024 units: 120 twips at 12 pixels.
constexpr float GLYPH_TWIPS = 120.0f;
constexpr const char* FONT_CODES =
    " &;ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

/// A DefineFont2 body named "Fixed" without outlines: FONT_CODES, each advancing 512, ascent
/// 900, descent 200, no leading and no kerning.
Body FixedFont()
{
    const std::string codes(FONT_CODES);
    const auto count = static_cast<std::uint32_t>(codes.size());
    Body b;
    b.u8(0x80).u8(0).name("Fixed").u16(count);
    const std::uint32_t tableEnd = 2 * count + 2;
    for (std::uint32_t i = 0; i <= count; ++i)
    {
        b.u16(tableEnd);  // empty outlines, and the code table right after them
    }
    for (char c : codes)
    {
        b.u8(static_cast<std::uint8_t>(c));
    }
    b.u16(900).u16(200).u16(0);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        b.u16(512);
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        b.u8(0);
    }
    return b.u16(0);
}

/// A field of the fixed font made at run time, laid out without a player context.
struct FixedField
{
    explicit FixedField(float widthTwips, bool multiline = true, int alignment = 0)
    {
        smart_ptr<quire::font> f(new quire::font(owner.get()));
        quire_test::ReadTag(48, FixedFont(), [&](quire::stream* in) { f->read(in, 48, nullptr); });
        def = new edit_text_character_def(owner.get(), widthTwips / 20.0f, 40.0f);
        def->m_font = f;
        def->m_multiline = multiline;
        def->m_alignment = alignment;
        field = static_cast<edit_text_character*>(def->create_character_instance(nullptr, 0));
    }
    ~FixedField()
    {
        field = nullptr;
        owner->clear_heap();
    }

    /// The laid-out lines (records grouped by baseline), "|" between lines.
    std::string Lines() const
    {
        std::map<float, std::string> lines;
        for (const quire::text_glyph_record& r : field->get_glyph_records())
        {
            std::string& line = lines[r.m_style.m_y_offset];
            for (const quire::glyph& g : r.m_glyphs)
            {
                line += static_cast<char>(g.m_code);
            }
        }
        std::string joined;
        for (const auto& [y, text] : lines)
        {
            joined += (y == lines.begin()->first ? "" : "|") + text;
        }
        return joined;
    }

    smart_ptr<quire::player> owner{new quire::player};
    smart_ptr<edit_text_character_def> def;
    smart_ptr<edit_text_character> field;
};

// ---- Definition and removeHTML ----

TEST(edit_text_character, RemoveHtmlKeepsTheTextBeforeTheFirstClosingTag)
{
    const std::string longRun = "<p>" + std::string(600, 'x') + "</p>";
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"<p><b>Score</b></p>", "Score"},
        {"<p align=\"left\"><font face=\"_sans\">Hello</font></p>", "Hello"},
        {"plain text", "plain text"},
        {"no tag before</p>", "no tag before</p>"},
        {"<p></p>", ""},
        {longRun, std::string(511, 'x')},  // bounded by the text buffer
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::string(quire::removeHTML(qu_string(c.in.c_str())).c_str()), c.out) << c.in;
    }
}

TEST(edit_text_character, AMovieFieldReadsItsTagAndFollowsItsBoundVariable)
{
    quire_test::LoadedClipsMovie m("text_movie.swf");
    ASSERT_NE(m.movieRoot.get(), nullptr);
    auto* field = quire::cast_to<edit_text_character>(m.Child("field"));
    ASSERT_NE(field, nullptr);
    const edit_text_character_def* def = field->get_definition();
    EXPECT_EQ(def->m_variable_name, qu_string("score"));
    EXPECT_TRUE(def->m_html);
    EXPECT_TRUE(def->m_readonly);
    EXPECT_EQ(def->m_max_length, 8);
    EXPECT_EQ(def->m_settings.m_grid_fit, 1);
    ASSERT_TRUE(def->m_font);
    EXPECT_EQ(def->m_font->get_name(), qu_string("_sans"));
    // The HTML default text is reduced to its word and laid out as plain text; the binding
    // pushed it into the variable at once.
    EXPECT_STREQ(field->get_text_value().c_str(), "Score");
    ASSERT_FALSE(field->get_glyph_records().empty());
    EXPECT_EQ(field->get_glyph_records()[0].m_glyphs.size(), 5u);
    quire::as_value score;
    ASSERT_TRUE(m.Clip()->get_member(quire::qu_stringi("score"), &score));
    quire::qu_string buffer;
    EXPECT_STREQ(score.to_string(&buffer).c_str(), "Score");

    // The second frame's script sets the variable to 40 and then adds 2.
    m.Advance();
    m.Advance();
    EXPECT_STREQ(field->get_text_value().c_str(), "42");
    EXPECT_EQ(field->get_glyph_records()[0].m_glyphs.size(), 2u);

    // A script write to the text pushes into the variable; a variable holding the field
    // itself is ignored.
    ASSERT_TRUE(field->set_member(quire::qu_stringi("text"), quire::as_value("77")));
    ASSERT_TRUE(m.Clip()->get_member(quire::qu_stringi("score"), &score));
    EXPECT_STREQ(score.to_string(&buffer).c_str(), "77");
    m.Clip()->set_member(quire::qu_stringi("score"), quire::as_value(field));
    m.Advance();
    EXPECT_STREQ(field->get_text_value().c_str(), "77");

    // A removed field is pooled empty; the variable keeps its value.
    m.Clip()->set_member(quire::qu_stringi("score"), quire::as_value("kept"));
    m.Clip()->remove_display_object(field);
    EXPECT_STREQ(field->get_text_value().c_str(), "");
    ASSERT_TRUE(m.Clip()->get_member(quire::qu_stringi("score"), &score));
    EXPECT_STREQ(score.to_string(&buffer).c_str(), "kept");
}

TEST(edit_text_character, PropertiesReadAndChangeTheFieldAndItsDefinition)
{
    FixedField f(4000.0f);
    f.def->m_readonly = true;
    f.def->m_max_length = 5;
    f.field->set_text_value(qu_string("ABCDEFGH"), false);
    EXPECT_STREQ(f.field->get_text_value().c_str(), "ABCDE");

    const auto get = [&](const char* name)
    {
        quire::as_value v;
        (void)f.field->get_member(quire::qu_stringi(name), &v);
        quire::qu_string buffer;
        return std::string(v.to_string(&buffer).c_str());
    };
    EXPECT_EQ(get("textWidth"), "30");  // five glyphs of 120 twips
    EXPECT_EQ(get("textHeight"), "12");
    EXPECT_EQ(get("type"), "dynamic");
    const struct
    {
        const char* name;
        quire::as_value value;
        const char* read;
    } cases[] = {
        {"type", quire::as_value("INPUT"), "input"},
        {"type", quire::as_value("static"), "input"},
        {"type", quire::as_value("Dynamic"), "dynamic"},
        {"textColor", quire::as_value(0x12345678), "3430008"},  // 0x345678
        {"backgroundColor", quire::as_value(0xFF00), "65280"},
        {"border", quire::as_value(true), "true"},
        {"multiline", quire::as_value(false), "false"},
    };
    for (const auto& c : cases)
    {
        (void)f.field->set_member(quire::qu_stringi(c.name), c.value);
        // Script reads the value it last wrote, stored as an ordinary member.
        quire::as_value stored;
        EXPECT_TRUE(f.field->get_member(quire::qu_stringi(c.name), &stored)) << c.name;
        f.field->clear_members();
        EXPECT_EQ(get(c.name), c.read) << c.name;
    }
    EXPECT_TRUE(f.def->m_readonly);
    EXPECT_TRUE(f.def->m_border);
    EXPECT_EQ(f.field->get_glyph_records()[0].m_style.m_color.m_g, 0x56);
}

TEST(edit_text_character, InputFieldsTakeAndLoseFocusReadOnlyOnesIgnoreIt)
{
    FixedField f(4000.0f);
    f.field->set_text_value(qu_string("AB"), false);
    f.def->m_readonly = true;
    EXPECT_FALSE(f.field->on_event(quire::event_id(quire::event_id::SETFOCUS)));
    EXPECT_FALSE(f.field->is_focused());
    f.def->m_readonly = false;
    EXPECT_TRUE(f.field->can_handle_mouse_event());
    EXPECT_TRUE(f.field->on_event(quire::event_id(quire::event_id::SETFOCUS)));
    EXPECT_TRUE(f.field->is_focused());
    // The cursor moves behind the text.
    EXPECT_FLOAT_EQ(f.field->get_cursor_x(), 2 * GLYPH_TWIPS);
    EXPECT_TRUE(f.field->on_event(quire::event_id(quire::event_id::KILLFOCUS)));
    EXPECT_FALSE(f.field->is_focused());
    EXPECT_FALSE(f.field->on_event(quire::event_id(quire::event_id::PRESS)));
    EXPECT_TRUE(f.field->hit_test(4000.0f, 800.0f));
    EXPECT_FALSE(f.field->hit_test(4001.0f, 10.0f));
}

TEST(edit_text_character, TextFormatsReadAndChangeTheFieldsFormat)
{
    FixedField f(4000.0f);
    f.field->set_text_value(qu_string("AB"), false);
    const smart_ptr<quire::as_object> format(new quire::as_object(f.owner.get()));
    f.field->fill_text_format(format.get());
    const auto member = [&](const char* name)
    {
        quire::as_value v;
        (void)format->get_member(quire::qu_stringi(name), &v);
        quire::qu_string buffer;
        return std::string(v.to_string(&buffer).c_str());
    };
    EXPECT_EQ(member("size"), "12");
    EXPECT_EQ(member("color"), "-16777216");  // opaque black as a signed ARGB number
    EXPECT_EQ(member("align"), "left");
    EXPECT_EQ(member("font"), "Fixed");
    EXPECT_EQ(member("bold"), "false");

    const struct
    {
        const char* align;
        int alignment;
    } cases[] = {{"center", 2}, {"Center", 2}, {"right", 1}, {"justify", 3}, {"middle", 3}};
    const smart_ptr<quire::as_object> change(new quire::as_object(f.owner.get()));
    for (const auto& c : cases)
    {
        (void)change->set_member(quire::qu_stringi("align"), quire::as_value(c.align));
        f.field->reset_format(change.get());
        quire::as_value v;
        const smart_ptr<quire::as_object> now(new quire::as_object(f.owner.get()));
        f.field->fill_text_format(now.get());
        (void)now->get_member(quire::qu_stringi("align"), &v);
        quire::qu_string buffer;
        const char* names[] = {"left", "right", "center", "justify"};
        EXPECT_STREQ(v.to_string(&buffer).c_str(), names[c.alignment]) << c.align;
    }
    (void)change->set_member(quire::qu_stringi("size"), quire::as_value(24));
    (void)change->set_member(quire::qu_stringi("leftMargin"), quire::as_value(5));
    (void)change->set_member(quire::qu_stringi("bold"), quire::as_value(true));
    f.field->reset_format(change.get());
    const quire::text_style& style = f.field->get_glyph_records()[0].m_style;
    EXPECT_FLOAT_EQ(style.m_text_height, 480.0f);
    EXPECT_FLOAT_EQ(style.m_x_offset, 100.0f);
    EXPECT_TRUE(style.m_font->is_bold());
    EXPECT_EQ(style.m_font->get_name(), qu_string("Fixed"));
    EXPECT_FALSE(f.def->m_font->is_bold());  // a new font, not the definition's
}

TEST(edit_text_character, FocusHandlersRunOnceForEachChange)
{
    FixedField f(4000.0f);
    const smart_ptr<quire_test::NoteFunction> note(new quire_test::NoteFunction(f.owner.get()));
    f.field->set_member(quire::qu_stringi("onSetFocus"), quire::as_value(note.get()));
    f.field->set_member(quire::qu_stringi("onKillFocus"), quire::as_value(note.get()));
    ASSERT_TRUE(f.field->on_event(quire::event_id(quire::event_id::SETFOCUS)));
    ASSERT_TRUE(f.field->on_event(quire::event_id(quire::event_id::SETFOCUS)));
    ASSERT_TRUE(f.field->on_event(quire::event_id(quire::event_id::KILLFOCUS)));
    ASSERT_TRUE(f.field->on_event(quire::event_id(quire::event_id::KILLFOCUS)));
    EXPECT_EQ(note->notes, (std::vector<std::string>{"undefined", "undefined"}));
}

// ---- Layout ----

TEST(edit_text_character, LinesBreakAtNewlinesAndAtTheRightEdge)
{
    // 680 twips wide: the edge (680 - 80) is reached by the fifth glyph.
    const struct
    {
        float width;
        const char* text;
        const char* lines;
    } cases[] = {
        {680, "AB\r\nCD", "AB|CD"},
        {680, "AB\n\rCD", "AB||CD"},
        {680, "AB\r\rCD", "AB||CD"},
        {680, "AB CD EF", "AB|CD|EF"},   // the word moves, the space is dropped
        {680, "ABCDEFGH", "ABCD|EFGH"},  // the crossing character starts the next line
        // After a line broken at a space, a word longer than a line breaks at each line's own
        // edge, and a later space breaks the line it is on.
        {680, "AB CDEFGHIJK", "AB|CDEF|GHIJ|K"},
        {680, "AB CDEFGH IJ", "AB|CDEF|GH|IJ"},
        {100, "AB", "|A|B"},  // narrower than the gap: the first line stays empty
        {680,
         "AB\x11"
         "CDE",
         "AB|CDE"},  // code 17 breaks without width
        {680,
         "AB\xC2\xA0"
         "CDE",
         "AB C|DE"},  // the no-break space never breaks
        {8000, "A B C D E", "A B C D E"},
    };
    for (const auto& c : cases)
    {
        FixedField f(c.width);
        f.field->set_text_value(qu_string(c.text), false);
        EXPECT_EQ(f.Lines(), c.lines) << c.text;
    }
    FixedField narrow(680);
    narrow.field->set_text_value(qu_string("AB\x11"
                                           "CD"),
                                 false);
    EXPECT_FLOAT_EQ(narrow.field->get_glyph_records()[0].m_glyphs[2].m_advance, 0.0f);
    FixedField wide(8000);
    wide.field->set_text_value(qu_string("A\xE4\xB8\x80"), false);  // U+4E00, not in the font
    EXPECT_FLOAT_EQ(wide.field->get_glyph_records()[0].m_glyphs[1].m_advance, GLYPH_TWIPS * 1.1f);
}

TEST(edit_text_character, AlignmentMovesLinesAndASingleLineFieldIsCentred)
{
    const struct
    {
        int alignment;
        float x;
    } cases[] = {{0, 0.0f}, {1, 360.0f}, {2, 180.0f}, {3, 0.0f}};
    for (const auto& c : cases)
    {
        FixedField f(680, true, c.alignment);
        f.field->set_text_value(qu_string("AB"), false);
        EXPECT_FLOAT_EQ(f.field->get_glyph_records()[0].m_style.m_x_offset, c.x) << c.alignment;
    }
    // Baseline of the first line: 240 + (0 - 200) x 240 / 1024.
    const float first = 240.0f - 200.0f * 240.0f / 1024.0f;
    FixedField single(680, false);
    single.field->set_text_value(qu_string("AB"), false);
    EXPECT_FLOAT_EQ(single.field->get_glyph_records()[0].m_style.m_y_offset, first);
    single.field->set_text_value(qu_string("AB\nCD"), false);
    const float shift = first - 120.0f - (first + 240.0f) / 2.0f;
    EXPECT_FLOAT_EQ(single.field->get_glyph_records()[0].m_style.m_y_offset, first + shift);
    EXPECT_FLOAT_EQ(single.field->get_glyph_records()[1].m_style.m_y_offset,
                    first + 240.0f + shift);
}

// ---- HTML ----

TEST(edit_text_character, TheHtmlReaderStylesRunsByItsSixTags)
{
    const struct
    {
        const char* html;
        const char* lines;
        int record;
        int size;
        int red, green, blue;
    } cases[] = {
        {"<font color=\"#FF0000\">AB</font>CD", "ABCD", 0, 240, 255, 0, 0},
        {"<font color=\"#FF0000\">AB</font>CD", "ABCD", 1, 240, 0, 0, 9},
        {"<font color=\"#F00\">A</font>", "A", 0, 240, 0, 15, 0},
        {"<font color='65280'>A</font>", "A", 0, 240, 0, 255, 0},
        {"<font size=\"+2\">A</font>", "A", 0, 280, 0, 0, 9},
        {"<font size=\"150%\">A</font>", "A", 0, 360, 0, 0, 9},
        {"<font size=\"-2\">A</font>", "A", 0, 200, 0, 0, 9},
        {"<font size=\"0\">A</font>", "A", 0, 240, 0, 0, 9},
        {"<p>AB</p><p>CD</p>", "AB|CD", 0, 240, 0, 0, 9},
        {"<br>A<li>B</li></b></b>", "AB", 0, 240, 0, 0, 9},
        {"AB<CD", "AB", 0, 240, 0, 0, 9},
        {"A&amp;B", "A&amp;B", 0, 240, 0, 0, 9},
        {"A&nbsp;B", "A B", 0, 240, 0, 0, 9},
        {"<font color=\"#FF0000>A</font>", "A", 0, 240, 0, 0, 9},  // unclosed quote
    };
    for (const auto& c : cases)
    {
        FixedField f(8000);
        f.field->set_member(quire::qu_stringi("textColor"), quire::as_value(9));
        f.field->set_text_value(qu_string(c.html), true);
        EXPECT_EQ(f.Lines(), c.lines) << c.html;
        const auto& records = f.field->get_glyph_records();
        ASSERT_LT(static_cast<std::size_t>(c.record), records.size()) << c.html;
        const quire::text_style& style = records[c.record].m_style;
        EXPECT_EQ(static_cast<int>(style.m_text_height), c.size) << c.html;
        EXPECT_EQ(style.m_color.m_r, c.red) << c.html;
        EXPECT_EQ(style.m_color.m_g, c.green) << c.html;
        EXPECT_EQ(style.m_color.m_b, c.blue) << c.html;
    }
}

TEST(edit_text_character, HtmlFontsUnderlinesAndSharedBaselines)
{
    FixedField f(8000);
    f.field->set_text_value(qu_string("<b><i>A</i></b><u>B</u><font face='Serif'>C</font>"
                                      "<font face =\"Mono\">D</font>"),
                            true);
    const auto& records = f.field->get_glyph_records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[0].m_style.m_font->is_bold());
    EXPECT_TRUE(records[0].m_style.m_font->is_italic());
    EXPECT_FALSE(f.def->m_font->is_bold());  // the field's own font is untouched
    EXPECT_TRUE(records[1].m_style.m_underline);
    EXPECT_EQ(records[2].m_style.m_font->get_name(), qu_string("Serif"));
    // A space before '=' names an empty attribute: the face stays the field's.
    EXPECT_EQ(records[3].m_style.m_font->get_name(), qu_string("Fixed"));

    // Runs of 12 and 24 pixels on one line end on the baseline of the taller.
    f.field->set_text_value(qu_string("A<font size=\"24\">B</font>C"), true);
    const auto& mixed = f.field->get_glyph_records();
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_FLOAT_EQ(mixed[0].m_style.m_y_offset, mixed[1].m_style.m_y_offset);
    EXPECT_FLOAT_EQ(mixed[2].m_style.m_y_offset, mixed[1].m_style.m_y_offset);
    EXPECT_FLOAT_EQ(mixed[1].m_style.m_y_offset, 480.0f - 200.0f * 480.0f / 1024.0f);

    // A tag longer than the reader's 512-byte buffer is read from its first 511 bytes: the
    // colour before the cut counts, the size after it does not.
    const std::string longTag =
        "<font color=\"#FF0000\"" + std::string(600, ' ') + "size=\"24\">A</font>";
    f.field->set_text_value(qu_string(longTag.c_str()), true);
    const auto& cut = f.field->get_glyph_records();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].m_style.m_color.m_r, 255);
    EXPECT_EQ(static_cast<int>(cut[0].m_style.m_text_height), 240);
}

/// The host's image loader of the image test: a texture for "portrait" only, every name asked.
std::vector<std::string> s_imageNames;
ferrix::video::ITexture* const PORTRAIT = reinterpret_cast<ferrix::video::ITexture*>(0x1000);

ferrix::video::ITexture* LoadImage(const char* name, int width, int height)
{
    s_imageNames.push_back(std::string(name) + " " + std::to_string(width) + "x" +
                           std::to_string(height));
    return std::string(name) == "portrait" ? PORTRAIT : nullptr;
}

TEST(edit_text_character, AnHtmlImageTheMovieDoesNotExportComesFromTheImageLoader)
{
    quire_test::RecordingRenderHandler renderer;
    FixedField f(8000);
    const char* html = "A<img src='portrait' width='16' height='8'>B<img src='missing'>";
    // Without a loader neither image is shown.
    f.field->set_text_value(qu_string(html), true);
    EXPECT_EQ(f.Lines(), "AB");

    quire::register_texture_loader_callback(LoadImage);
    s_imageNames.clear();
    f.field->set_text_value(qu_string(""), true);  // the same text again is not laid out anew
    f.field->set_text_value(qu_string(html), true);
    quire::register_texture_loader_callback(nullptr);
    EXPECT_EQ(s_imageNames, (std::vector<std::string>{"portrait 16x8", "missing 0x0"}));
    const quire::glyph* image = nullptr;
    for (const quire::text_glyph_record& r : f.field->get_glyph_records())
    {
        for (const quire::glyph& g : r.m_glyphs)
        {
            image = g.m_bitmap != nullptr ? &g : image;
        }
    }
    ASSERT_NE(image, nullptr);
    // The renderer turned the loader's texture into the glyph's bitmap, 16 x 8 pixels wide.
    EXPECT_EQ(static_cast<quire_test::RecordedBitmap*>(image->m_bitmap.get())->m_texture, PORTRAIT);
    EXPECT_FLOAT_EQ(image->m_advance, 320.0f);
    EXPECT_FLOAT_EQ(image->m_bounds.m_y_max, 160.0f);
    EXPECT_EQ(f.Lines().size(), 3u);  // A, the picture and B; the missing picture is left out
}

// ---- Damaged tags ----

TEST(edit_text_character, DamagedTextTagsKeepWhatWasReadWithOneLine)
{
    constexpr int EDIT_TEXT = 37;
    constexpr int TEXT = 11;
    const struct
    {
        const char* name;
        int tagType;
        Body body;
        int errors;
    } cases[] = {
        {"edit text: only the id", EDIT_TEXT, Body().u16(3), 1},
        {"edit text: flags without their fields", EDIT_TEXT, Body().u16(3).u8(0).u8(0xFF).u8(0xFF),
         1},
        {"edit text: an unterminated variable name", EDIT_TEXT,
         Body().u16(3).u8(0).u8(0).u8(0).u8('v').u8('a'), 1},
        {"edit text: a whole minimal tag", EDIT_TEXT, Body().u16(3).u8(0).u8(0).u8(0).u8(0), 0},
        {"static text: glyph bits above 32", TEXT, Body().u16(3).u8(0).u8(0).u8(200).u8(8), 1},
        {"static text: a glyph count past the tag", TEXT,
         Body().u16(3).u8(0).u8(0).u8(8).u8(8).u8(0x80).u8(255).u8(1), 1},
        {"static text: records without an end", TEXT,
         Body().u16(3).u8(0).u8(0).u8(8).u8(8).u8(0x80).u8(1).u8(1).u8(1), 0},
    };
    for (const auto& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&]
            {
                const smart_ptr<quire::player> owner(new quire::player);
                quire_test::LogCapture log;
                quire_test::ReadTag(
                    c.tagType, c.body,
                    [&](quire::stream* in)
                    {
                        in->read_u16();
                        if (c.tagType == EDIT_TEXT)
                        {
                            smart_ptr<edit_text_character_def> def(
                                new edit_text_character_def(owner.get(), nullptr));
                            def->read(in, c.tagType, nullptr);
                        }
                        else
                        {
                            smart_ptr<quire::text_character_def> def(
                                new quire::text_character_def(owner.get(), nullptr));
                            def->read(in, c.tagType, nullptr);
                        }
                    });
                return std::to_string(log.Errors().size());
            });
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, std::to_string(c.errors)) << c.name;
    }
}

}  // namespace
