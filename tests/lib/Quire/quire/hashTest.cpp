#include "quire/hash.h"

#include "quire/hash_functions.h"
#include "quire/qu_string.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace
{

/// Puts every key on the natural slot given by the key itself, so tests choose collisions.
struct identity_hash
{
    unsigned int operator()(int key) const { return static_cast<unsigned int>(key); }
};

using int_hash = quire::hash<int, int, identity_hash>;

TEST(HashTest, HashFunctionsOverBytesFromLastToFirst)
{
    // "ab": h = 5381 * 65599 + 'b', then h * 65599 + 'a' (32-bit wrap-around).
    unsigned int sdbm = 5381u * 65599u + 'b';
    sdbm = sdbm * 65599u + 'a';
    EXPECT_EQ(quire::sdbm_hash("ab", 2), sdbm);
    const unsigned int bernstein = ((5381u * 33u) ^ 'b') * 33u ^ 'a';
    EXPECT_EQ(quire::bernstein_hash("ab", 2), bernstein);
    EXPECT_EQ(quire::bernstein_hash_case_insensitive("AB", 2), bernstein);
    EXPECT_NE(quire::bernstein_hash("AB", 2), bernstein);
}

TEST(HashTest, GrowsAtTwoThirdsLoad)
{
    int_hash table;
    for (int key = 0; key < 6; ++key)
    {
        table.add(key, key);
    }
    EXPECT_EQ(table.slot_count(), 8);  // 5 * 3 <= 16 before the sixth
    table.add(6, 6);
    EXPECT_EQ(table.slot_count(), 16);  // 6 * 3 > 16 before the seventh

    struct Case
    {
        int request;
        int slots;
    } cases[] = {{1, 4}, {2, 4}, {3, 4}, {5, 8}, {8, 8}, {9, 16}};
    for (const Case& c : cases)
    {
        int_hash sized;
        sized.set_raw_capacity(c.request);
        EXPECT_EQ(sized.slot_count(), c.slots) << c.request;
    }
    table.set_raw_capacity(0);
    EXPECT_EQ(table.slot_count(), 0);
}

TEST(HashTest, KeyHashingToTheDeletedMarkIsFound)
{
    // A functor result of -1 would read as a deleted entry; it is stored as -32769.
    int_hash table;
    table.add(-1, 11);
    table.add(-32769, 22);
    int value = 0;
    EXPECT_TRUE(table.get(-1, &value));
    EXPECT_EQ(value, 11);
    EXPECT_TRUE(table.get(-32769, &value));
    EXPECT_EQ(value, 22);
    EXPECT_EQ(table.size(), 2);
}

TEST(HashTest, CollidingChainsStayFindable)
{
    // Keys 1, 9, 17 share slot 1 of 8; key 2 is placed where a chain spilled, evicting it.
    int_hash table;
    for (int key : {1, 9, 17, 2, 10, 3})
    {
        table.add(key, key * 100);
    }
    for (int key : {1, 9, 17, 2, 10, 3})
    {
        int value = 0;
        EXPECT_TRUE(table.get(key, &value)) << key;
        EXPECT_EQ(value, key * 100);
    }
    EXPECT_FALSE(table.get(25, nullptr));
    EXPECT_FALSE(table.get(4, nullptr));
}

TEST(HashTest, EverNewKeysAddedAndErasedKeepTheTableSmallAndFindable)
{
    // As a clip's children named after a counter come and go: few live keys, each key new.
    constexpr int LIVE = 3;
    quire::hash<int, int, quire::fixed_size_hash<int>> table;
    for (int key = 0; key < 1000; ++key)
    {
        table.add(key, key);
        if (key >= LIVE)
        {
            table.erase(table.find(key - LIVE));
        }
        ASSERT_EQ(table.size(), std::min(key + 1, LIVE));
        ASSERT_TRUE(table.get(key, nullptr)) << key;
    }
    EXPECT_LE(table.slot_count(), 8);
}

TEST(HashTest, MatchesAMapOverRandomInsertsAndErases)
{
    const long before = quire_test::LiveBlocks();
    {
        quire::hash<int, quire::qu_string, quire::fixed_size_hash<int>> table;
        std::map<int, std::string> model;
        std::mt19937 random(7);
        for (int step = 0; step < 2000; ++step)
        {
            const int key = static_cast<int>(random() % 300);
            auto it = table.find(key);
            if (random() % 3 == 0 && it != table.end())
            {
                table.erase(it);
                model.erase(key);
            }
            else if (it == table.end())
            {
                const std::string text = "value " + std::to_string(key) + " kept on the heap";
                table.add(key, text.c_str());
                model[key] = text;
            }
        }
        EXPECT_EQ(table.size(), static_cast<int>(model.size()));
        for (const auto& [key, text] : model)
        {
            quire::qu_string value;
            ASSERT_TRUE(table.get(key, &value)) << key;
            EXPECT_TRUE(value == text.c_str());
        }
        int live = 0;
        for (auto it = table.begin(); it != table.end(); ++it)
        {
            EXPECT_EQ(model.count(it->first), 1u);
            ++live;
        }
        EXPECT_EQ(live, table.size());
        table[1000] = "inserted by index";
        EXPECT_TRUE(table[1000] == "inserted by index");
    }
    EXPECT_EQ(quire_test::LiveBlocks(), before);
}

}  // namespace
