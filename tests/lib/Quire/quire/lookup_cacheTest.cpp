// The lookup caches on the interpreter's path: a script reads a name (a plain variable of the
// clips movie's root clip, or a member of an object), the scope or the objects change, and the
// same script reads it again. Each read is checked against the expected text and against the
// full lookup of the same name as a string that was never interned, which no cache answers.
#include "quire/lookup_cache.h"

#include "quire/as_environment.h"
#include "quire/fn_call.h"
#include "quire/permanent_string.h"
#include "quire/sprite_instance.h"
#include "quire/standard_method_map.h"
#include "support/ActionBlocks.h"
#include "support/ClipsMovie.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using quire::as_value;
using quire::qu_string;
using quire::qu_stringi;

/// v read by name into register 0.
const char* const READ_VARIABLE = "96 03 00 00 76 00 1C 87 01 00 00 17";
/// Member v of the object in register 1 read into register 0.
const char* const READ_MEMBER = "96 05 00 04 01 00 76 00 4E 87 01 00 00 17";
/// delete v, by name.
const char* const DELETE_VARIABLE = "96 03 00 00 76 00 3B 17";

const quire::array<quire::with_stack_entry> NO_WITH;

/// name as the movie's own strings are kept: interned.
const qu_string& Interned(const char* name)
{
    return *quire::s_static_strings.get(qu_string(name));
}

/// The root clip as the target, a plain object in register 1 and the objects a case changes.
struct Scene
{
    quire_test::LoadedClipsMovie movie;
    quire::sprite_instance* clip = nullptr;
    quire::as_environment* env = nullptr;
    quire::smart_ptr<quire::as_object> object;
    quire::smart_ptr<quire::as_object> proto;

    Scene()
    {
        clip = movie.Clip();
        env = clip->get_environment();
        object = new quire::as_object(movie.owner.get());
        proto = new quire::as_object(movie.owner.get());
        object->set_proto(proto.get());
        env->set_global_register(1, as_value(object.get()));
    }
    void Set(quire::as_object* holder, const char* name, const as_value& value) const
    {
        ASSERT_TRUE(holder->set_member(qu_stringi(name), value));
    }
    /// A new object of the player whose member v holds value.
    quire::smart_ptr<quire::as_object> Holding(const char* value) const
    {
        quire::smart_ptr<quire::as_object> made(new quire::as_object(movie.owner.get()));
        Set(made.get(), "v", as_value(value));
        return made;
    }
    void Run(const char* hex) const { quire_test::ActionsFromHex(hex).execute(env); }
};

/// A value as the cases write it: a clip by its name, any function as "function", a string as
/// it stands.
std::string Text(const as_value& value)
{
    if (value.is_function())
    {
        return "function";
    }
    if (auto* named = quire::cast_to<quire::character>(value.to_object()))
    {
        return "clip " + std::string(named->get_name().c_str());
    }
    qu_string buffer;
    return value.to_string(&buffer).c_str();
}

/// A property whose getter tells whether it has the object it was read from as `this`.
as_value ThisProperty()
{
    as_value getter;
    getter.set_as_c_function(
        [](const quire::fn_call& call)
        { *call.result = as_value(call.this_ptr != nullptr ? "got this" : "no this"); });
    return as_value(getter, as_value());
}

/// What the script reads, and the full lookup of the same name.
struct Reading
{
    std::string script;
    std::string full;
};

Reading Read(Scene& scene, bool member)
{
    scene.Run(member ? READ_MEMBER : READ_VARIABLE);
    Reading reading{Text(scene.env->get_global_register(0)), ""};
    // A name made here is not interned: no cache answers it.
    const qu_string fresh(std::string("v").c_str());
    as_value full;
    if (member)
    {
        (void)scene.object->get_member(qu_stringi(fresh), &full);
    }
    else
    {
        full = scene.env->get_variable(fresh, NO_WITH);
    }
    reading.full = Text(full);
    return reading;
}

TEST(lookup_cache, ALookupAfterAChangeFindsWhatAFullLookupFinds)
{
    const struct
    {
        const char* name;
        bool member;
        std::function<void(Scene&)> setUp;
        std::function<void(Scene&)> change;
        const char* before;
        const char* after;
    } cases[] = {
        {"a member added to the target after _global answered", false,
         [](Scene& s) { s.Set(s.movie.owner->get_global(), "v", as_value("global")); },
         [](Scene& s) { s.Set(s.clip, "v", as_value("own")); }, "global", "own"},
        {"a member written anew", false, [](Scene& s) { s.Set(s.clip, "v", as_value("old")); },
         [](Scene& s) { s.Set(s.clip, "v", as_value("new")); }, "old", "new"},
        {"a member deleted by the script", false,
         [](Scene& s) { s.Set(s.clip, "v", as_value("own")); },
         [](Scene& s) { s.Run(DELETE_VARIABLE); }, "own", "undefined"},
        {"a local of a nested call shadowing the member", false,
         [](Scene& s) { s.Set(s.clip, "v", as_value("own")); },
         [](Scene& s)
         {
             s.env->push_frame_barrier();
             s.env->add_local(qu_string("v"), as_value("local"));
         },
         "own", "local"},
        {"the local's frame popped", false,
         [](Scene& s)
         {
             s.Set(s.clip, "v", as_value("own"));
             s.env->push_frame_barrier();
             s.env->add_local(qu_string("v"), as_value("local"));
         },
         [](Scene& s) { s.env->pop_frame(); }, "local", "own"},
        {"the local cut and a call's barrier in its slot", false,
         [](Scene& s)
         {
             s.Set(s.clip, "v", as_value("own"));
             s.env->push_frame_barrier();
             s.env->add_local(qu_string("v"), as_value("local"));
         },
         [](Scene& s)
         {
             s.env->cut_locals(s.env->get_local_count() - 1);
             s.env->push_frame_barrier();
         },
         "local", "own"},
        {"a child clip added under the name", false,
         [](Scene& s) { s.Set(s.clip, "v", as_value("own")); },
         [](Scene& s) { ASSERT_NE(s.clip->add_empty_movieclip(qu_string("v"), 20), nullptr); },
         "own", "clip v"},
        {"the child of the name removed", false,
         [](Scene& s)
         {
             s.Set(s.clip, "v", as_value("own"));
             ASSERT_NE(s.clip->add_empty_movieclip(qu_string("v"), 20), nullptr);
         },
         [](Scene& s) { s.clip->remove_display_object(qu_string("v")); }, "clip v", "own"},
        {"a child renamed to the name", false,
         [](Scene& s) { s.Set(s.clip, "v", as_value("own")); },
         [](Scene& s) { s.movie.Child("s1")->set_name(Interned("v")); }, "own", "clip v"},
        {"the child of the name renamed away", false,
         [](Scene& s)
         {
             s.Set(s.clip, "v", as_value("own"));
             s.movie.Child("s1")->set_name(Interned("v"));
         },
         [](Scene& s) { s.movie.Child("v")->set_name(Interned("w")); }, "clip v", "own"},
        {"the child of the name renamed away, its name kept by the clip", false,
         [](Scene& s)
         {
             s.Set(s.clip, "v", as_value("own"));
             s.movie.Child("s1")->set_name(qu_string("v"));
         },
         [](Scene& s) { s.movie.Child("v")->set_name(qu_string("w")); }, "clip v", "own"},
        {"the target's members cleared", false,
         [](Scene& s)
         {
             s.Set(s.clip, "v", as_value("own"));
             s.Set(s.movie.owner->get_global(), "v", as_value("global"));
         },
         [](Scene& s) { s.clip->clear_members(); }, "own", "global"},
        {"another target", false, [](Scene& s) { s.Set(s.clip, "v", as_value("root")); },
         [](Scene& s)
         {
             auto* panel = s.movie.Child("panel");
             s.Set(panel, "v", as_value("panel"));
             s.env->set_target(panel);
         },
         "root", "panel"},
        {"an own member shadowing the prototype's", true,
         [](Scene& s) { s.Set(s.proto.get(), "v", as_value("proto")); },
         [](Scene& s) { s.Set(s.object.get(), "v", as_value("own")); }, "proto", "own"},
        {"a prototype replaced", true,
         [](Scene& s) { s.Set(s.proto.get(), "v", as_value("first")); },
         [](Scene& s)
         {
             s.proto = s.Holding("second");
             s.object->set_proto(s.proto.get());
         },
         "first", "second"},
        {"an own member written anew", true,
         [](Scene& s) { s.Set(s.object.get(), "v", as_value("old")); },
         [](Scene& s) { s.Set(s.object.get(), "v", as_value("new")); }, "old", "new"},
        {"an own member replaced by a property", true,
         [](Scene& s) { s.Set(s.object.get(), "v", as_value("plain")); },
         [](Scene& s) { s.Set(s.object.get(), "v", ThisProperty()); }, "plain", "got this"},
        {"many members added, the table grown", true,
         [](Scene& s) { s.Set(s.object.get(), "v", as_value("kept")); },
         [](Scene& s)
         {
             for (int i = 0; i < 100; ++i)
             {
                 s.Set(s.object.get(), ("m" + std::to_string(i)).c_str(), as_value(i));
             }
         },
         "kept", "kept"},
        {"the members cleared", true, [](Scene& s) { s.Set(s.object.get(), "v", as_value(1)); },
         [](Scene& s) { s.object->clear_members(); }, "1", "undefined"},
        {"another object in the register", true,
         [](Scene& s) { s.Set(s.object.get(), "v", as_value("first")); },
         [](Scene& s)
         {
             s.object = s.Holding("second");
             s.env->set_global_register(1, as_value(s.object.get()));
         },
         "first", "second"},
        // Last: the method stays in the tables until they are cleared below.
        {"a built-in method registered under the name", false,
         [](Scene& s) { s.Set(s.clip, "v", as_value("own")); },
         [](Scene&) { quire::register_as_native_function("v", [](const quire::fn_call&) {}); },
         "own", "function"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        ASSERT_NE(scene.clip, nullptr);
        c.setUp(scene);
        // Twice: the first read binds the name, the second is answered by the binding.
        for (int round = 0; round < 2; ++round)
        {
            const Reading before = Read(scene, c.member);
            EXPECT_EQ(before.script, c.before);
            EXPECT_EQ(before.full, c.before);
        }
        c.change(scene);
        const Reading after = Read(scene, c.member);
        EXPECT_EQ(after.script, c.after);
        EXPECT_EQ(after.full, c.after);
    }
    // The next player fills the tables again.
    quire::clear_standard_method_map();
}

TEST(lookup_cache, AnEntryAnswersOnlyItsNameObjectAndScope)
{
    quire_test::LoadedClipsMovie movie;
    const quire::smart_ptr<quire::as_object> holder(new quire::as_object(movie.owner.get()));
    const quire::smart_ptr<quire::as_object> other(new quire::as_object(movie.owner.get()));
    const qu_string* name = quire::s_static_strings.get(qu_string("slot"));
    const qu_string* otherName = quire::s_static_strings.get(qu_string("other"));
    ASSERT_TRUE(holder->set_member(qu_stringi(*name), as_value(3)));
    const as_value* slot = holder->find_cacheable_slot(qu_stringi(*name));
    ASSERT_NE(slot, nullptr);

    quire::lookup_cache cache;
    cache.store(name, holder.get(), 7, slot);
    EXPECT_EQ(cache.find(name, holder.get(), 7), slot);
    EXPECT_EQ(cache.find(name, holder.get(), 8), nullptr);
    EXPECT_EQ(cache.find(name, other.get(), 7), nullptr);
    EXPECT_EQ(cache.find(otherName, holder.get(), 7), nullptr);
    // A name that is not interned is never bound.
    const qu_string copy(std::string("slot").c_str());
    cache.store(&copy, holder.get(), 7, slot);
    EXPECT_EQ(cache.find(&copy, holder.get(), 7), nullptr);
    // A member added moves the slots: the entry goes stale.
    ASSERT_TRUE(holder->set_member(qu_stringi("more"), as_value(4)));
    EXPECT_EQ(cache.find(name, holder.get(), 7), nullptr);
}

TEST(lookup_cache, NamesAnsweredBeforeTheOwnMembersHaveNoSlot)
{
    quire_test::LoadedClipsMovie movie;
    quire::sprite_instance* clip = movie.Clip();
    ASSERT_NE(clip, nullptr);
    const struct
    {
        const char* name;
        quire::as_object* holder;
        const char* member;
    } cases[] = {
        {"a built-in method", clip, "addProperty"},
        {"a child clip", clip, "s1"},
        {"a property", clip, "got"},
        {"a member found on no object", clip, "absent"},
    };
    ASSERT_TRUE(clip->set_member(qu_stringi("s1"), as_value("shadowed")));
    ASSERT_TRUE(clip->set_member(qu_stringi("addProperty"), as_value("shadowed")));
    ASSERT_TRUE(clip->set_member(qu_stringi("got"), as_value(as_value(), as_value())));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.holder->find_cacheable_slot(qu_stringi(c.member)), nullptr);
    }
}

}  // namespace
