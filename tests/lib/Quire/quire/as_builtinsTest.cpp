// Math, Key, Selection, Date, interval timers and broadcasters, driven by an assembled movie
// whose results go to a native, and called directly where a case needs an odd this.
#include "quire/as_date.h"
#include "quire/as_environment.h"
#include "quire/as_key.h"
#include "quire/call_method.h"
#include "quire/qu_timer.h"
#include "support/ActionBlocks.h"
#include "support/ClipsMovie.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

using quire::as_value;
using quire::qu_stringi;

constexpr std::int64_t FIXED_TIME = 1266000000;  // 2010-02-12 18:40 UTC

std::int64_t FixedClock()
{
    return FIXED_TIME;
}

/// The builtins movie after its first frame, with a fixed clock and a fixed time zone.
struct BuiltinsMovie : ::testing::Test
{
    BuiltinsMovie()
    {
        setenv("TZ", "EST5EDT", 1);
        tzset();
        quire::qu_timer::set_systime_source(FixedClock);
        m.owner->get_global()->set_member(qu_stringi("note"), as_value(note.get()));
        Advance(0.0f);
    }
    ~BuiltinsMovie() override
    {
        quire::qu_timer::set_systime_source(nullptr);
        unsetenv("TZ");
        tzset();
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
    /// function called from the root clip with thisValue and args (argument 0 first).
    as_value Call(const as_value& function, const as_value& thisValue,
                  const std::vector<as_value>& args)
    {
        quire::as_environment env(m.owner.get());
        env.set_target(m.Clip());
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        return quire::call_method(function, &env, thisValue, static_cast<int>(args.size()),
                                  env.get_top_index(), "test");
    }
    as_value Global(const char* name)
    {
        as_value value;
        EXPECT_TRUE(m.owner->get_global()->get_member(qu_stringi(name), &value)) << name;
        return value;
    }
    as_value Member(const as_value& object, const char* name)
    {
        as_value value;
        EXPECT_TRUE(object.to_object()->get_member(qu_stringi(name), &value)) << name;
        return value;
    }

    quire_test::LoadedClipsMovie m{"builtins_movie.swf"};
    quire::smart_ptr<quire_test::NoteFunction> note{new quire_test::NoteFunction(m.owner.get())};
    std::size_t seen = 0;
};

bool IsNull(const as_value& value)
{
    return value.is_object() && value.to_object() == nullptr;
}

std::string Number(int value)
{
    return std::to_string(value);
}

TEST_F(BuiltinsMovie, TheFirstFrameCallsTheLibrary)
{
    time_t fixed = static_cast<time_t>(FIXED_TIME);
    struct tm local
    {
    };
    localtime_r(&fixed, &local);
    const std::vector<std::string> expected = {
        // Math.round(-2.5), round(2.5), min(1, NaN), min(NaN, 1), max(1, 2, 3), abs(-0),
        // max(4), PI
        "-2", "3", "NaN", "1", "2", "0", "NaN", "3.1415926535898",
        // Key.PGDN, isDown(LEFT), getCode(), getAscii()
        "33", "false", "0", "undefined",
        // the root's onSetFocus, setFocus("_root"), setFocus("nowhere")
        "focus", "true", "false",
        // the Date against the C library in the test's time zone
        "1266000000000", Number(local.tm_year + 1900), Number(local.tm_mon), Number(local.tm_mday),
        Number(local.tm_hour), Number(local.tm_wday), "0",
        // setInterval(tick) without an interval
        "null",
        // two listeners (one added twice); a broadcast from a handler waits its turn
        "2", "3", "two", "8", "two",
        // copy's depth and init member; box after swapDepths(7); box.hitTest at (110, 60) and
        // (10, 10) pixels; box.getBounds(_root) xMin and yMax; made's depth; the next free
        // depth; att's depth
        "10", "1", "7", "true", "false", "100", "90", "30", "31", "40"};
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(local.tm_hour, 13) << "EST5EDT in February is five hours behind";
    EXPECT_EQ(m.Child("copy"), nullptr) << "removeMovieClip took the copy away";
    ASSERT_NE(m.Child("made"), nullptr);
    EXPECT_NE(m.Child("att"), nullptr);
}

TEST_F(BuiltinsMovie, IntervalsFollowTheFrames)
{
    Take();
    for (int frame = 1; frame <= 8; ++frame)
    {
        Advance(0.033f);
        const std::vector<std::string> expected =
            frame % 4 == 0 ? std::vector<std::string>{"ba"} : std::vector<std::string>{};
        EXPECT_EQ(Take(), expected) << "frame " << frame << ": the extra arguments come reversed";
    }
    Advance(0.25f);
    Advance(0.25f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ba", "ba"})) << "at most one call a frame";

    as_value timer;
    ASSERT_TRUE(m.Clip()->get_member(qu_stringi("timer"), &timer));
    ASSERT_TRUE(timer.is_object());
    (void)m.Clip()->set_member(qu_stringi("timer"), as_value());
    for (int frame = 0; frame < 9; ++frame)
    {
        Advance(0.25f);  // past the collection every 2 s of movie time
    }
    EXPECT_EQ(Take(), std::vector<std::string>(9, "ba")) << "a dropped timer keeps running";

    Call(Global("clearInterval"), as_value(), {as_value(3)});
    Call(Global("clearInterval"), as_value(), {timer});
    Advance(0.25f);
    EXPECT_TRUE(Take().empty()) << "a cleared timer is never called again";
}

TEST_F(BuiltinsMovie, IntervalsOnAMethodKeepTheFunctionReadAtTheStart)
{
    Take();
    const as_value object(new quire::as_object(m.owner.get()));
    (void)object.to_object()->set_member(qu_stringi("tick"), as_value(note.get()));
    const as_value timer = Call(Global("setInterval"), as_value(),
                                {object, as_value("tick"), as_value(50), as_value("x")});
    ASSERT_TRUE(timer.is_object());
    (void)object.to_object()->set_member(qu_stringi("tick"), as_value());
    Advance(0.05f);
    EXPECT_EQ(Take(), std::vector<std::string>{"x"}) << "the movie's own 100 ms timer is not due";
    EXPECT_TRUE(IsNull(Call(Global("setInterval"), as_value(), {as_value(4), as_value(100)})));
}

TEST_F(BuiltinsMovie, NativesCheckTheirThis)
{
    quire::qu_string buffer;
    const as_value math = Global("Math");
    const as_value date = Call(Global("Date"), as_value(), {});
    EXPECT_TRUE(Call(Member(date, "getHours"), math, {}).is_undefined())
        << "a Date getter on another object";
    EXPECT_TRUE(Call(Member(Global("Key"), "getCode"), math, {}).is_undefined());
    EXPECT_FALSE(
        Call(Member(Global("Selection"), "setFocus"), math, {as_value("_root")}).to_bool());
    EXPECT_STREQ(Call(Member(math, "atan2"), math, {as_value(1)}).to_string(&buffer).c_str(), "NaN")
        << "a missing argument is undefined";
    quire_test::LogCapture log;
    (void)Call(Global("Date"), as_value(), {as_value(2010), as_value(1)});
    EXPECT_TRUE(Call(Member(Global("Key"), "isDown"), Global("Key"), {}).is_undefined());
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Additional parameters are not supported yet\n",
                                        "key_is_down needs one argument (the key code)\n"}));
    EXPECT_EQ(Call(Member(date, "getYear"), date, {}).to_number(), 110);
}

TEST_F(BuiltinsMovie, ForInOverKeyListsTheCodesOnly)
{
    quire::as_environment listing(m.owner.get());
    Global("Key").to_object()->enumerate(&listing);
    EXPECT_EQ(listing.size(), 18);
}

}  // namespace

namespace
{

/// A handler that logs "tag(argument, ...)".
class EventNote : public quire::as_function
{
public:
    EventNote(quire::player* owner, const char* tag, std::vector<std::string>* log)
        : quire::as_function(owner), m_tag(tag), m_log(log)
    {
    }
    void operator()(const quire::fn_call& call) override
    {
        std::string text = m_tag + "(";
        for (int i = 0; i < call.nargs; ++i)
        {
            quire::qu_string buffer;
            text += (i > 0 ? ", " : "") + std::string(call.arg(i).to_string(&buffer).c_str());
        }
        m_log->push_back(text + ")");
    }

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
};

TEST_F(BuiltinsMovie, TheLoaderReportsWithTheFrames)
{
    std::vector<std::string> events;
    const as_value ear(new quire::as_object(m.owner.get()));
    for (const char* name :
         {"onLoadStart", "onLoadError", "onLoadInit", "onLoadProgress", "onLoadComplete"})
    {
        (void)ear.to_object()->set_member(
            qu_stringi(name), as_value(new EventNote(m.owner.get(), name + 6, &events)));
    }
    const as_value loader = Call(Global("MovieClipLoader"), as_value(), {});
    const auto method = [&](const char* name, const std::vector<as_value>& args)
    { return Call(Member(loader, name), loader, args).to_bool(); };
    EXPECT_TRUE(method("addListener", {ear}));
    EXPECT_FALSE(method("loadClip", {as_value("shapes_movie.swf")}));
    EXPECT_TRUE(events.empty()) << "one argument sends nothing";
    {
        quire_test::LogCapture log;
        EXPECT_FALSE(method("loadClip", {as_value("missing.swf"), as_value("slot")}));
        EXPECT_FALSE(method("loadClip", {as_value("../shapes_movie.swf"), as_value("slot")}));
        EXPECT_EQ(log.Errors().size(), 2u) << "the failed open and the refused path";
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Error(undefined, URLNotFound)",
                                                "Error(undefined, URLNotFound)"}));
    events.clear();
    quire::movie_definition_sub* slotDefinition = m.Child("slot")->get_movie_definition();
    EXPECT_TRUE(method("loadClip", {as_value("shapes_movie.swf"), as_value("slot")}));
    EXPECT_EQ(events, std::vector<std::string>{"Start(undefined)"});
    events.clear();
    Advance(0.0f);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "Init(null)");
    EXPECT_EQ(events[1].rfind("Progress(null, ", 0), 0u) << events[1];
    EXPECT_EQ(events[2].substr(8), events[1].substr(8)) << "Complete with the same bytes";
    ASSERT_NE(m.Child("slot"), nullptr);
    EXPECT_NE(m.Child("slot")->get_movie_definition(), slotDefinition)
        << "the movie took the clip's place";
    const as_value progress =
        Call(Member(loader, "getProgress"), loader, {as_value(m.Child("slot"))});
    ASSERT_NE(progress.to_object(), nullptr);
    EXPECT_GT(Member(progress, "bytesTotal").to_number(), 0);
    events.clear();
    Advance(0.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(method("unloadClip", {as_value("slot")}));
    EXPECT_EQ(m.Child("slot"), nullptr);
}

}  // namespace

namespace
{

TEST_F(BuiltinsMovie, ClipTimelinesFollowTheirMethods)
{
    auto* reel = static_cast<quire::sprite_instance*>(m.Child("reel"));
    ASSERT_NE(reel, nullptr);
    const as_value clip(reel);
    const auto call = [&](const char* name, const std::vector<as_value>& args)
    { return Call(Member(clip, name), clip, args); };
    const struct
    {
        const char* method;
        std::vector<as_value> args;
        int frame;
        quire::character::play_state state;
    } cases[] = {
        {"gotoAndStop", {as_value("3")}, 2, quire::character::STOP},
        {"gotoAndStop", {as_value("INTRO")}, 1, quire::character::STOP},
        {"play", {}, 1, quire::character::PLAY},
        {"gotoAndStop", {as_value()}, 1, quire::character::PLAY},
        {"stop", {}, 1, quire::character::STOP},
        {"gotoAndPlay", {as_value("nowhere")}, 1, quire::character::STOP},
        {"gotoAndPlay", {as_value(1)}, 0, quire::character::PLAY},
        {"nextFrame", {}, 1, quire::character::STOP},
        {"nextFrame", {}, 2, quire::character::STOP},
        {"play", {}, 2, quire::character::PLAY},
        {"nextFrame", {}, 2, quire::character::STOP},
        {"prevFrame", {}, 1, quire::character::STOP},
    };
    for (const auto& c : cases)
    {
        (void)call(c.method, c.args);
        EXPECT_EQ(reel->get_current_frame(), c.frame) << c.method;
        EXPECT_EQ(reel->get_play_state(), c.state) << c.method;
    }
    EXPECT_EQ(call("getNextHighestDepth", {}).to_number(), 0) << "an empty clip";
    (void)call("createEmptyMovieClip", {as_value("inner"), as_value(3)});
    EXPECT_EQ(call("getNextHighestDepth", {}).to_number(), 4);
    EXPECT_NE(call("getInstanceAtDepth", {as_value(3)}).to_object(), nullptr);

    quire_test::LogCapture log;
    (void)call("gotoAndStop", {});
    EXPECT_FALSE(call("hitTest", {as_value("nothing")}).to_bool());
    EXPECT_TRUE(IsNull(call("createTextField",
                            {as_value("t"), as_value(1), as_value(0), as_value(0), as_value(10)})));
    (void)call("swapDepths", {as_value(m.Child("inner", reel))});
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"error: sprite_goto_and_stop needs one arg\n",
                                        "hitTest: can't find target\n",
                                        "createTextField: the number of arguments must be 6\n",
                                        "MovieClips should have the same parent\n"}));
}

TEST_F(BuiltinsMovie, ClipPointsAndFrameRates)
{
    const as_value box(m.Child("box"));
    const as_value point(new quire::as_object(m.owner.get()));
    (void)point.to_object()->set_member(qu_stringi("x"), as_value(0));
    (void)point.to_object()->set_member(qu_stringi("y"), as_value(0));
    (void)Call(Member(box, "localToGlobal"), box, {point});
    EXPECT_EQ(Member(point, "x").to_number(), 100);
    EXPECT_EQ(Member(point, "y").to_number(), 50);
    (void)Call(Member(box, "globalToLocal"), box, {point});
    EXPECT_EQ(Member(point, "x").to_number(), 0);

    const as_value bounds = Call(Member(box, "getBounds"), box, {});
    EXPECT_EQ(Member(bounds, "xMin").to_number(), 0);
    EXPECT_EQ(Member(bounds, "xMax").to_number(), 40) << "its own space, in pixels";

    const float frameTime = m.movieRoot->get_frame_time();
    (void)Call(Member(box, "setFPS"), box, {as_value(0)});
    (void)Call(Member(box, "setFPS"), box, {as_value(200)});
    EXPECT_EQ(m.movieRoot->get_frame_time(), frameTime) << "outside 1 to 120";
    (void)Call(Member(box, "setFPS"), box, {as_value(24)});
    EXPECT_FLOAT_EQ(m.movieRoot->get_frame_time(), 1.0f / 24.0f) << "the whole movie's rate";
}

}  // namespace

namespace
{

TEST_F(BuiltinsMovie, GeometryPointsAndMatrices)
{
    const as_value geom = Member(Global("flash"), "geom");
    const auto make = [&](const char* ctor, const std::vector<as_value>& args)
    { return Call(Member(geom, ctor), as_value(), args); };
    const auto xy = [&](const as_value& p)
    {
        return std::to_string(Member(p, "x").to_number()).substr(0, 4) + "," +
               std::to_string(Member(p, "y").to_number()).substr(0, 4);
    };
    const as_value m1 = make(
        "Matrix", {as_value(1), as_value(2), as_value(3), as_value(4), as_value(5), as_value(6)});
    const as_value one = make("Point", {as_value(1), as_value(1)});
    EXPECT_EQ(xy(Call(Member(m1, "transformPoint"), m1, {one})), "8.00,13.0");

    const as_value m2 = make("Matrix", {});
    (void)Call(Member(m2, "scale"), m2, {as_value(2), as_value(2)});
    (void)Call(Member(m2, "translate"), m2, {as_value(10), as_value(0)});
    const as_value unit = make("Point", {as_value(1), as_value(0)});
    EXPECT_EQ(xy(Call(Member(m2, "transformPoint"), m2, {unit})), "12.0,0.00")
        << "the translation applies after the scaling";
    (void)Call(Member(m2, "invert"), m2, {});
    EXPECT_EQ(
        xy(Call(Member(m2, "transformPoint"), m2, {make("Point", {as_value(12), as_value(0)})})),
        "1.00,0.00");

    const as_value p = make("Point", {as_value(3), as_value(4)});
    EXPECT_EQ(Member(p, "length").to_number(), 5);
    EXPECT_EQ(xy(make("Point", {as_value(3)})), "0.00,0.00") << "one argument is the origin";
    EXPECT_EQ(xy(Call(Member(p, "add"), p, {one})), "4.00,5.00");
    EXPECT_EQ(xy(Call(Member(p, "subtract"), p, {one})), "2.00,3.00");
    (void)Call(Member(p, "normalize"), p, {as_value(1)});
    EXPECT_EQ(xy(p), "0.60,0.80");
    EXPECT_TRUE(Call(Member(p, "add"), p, {as_value(3)}).is_undefined()) << "not a Point";
    EXPECT_STREQ(
        Member(Member(Member(Global("flash"), "Events"), "MouseEvent"), "CLICK").to_string(),
        "click");
}

}  // namespace

namespace
{

TEST_F(BuiltinsMovie, ColoursOfAClipAndColourTransforms)
{
    const as_value box(m.Child("box"));
    EXPECT_TRUE(Call(Global("Color"), as_value(), {as_value("box")}).is_undefined())
        << "a path is not resolved";
    const as_value color = Call(Global("Color"), as_value(), {box});
    const auto method = [&](const char* name, const std::vector<as_value>& args)
    { return Call(Member(color, name), color, args); };
    EXPECT_EQ(method("getRGB", {}).to_number(), 16777215);
    const as_value untinted = method("getTransform", {});
    EXPECT_EQ(Member(untinted, "ra").to_number(), 100);
    EXPECT_EQ(Member(untinted, "rb").to_number(), 255);

    quire::cxform tinted = m.Child("box")->get_cxform();
    tinted.m_[0][1] = 7.0f;
    m.Child("box")->set_cxform(tinted);
    (void)method("setRGB", {as_value(16711680)});
    const quire::cxform& red = m.Child("box")->get_cxform();
    EXPECT_EQ(red.m_[0][0], 1.0f);
    EXPECT_EQ(red.m_[1][0], 0.0f);
    EXPECT_EQ(red.m_[0][1], 7.0f) << "offsets stay";
    EXPECT_EQ(method("getRGB", {}).to_number(), 16711680);

    const as_value only(new quire::as_object(m.owner.get()));
    (void)only.to_object()->set_member(qu_stringi("rb"), as_value(128));
    (void)method("setTransform", {only});
    EXPECT_FLOAT_EQ(m.Child("box")->get_cxform().m_[0][0], 128.0f / 255.0f);
    EXPECT_EQ(m.Child("box")->get_cxform().m_[1][0], 1.0f) << "from the stored transform";

    const as_value geom = Member(Global("flash"), "geom");
    const as_value half = Call(Member(geom, "ColorTransform"), as_value(), {as_value(0.5)});
    EXPECT_EQ(Member(half, "redMultiplier").to_number(), 0.5);
    EXPECT_EQ(Member(half, "greenMultiplier").to_number(), 1);
    std::vector<as_value> nine(9, as_value(0.25));
    const as_value identity = Call(Member(geom, "ColorTransform"), as_value(), nine);
    EXPECT_EQ(Member(identity, "blueMultiplier").to_number(), 1) << "nine arguments set nothing";
    (void)half.to_object()->set_member(qu_stringi("RGB"), as_value(0x102030));
    EXPECT_EQ(Member(half, "redMultiplier").to_number(), 0);
    EXPECT_EQ(Member(half, "greenOffset").to_number(), 32);
    EXPECT_EQ(Member(half, "blueOffset").to_number(), 48);
    EXPECT_EQ(Member(half, "alphaOffset").to_number(), 255);
    EXPECT_TRUE(Member(half, "rgb").is_undefined());
}

}  // namespace

namespace
{

TEST_F(BuiltinsMovie, TransformsCopyAndHandBackAClipsPlacement)
{
    const as_value geom = Member(Global("flash"), "geom");
    EXPECT_TRUE(IsNull(Call(Member(geom, "Transform"), as_value(), {as_value("box")})));
    const as_value box(m.Child("box"));
    const as_value transform = Member(box, "transform");
    const as_value placed = Member(transform, "matrix");
    const as_value origin = Call(Member(geom, "Point"), as_value(), {as_value(0), as_value(0)});
    EXPECT_EQ(Member(Call(Member(placed, "transformPoint"), placed, {origin}), "x").to_number(),
              2000)
        << "a copy of the clip's matrix, in twips";

    const as_value half = Call(Member(geom, "ColorTransform"), as_value(), {as_value(0.5)});
    (void)half.to_object()->set_member(qu_stringi("greenMultiplier"), as_value(0.25));
    EXPECT_EQ(m.Child("box")->get_cxform().m_[1][0], 1.0f) << "a copy changes nothing";
    (void)transform.to_object()->set_member(qu_stringi("colorTransform"), half);
    EXPECT_EQ(m.Child("box")->get_cxform().m_[0][0], 0.5f);
    EXPECT_EQ(m.Child("box")->get_cxform().m_[1][0], 0.25f);

    const as_value moved =
        Call(Member(geom, "Matrix"), as_value(),
             {as_value(1), as_value(0), as_value(0), as_value(1), as_value(100), as_value(40)});
    (void)transform.to_object()->set_member(qu_stringi("matrix"), moved);
    EXPECT_EQ(m.Child("box")->get_matrix().m_[0][2], 100.0f);
    (void)transform.to_object()->set_member(qu_stringi("matrix"), as_value(3));
    EXPECT_EQ(m.Child("box")->get_matrix().m_[1][2], 40.0f) << "not a Matrix: ignored";
    const as_value world = Member(Member(box, "transform"), "concatenatedColorTransform");
    EXPECT_EQ(Member(world, "redMultiplier").to_number(), 0.5);

    // The world matrix is copied when the clip's transform is read, its colours on every read.
    const as_value kept = Member(box, "transform");
    const as_value before = Member(kept, "concatenatedMatrix");
    quire::cxform tint;
    tint.m_[0][0] = 0.5f;
    m.Clip()->set_cxform(tint);
    quire::matrix shifted;
    shifted.m_[0][2] = 400.0f;
    m.Clip()->set_matrix(shifted);
    EXPECT_EQ(Member(Member(kept, "concatenatedColorTransform"), "redMultiplier").to_number(), 0.25)
        << "the parent's tint shows at once";
    EXPECT_EQ(Member(kept, "concatenatedMatrix").to_object(), before.to_object())
        << "not refreshed until the next read of transform";
    const as_value again = Member(box, "transform");
    EXPECT_EQ(again.to_object(), kept.to_object()) << "one Transform object per clip";
    const as_value after = Member(again, "concatenatedMatrix");
    EXPECT_EQ(Member(Call(Member(after, "transformPoint"), after, {origin}), "x").to_number(), 500)
        << "the parent's move and the clip's own, in twips";
}

}  // namespace

namespace
{

TEST_F(BuiltinsMovie, SoundsKeepBookAndTextFormatsHoldTheirArguments)
{
    const as_value sound = Call(Global("Sound"), as_value(), {as_value("box")});
    const auto method = [&](const char* name, const std::vector<as_value>& args)
    { return Call(Member(sound, name), sound, args); };
    quire_test::LogCapture log;
    (void)method("start", {});
    (void)method("setVolume", {as_value(50)});
    (void)method("setVolume", {as_value(150)});
    EXPECT_TRUE(Member(sound, "position").is_undefined()) << "no sound handler";
    (void)method("setVolume", {});
    (void)method("attachSound", {});
    (void)method("attachSound", {as_value("missing")});
    (void)method("attachSound", {as_value("leaf")});
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"set volume of sound needs one argument\n",
                                                      "attach sound needs one argument\n",
                                                      "sound sample is NULL\n"}));

    const as_value format =
        Call(Global("TextFormat"), as_value(), {as_value("Arial"), as_value(12), as_value(255)});
    quire::as_environment listing(m.owner.get());
    format.to_object()->enumerate(&listing);
    EXPECT_EQ(listing.size(), 3);
    EXPECT_EQ(Member(format, "color").to_number(), 255);
    EXPECT_STREQ(Member(format, "FONT").to_string(), "Arial");
}

}  // namespace
