// ActionScript objects: lookup order and letter case, member stores with watch points and
// read-only members, the methods of every object, create_proto and instance tests.
#include "quire/as_object.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/as_s_function.h"
#include "quire/call_method.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/sprite_instance.h"
#include "quire/standard_method_map.h"
#include "support/ClipsMovie.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using quire::as_object;
using quire::as_value;
using quire::qu_string;
using quire::qu_stringi;
using quire::smart_ptr;

/// A player with the standard methods, an object of it and an environment to call from.
struct ObjectFixture : ::testing::Test
{
    smart_ptr<quire::player> owner{new quire::player};
    smart_ptr<as_object> object{new as_object(owner.get())};
    quire::as_environment env{owner.get()};

    ~ObjectFixture() override { quire::clear_standard_method_map(); }

    /// Calls method name of self with args (argument 0 first); its result.
    as_value Call(as_object* self, const char* name, const std::vector<as_value>& args)
    {
        as_value method;
        EXPECT_TRUE(self->get_member(qu_stringi(name), &method)) << name;
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        const as_value result = quire::call_method(
            method, &env, as_value(self), static_cast<int>(args.size()), env.get_top_index(), name);
        env.drop(static_cast<int>(args.size()));
        return result;
    }

    double Get(as_object* self, const char* name)
    {
        as_value value;
        return self->get_member(qu_stringi(name), &value) ? value.to_number() : -1.0;
    }
};

/// Every call of a watch: name, old and new value, user data, `this`.
std::vector<std::string> s_watchCalls;

void RecordingWatch(const quire::fn_call& call)
{
    qu_string a;
    qu_string b;
    qu_string c;
    s_watchCalls.push_back(
        std::string(call.arg(0).to_string()) + ":" + call.arg(1).to_string(&a).c_str() + "->" +
        call.arg(2).to_string(&b).c_str() + "/" + call.arg(3).to_string(&c).c_str() +
        (call.this_ptr != nullptr ? "" : " no this"));
    call.result->set_double(999);  // ignored: the assigned value is stored
}

void Getter(const quire::fn_call& call)
{
    as_value stored;
    call.this_ptr->get_member(qu_stringi("_hidden"), &stored);
    call.result->set_double(stored.to_number() * 2);
}

void Setter(const quire::fn_call& call)
{
    call.this_ptr->set_member(qu_stringi("_hidden"), as_value(call.arg(0).to_number() + 1));
}

TEST_F(ObjectFixture, LookupIgnoresLetterCaseAndGoesOwnThenPrototypeChain)
{
    smart_ptr<as_object> base(new as_object(owner.get()));
    smart_ptr<as_object> middle(new as_object(owner.get()));
    middle->set_proto(base.get());
    object->set_proto(middle.get());
    base->set_member(qu_stringi("depth"), as_value(3));
    middle->set_member(qu_stringi("Depth"), as_value(2));
    base->set_member(qu_stringi("onlyBase"), as_value(7));
    EXPECT_EQ(Get(object.get(), "DEPTH"), 2);  // the nearer prototype wins
    object->set_member(qu_stringi("depth"), as_value(1));
    EXPECT_EQ(Get(object.get(), "dEpTh"), 1);
    EXPECT_EQ(Get(object.get(), "onlybase"), 7);
    EXPECT_EQ(Get(object.get(), "missing"), -1);
    // Two objects never share a member through letter case of their names: one entry.
    object->set_member(qu_stringi("DEPTH"), as_value(5));
    int count = env.size();
    object->enumerate(&env);
    EXPECT_EQ(env.size() - count, 1);
    env.drop(env.size() - count);
}

TEST_F(ObjectFixture, MethodsOfEveryObjectComeBeforeOwnMembers)
{
    object->set_member(qu_stringi("watch"), as_value(5));
    as_value found;
    ASSERT_TRUE(object->get_member(qu_stringi("watch"), &found));
    EXPECT_TRUE(found.is_function());
    EXPECT_FALSE(Call(object.get(), "hasOwnProperty", {as_value("watch")}).is_undefined());
    EXPECT_TRUE(Call(object.get(), "hasOwnProperty", {as_value("WATCH")}).to_bool());
}

TEST_F(ObjectFixture, HasOwnPropertyCountsOnlyOwnMembers)
{
    smart_ptr<as_object> proto(new as_object(owner.get()));
    proto->set_member(qu_stringi("inherited"), as_value(1));
    object->set_proto(proto.get());
    object->set_member(qu_stringi("own"), as_value());
    const struct
    {
        const char* name;
        bool own;
    } cases[] = {{"own", true}, {"inherited", false}, {"hasOwnProperty", false}, {"x", false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Call(object.get(), "hasOwnProperty", {as_value(c.name)}).to_bool(), c.own)
            << c.name;
    }
    EXPECT_FALSE(Call(object.get(), "hasOwnProperty", {}).to_bool());
}

TEST_F(ObjectFixture, MembersSetToUndefinedStillExistAndIndexedMembersAreNotKept)
{
    object->set_member(qu_stringi("gone"), as_value());
    const int before = env.size();
    object->enumerate(&env);
    ASSERT_EQ(env.size() - before, 1);
    EXPECT_STREQ(env.bottom(before).to_string(), "gone");
    env.drop(1);
    EXPECT_FALSE(object->set_member(1, as_value(4)));
    as_value read;
    EXPECT_FALSE(object->get_member(1, &read));
    EXPECT_TRUE(object->set_member(qu_stringi("1"), as_value(4)));
    EXPECT_EQ(Get(object.get(), "1"), 4);
}

/// The names enumerate pushes for object, in order.
std::vector<std::string> Enumerated(as_object* object, quire::as_environment* env)
{
    const int before = env->size();
    object->enumerate(env);
    std::vector<std::string> names;
    for (int i = before; i < env->size(); ++i)
    {
        names.emplace_back(env->bottom(i).to_string());
    }
    env->drop(env->size() - before);
    return names;
}

TEST_F(ObjectFixture, EnumerationFollowsTheTableNotTheInsertionOrder)
{
    smart_ptr<as_object> other(new as_object(owner.get()));
    for (const char* name : {"alpha", "beta", "gamma"})
    {
        object->set_member(qu_stringi(name), as_value(1));
    }
    for (const char* name : {"gamma", "alpha", "beta"})
    {
        other->set_member(qu_stringi(name), as_value(1));
    }
    const std::vector<std::string> order = Enumerated(object.get(), &env);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(Enumerated(other.get(), &env), order);
}

TEST_F(ObjectFixture, DumpListsMembersAndThePrototypeChain)
{
    smart_ptr<as_object> proto(new as_object(owner.get()));
    object->set_proto(proto.get());
    object->set_member(qu_stringi("text"), as_value("hello"));
    object->set_member(qu_stringi("child"), as_value(proto.get()));
    object->set_member(qu_stringi("number"), as_value(4));  // not a string: printed empty
    ::testing::internal::CaptureStdout();
    object->dump();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    char header[64];
    std::snprintf(header, sizeof(header), "  *** object 0x%p ***\n",
                  static_cast<void*>(object.get()));
    char child[64];
    std::snprintf(child, sizeof(child), "  child: <as_object 0x%p>\n",
                  static_cast<void*>(proto.get()));
    char protoHeader[64];
    std::snprintf(protoHeader, sizeof(protoHeader), "    *** object 0x%p ***\n",
                  static_cast<void*>(proto.get()));
    EXPECT_EQ(printed.find(header), 0u) << printed;
    EXPECT_NE(printed.find("  text: hello\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("  number: \n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(child), std::string::npos) << printed;
    EXPECT_NE(printed.find(protoHeader), std::string::npos) << printed;
}

TEST_F(ObjectFixture, FlagsTravelWithValues)
{
    object->builtin_member(qu_stringi("hidden"), as_value(1));
    int before = env.size();
    object->enumerate(&env);
    EXPECT_EQ(env.size(), before);  // not enumerated
    object->set_member(qu_stringi("hidden"), as_value(2));
    object->enumerate(&env);
    EXPECT_EQ(env.size(), before + 1);  // a plain assignment made it enumerable
    env.drop(1);

    as_value fixed(10);
    fixed.set_flags(as_value::READ_ONLY);
    object->set_member(qu_stringi("fixed"), fixed);
    s_watchCalls.clear();
    as_value watcher;
    watcher.set_as_c_function(RecordingWatch);
    ASSERT_TRUE(object->watch(qu_stringi("fixed"), watcher.to_function(), as_value("u")));
    object->set_member(qu_stringi("fixed"), as_value(11));
    EXPECT_EQ(Get(object.get(), "fixed"), 10);  // kept, but the watch still ran
    EXPECT_EQ(s_watchCalls, std::vector<std::string>{"fixed:10->11/u"});
}

TEST_F(ObjectFixture, WatchPointsSeeOldAndNewValuesAndKeepTheirFunctionAlive)
{
    s_watchCalls.clear();
    {
        as_value watcher;
        watcher.set_as_c_function(RecordingWatch);
        EXPECT_TRUE(
            Call(object.get(), "watch", {as_value("Score"), watcher, as_value("u")}).to_bool());
        // The script's only other reference to the function goes away here.
    }
    object->set_member(qu_stringi("score"), as_value(1));
    object->set_member(qu_stringi("SCORE"), as_value(2));
    object->set_member(qu_stringi("other"), as_value(3));
    EXPECT_EQ(s_watchCalls, (std::vector<std::string>{"score:undefined->1/u", "SCORE:1->2/u"}));
    EXPECT_EQ(Get(object.get(), "score"), 2);  // the watch's answer is not stored

    EXPECT_TRUE(Call(object.get(), "unwatch", {as_value("score")}).to_bool());
    EXPECT_FALSE(Call(object.get(), "unwatch", {as_value("score")}).to_bool());
    object->set_member(qu_stringi("score"), as_value(3));
    EXPECT_EQ(s_watchCalls.size(), 2u);
    // A null function is refused; fewer than two arguments too.
    EXPECT_FALSE(Call(object.get(), "watch", {as_value("score"), as_value(1)}).to_bool());
    EXPECT_FALSE(Call(object.get(), "watch", {as_value("score")}).to_bool());
    EXPECT_FALSE(object->watch(qu_stringi("score"), nullptr, as_value()));
}

TEST_F(ObjectFixture, AddPropertyRunsGetterAndSetterWithTheObject)
{
    as_value getter;
    getter.set_as_c_function(Getter);
    as_value setter;
    setter.set_as_c_function(Setter);
    EXPECT_TRUE(Call(object.get(), "addProperty", {as_value("twice"), getter, setter}).to_bool());
    EXPECT_FALSE(Call(object.get(), "addProperty", {as_value("x"), getter}).to_bool());
    object->set_member(qu_stringi("twice"), as_value(4));  // the setter stores 5
    EXPECT_EQ(Get(object.get(), "_hidden"), 5);
    EXPECT_EQ(Get(object.get(), "TWICE"), 10);
    // Found through a prototype, the property acts on the object asked.
    smart_ptr<as_object> child(new as_object(owner.get()));
    child->set_proto(object.get());
    child->set_member(qu_stringi("_hidden"), as_value(100));
    EXPECT_EQ(Get(child.get(), "twice"), 200);
}

/// A class made as a script defines one: a function whose prototype holds members.
smart_ptr<quire::as_s_function> MakeClass(quire::player* owner)
{
    return smart_ptr<quire::as_s_function>(
        new quire::as_s_function(owner, quire::action_buffer(), 0, 0));
}

TEST_F(ObjectFixture, CreateProtoCopiesPrototypeMembersBehindEarlierOnes)
{
    const smart_ptr<quire::as_s_function> cls = MakeClass(owner.get());
    as_value classProto;
    ASSERT_TRUE(cls->get_member(qu_stringi("prototype"), &classProto));
    classProto.to_object()->set_member(qu_stringi("x"), as_value(1));
    classProto.to_object()->set_member(qu_stringi("y"), as_value(2));
    object->set_member(qu_stringi("x"), as_value(9));
    as_object* proto = object->create_proto(as_value(cls.get()));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(object->get_proto(), proto);
    EXPECT_EQ(Get(object.get(), "x"), 9);  // set before: kept
    EXPECT_EQ(Get(object.get(), "y"), 2);  // copied as an own member
    EXPECT_TRUE(object->has_own_member(qu_stringi("y")));
    EXPECT_FALSE(proto->has_own_member(qu_stringi("y")));
    as_value ctor;
    ASSERT_TRUE(object->get_ctor(&ctor));
    EXPECT_EQ(ctor.to_object(), cls.get());
}

TEST_F(ObjectFixture, CreateProtoWritesEarlierValuesThroughAPrototypeProperty)
{
    const smart_ptr<quire::as_s_function> cls = MakeClass(owner.get());
    as_value classProto;
    ASSERT_TRUE(cls->get_member(qu_stringi("prototype"), &classProto));
    as_value getter;
    getter.set_as_c_function(Getter);
    as_value setter;
    setter.set_as_c_function(Setter);
    classProto.to_object()->set_member(qu_stringi("x"), as_value(getter, setter));
    object->set_member(qu_stringi("x"), as_value(6));
    object->create_proto(as_value(cls.get()));
    EXPECT_EQ(Get(object.get(), "_hidden"), 7);  // 6 went through the setter
    EXPECT_EQ(Get(object.get(), "x"), 14);
}

TEST_F(ObjectFixture, InstancesKnowTheirClassAndItsBases)
{
    const smart_ptr<quire::as_s_function> base = MakeClass(owner.get());
    const smart_ptr<quire::as_s_function> derived = MakeClass(owner.get());
    const smart_ptr<quire::as_s_function> unrelated = MakeClass(owner.get());
    // derived.prototype is an instance of base: its constructor is base.
    as_value derivedProto;
    ASSERT_TRUE(derived->get_member(qu_stringi("prototype"), &derivedProto));
    derivedProto.to_object()->create_proto(as_value(base.get()));
    object->create_proto(as_value(derived.get()));
    EXPECT_TRUE(object->is_instance_of(derived.get()));
    EXPECT_TRUE(object->is_instance_of(base.get()));
    EXPECT_FALSE(object->is_instance_of(unrelated.get()));
    // Replacing the class's prototype afterwards changes nothing.
    derived->set_member(qu_stringi("PROTOTYPE"), as_value(unrelated->get_prototype()));
    EXPECT_TRUE(object->is_instance_of(derived.get()));
    // Without a constructor an object is an Object; so are primitives.
    const smart_ptr<quire::as_c_function> objectClass(
        new quire::as_c_function(nullptr, quire::as_global_object_ctor));
    smart_ptr<as_object> plain(new as_object(owner.get()));
    EXPECT_TRUE(plain->is_instance_of(objectClass.get()));
    EXPECT_TRUE(as_value(3).is_instance_of(objectClass.get()));
    EXPECT_FALSE(as_value().is_instance_of(objectClass.get()));
    EXPECT_FALSE(plain->is_instance_of(base.get()));
}

TEST_F(ObjectFixture, PathsResolveStepByStep)
{
    smart_ptr<as_object> a(new as_object(owner.get()));
    smart_ptr<as_object> b(new as_object(owner.get()));
    object->set_member(qu_stringi("a"), as_value(a.get()));
    a->set_member(qu_stringi("b"), as_value(b.get()));
    object->set_member(qu_stringi("a..b"), as_value(b.get()));
    const struct
    {
        const char* path;
        as_object* found;
    } cases[] = {
        {"", object.get()}, {"a", a.get()},   {"a.b", b.get()}, {"A/B", b.get()},
        {"a..b", b.get()},  {"a.c", nullptr}, {"c", nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(object->find_target(qu_string(c.path)), c.found) << c.path;
    }
    EXPECT_EQ(object->find_target(as_value(a.get())), a.get());
    EXPECT_EQ(object->find_target(as_value(3)), nullptr);
}

TEST_F(ObjectFixture, CollectionCutsCyclesThroughPrototypeAndConstructor)
{
    // An object whose prototype and constructor lead back to it is freed by clear_refs.
    quire::weak_ptr<as_object> watched;
    {
        smart_ptr<as_object> loop(new as_object());
        smart_ptr<as_object> proto(new as_object());
        loop->set_proto(proto.get());
        proto->set_member(qu_stringi("back"), as_value(loop.get()));
        proto->set_ctor(as_value(loop.get()));
        watched = loop.get();
        quire::as_object_set visited;
        loop->clear_refs(&visited, loop.get());
    }
    EXPECT_EQ(watched.get(), nullptr);
}

std::vector<as_object*> s_registered;

void RecordRegistered(const quire::fn_call& call)
{
    s_registered.push_back(call.this_ptr);
}

TEST(as_object, RegisterClassGivesAnExportedSymbolItsClass)
{
    quire_test::LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    quire::sprite_instance* clip = m.Clip();
    as_value registerClass;
    ASSERT_TRUE(clip->get_member(qu_stringi("registerClass"), &registerClass));
    as_value constructor;
    constructor.set_as_c_function(RecordRegistered);
    quire::as_environment* env = clip->get_environment();
    quire_test::LogCapture log;
    const struct
    {
        const char* symbol;
        as_value classValue;
        bool registered;
    } cases[] = {
        {"nothing", constructor, false},
        {"blink", as_value(3), false},
        {"BLINK", constructor, true},
    };
    for (const auto& c : cases)
    {
        env->push(c.classValue);
        env->push(as_value(c.symbol));
        const as_value result = quire::call_method(registerClass, env, as_value(clip), 2,
                                                   env->get_top_index(), "registerClass");
        env->drop(2);
        EXPECT_EQ(result.to_bool(), c.registered) << c.symbol;
    }
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"can't find exported resource 'nothing'\n"});
    s_registered.clear();
    quire::character* attached = clip->attach_movie(qu_string("blink"), qu_string("attached"), 100);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(s_registered, std::vector<as_object*>{attached});
    quire::clear_standard_method_map();
}

}  // namespace
