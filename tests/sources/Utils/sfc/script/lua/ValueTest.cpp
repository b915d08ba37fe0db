// Values crossing the Lua boundary, through a real Lua state: conversions, copies, object tables
// with shared method tables, protected calls and the pool of value lists.
#include "Utils/StreamBuffer.h"
#include "Utils/sfc/script/lua/Binder.h"
#include "Utils/sfc/script/lua/Instance.h"
#include "Utils/sfc/script/lua/UserData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lua = sfc::script::lua;

namespace
{

/// An object with one method, "Twice", doubling its number argument; counts its method-table
/// builds and keeps the object the last call acted on.
class Doubler : public lua::UserData
{
public:
    const char* getUDTypeName() const override { return "Doubler"; }
    void createBindings(lua::Binder& binder) override
    {
        ++s_builds;
        binder.bindMethod("Twice", &Twice);
    }
    static void Twice(const lua::Arguments& arguments, lua::ReturnValues& results, void* self)
    {
        if (arguments.size() == 1 && arguments.at(0)->isNumber())
        {
            results.add().setNumber(arguments.at(0)->getNumber() * 2.0f);
            s_self = self;
        }
    }
    static inline int s_builds = 0;
    static inline void* s_self = nullptr;
};

lua::Error RunChunk(lua::Instance& instance, const char* source)
{
    StreamBuffer buffer;
    EXPECT_EQ(buffer.write(source, static_cast<std::uint32_t>(std::strlen(source))),
              std::strlen(source));
    return instance.loadFile(buffer);
}

lua::Instance& Opened(lua::Instance& instance)
{
    instance.includeBase();
    instance.includeString();
    return instance;
}

}  // namespace

TEST(LuaValueTest, ConversionsFollowTheKindOfTheValue)
{
    lua::Value v;
    EXPECT_STREQ(v.getString(), "nil");
    EXPECT_FALSE(v.getBool());
    struct Case
    {
        float number;
        const char* text;
    };
    for (const Case& c : {Case{3.0f, "3"}, Case{2.5f, "2.500000"}, Case{-1.0f, "-1"},
                          Case{3e10f, "2147483647"}, Case{-3e10f, "-2147483648"}})
    {
        v.setNumber(c.number);
        EXPECT_STREQ(v.getString(), c.text) << c.number;
    }
    v.setBool(true);
    EXPECT_STREQ(v.getString(), "true");
    v.setString("12");
    EXPECT_EQ(v.getNumber(), 12.0f);
    v.setString("0x10");
    EXPECT_EQ(v.getNumber(), 16.0f) << "Lua's own number rules";
    v.setString("abc");
    EXPECT_EQ(v.getNumber(), 0.0f);
    v.setString("false");
    EXPECT_TRUE(v.getBool()) << "every text is true";
    v.setPointer(reinterpret_cast<void*>(0xabcdef));
    EXPECT_STREQ(v.getString(), "0x00abcdef");
    EXPECT_EQ(v.getUserData(), nullptr) << "a light pointer names an object only by a live id";
    v.setString("x");
    EXPECT_EQ(v.getPointer(), nullptr);
}

TEST(LuaValueTest, CallsCarryNumbersAsFloatsAndReportFailures)
{
    lua::Instance instance;
    ASSERT_EQ(RunChunk(Opened(instance),
                       "function Three(n) return n, n == 16777216, 'x' end\n"
                       "function Fail() error('broken') end\n"
                       "function Kinds() return print, coroutine.create(function() end), {} end")
                  .m_code,
              0);
    lua::Arguments arguments;
    arguments.add().setNumber(16777217.0f);
    lua::ReturnValues results;
    instance.pCall("Three", arguments, results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results.at(0)->getNumber(), 16777216.0f);
    EXPECT_TRUE(results.at(1)->getBool());
    EXPECT_STREQ(results.at(2)->getString(), "x");

    lua::ReturnValues failed;
    instance.pCall("Fail", failed);
    EXPECT_EQ(failed.m_error.m_code, 2);
    EXPECT_NE(failed.m_error.m_message.find("broken"), std::string::npos);
    EXPECT_EQ(failed.size(), 0u);
    lua::ReturnValues missing;
    instance.pCall("NoSuchFunction", missing);
    EXPECT_EQ(missing.m_error.m_code, 2);

    lua::ReturnValues kinds;
    instance.pCall("Kinds", kinds);
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds.at(0)->getKind(), lua::Value::KIND_NIL) << "a function";
    EXPECT_EQ(kinds.at(1)->getKind(), lua::Value::KIND_NIL) << "a thread";
    EXPECT_EQ(kinds.at(2)->getKind(), lua::Value::KIND_USER_DATA) << "a table without _this";
    EXPECT_EQ(kinds.at(2)->getPointer(), nullptr);
    EXPECT_EQ(RunChunk(instance, "this is not Lua").m_code, 3);
    EXPECT_EQ(RunChunk(instance, "os.exit(1)").m_code, 2) << "no operating-system library";
}

TEST(LuaValueTest, ObjectsShareOneMethodTablePerTypeName)
{
    lua::Instance instance;
    ASSERT_EQ(RunChunk(Opened(instance),
                       "function Same(a, b) return a ~= b, a._this == b._this, "
                       "getmetatable(a) == getmetatable(b) end\n"
                       "function Call(o) return o:Twice(21) end\n"
                       "function CallOnTable() return ({}):Twice(1) end")
                  .m_code,
              0);
    Doubler doubler;
    Doubler::s_builds = 0;
    lua::Arguments both;
    both.add().setUserData(&doubler);
    both.add().setUserData(&doubler);
    lua::ReturnValues same;
    instance.pCall("Same", both, same);
    ASSERT_EQ(same.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(same.at(i)->getBool()) << i;
    }
    EXPECT_EQ(Doubler::s_builds, 1);

    lua::Arguments one;
    one.add().setUserData(&doubler);
    lua::ReturnValues twice;
    instance.pCall("Call", one, twice);
    ASSERT_EQ(twice.size(), 1u) << twice.m_error.m_message;
    EXPECT_EQ(twice.at(0)->getNumber(), 42.0f);
    EXPECT_EQ(Doubler::s_self, static_cast<lua::UserData*>(&doubler));

    // A table that names no object never reaches the method.
    lua::ReturnValues none;
    instance.pCall("CallOnTable", none);
    EXPECT_EQ(none.m_error.m_code, 2) << "no method table on a plain table";
    lua::Arguments nullObject;
    nullObject.add().setUserData(nullptr);
    lua::ReturnValues nilResult;
    instance.pCall("Call", nullObject, nilResult);
    EXPECT_EQ(nilResult.m_error.m_code, 2) << "a null object reaches Lua as nil";
}

TEST(LuaValueTest, ValueListsAreReusedInTheOrderGivenBack)
{
    // Whatever the pool holds already, five lists in use at once come back in order.
    lua::ValueList* lists[5];
    for (lua::ValueList*& list : lists)
    {
        list = lua::Value::allocValueList();
        list->emplace_back().setNumber(1.0f);
    }
    lua::Value::freeValueList(lists[3]);
    lua::Value::freeValueList(lists[1]);
    EXPECT_TRUE(lists[3]->empty());
    EXPECT_GE(lists[3]->capacity(), 20u);
    for (lua::ValueList* list : {lists[0], lists[2], lists[4]})
    {
        lua::Value::freeValueList(list);
    }
    // Lists freed before this test come first; ours follow in the order given back.
    std::vector<lua::ValueList*> taken;
    for (int i = 0; i < 64 && (taken.empty() || taken.back() != lists[4]); ++i)
    {
        taken.push_back(lua::Value::allocValueList());
    }
    ASSERT_GE(taken.size(), 5u);
    const std::vector<lua::ValueList*> tail(taken.end() - 5, taken.end());
    EXPECT_EQ(tail,
              (std::vector<lua::ValueList*>{lists[3], lists[1], lists[0], lists[2], lists[4]}));
    for (lua::ValueList* list : taken)
    {
        lua::Value::freeValueList(list);
    }
}
