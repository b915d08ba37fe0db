#include "quire/array.h"

#include "quire/qu_string.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(ArrayTest, GrowsByHalfAndKeepsStorageUntilReserveZero)
{
    const long before = quire_test::LiveBlocks();
    {
        quire::array<int> values;
        struct Step
        {
            int pushes;
            int capacity;
        } steps[] = {{1, 1}, {2, 3}, {4, 6}, {5, 6}, {7, 10}};
        int pushed = 0;
        for (const Step& step : steps)
        {
            while (pushed < step.pushes)
            {
                values.push_back(pushed * 10);
                ++pushed;
            }
            EXPECT_EQ(values.capacity(), step.capacity) << "after " << step.pushes;
        }
        EXPECT_EQ(values[6], 60);

        values.resize(20);
        EXPECT_EQ(values.capacity(), 30);
        EXPECT_EQ(values[19], 0);  // new plain elements are zero
        values.resize(0);
        EXPECT_EQ(values.capacity(), 30);
        EXPECT_EQ(quire_test::LiveBlocks(), before + 1);
        values.reserve(0);
        EXPECT_EQ(values.data(), nullptr);
        EXPECT_EQ(quire_test::LiveBlocks(), before);

        const int more[] = {1, 2, 3};
        values.append(more, 0);
        EXPECT_EQ(values.size(), 0);
        values.append(more, 3);
        EXPECT_EQ(values.size(), 3);
        EXPECT_EQ(values[2], 3);
    }
    EXPECT_EQ(quire_test::LiveBlocks(), before);
}

TEST(ArrayTest, StaticBufferNeverReallocates)
{
    int storage[4] = {};
    quire::array<int> values(storage, 4);
    for (int i = 0; i < 4; ++i)
    {
        values.push_back(i + 1);
    }
    EXPECT_EQ(values.data(), storage);
    EXPECT_EQ(storage[3], 4);
    values.reserve(0);
    EXPECT_EQ(values.data(), storage);
    values.resize(0);
}

TEST(ArrayTest, CopiesAndDestroysElements)
{
    const long before = quire_test::LiveBlocks();
    {
        quire::array<quire::qu_string> names;
        names.push_back("a name long enough for the heap");
        names.push_back("short");
        quire::array<quire::qu_string> copy;
        copy = names;
        names[0] = "changed";
        EXPECT_EQ(copy.size(), 2);
        EXPECT_TRUE(copy[0] == "a name long enough for the heap");
        EXPECT_TRUE(copy[1] == "short");
    }
    EXPECT_EQ(quire_test::LiveBlocks(), before);
}

TEST(ArrayTest, AppendsItsOwnElementWhileGrowing)
{
    const long before = quire_test::LiveBlocks();
    {
        quire::array<quire::qu_string> names;
        names.push_back("a name long enough for the heap");
        ASSERT_EQ(names.size(), names.capacity());
        names.push_back(names[0]);  // the storage moves under the reference
        ASSERT_EQ(names.size(), 2);
        for (int i = 0; i < names.size(); ++i)
        {
            EXPECT_TRUE(names[i] == "a name long enough for the heap") << i;
        }
    }
    EXPECT_EQ(quire_test::LiveBlocks(), before);
}

/// Notes its number in a shared list when destroyed.
struct Noted
{
    int number;
    std::vector<int>* destroyed;
    ~Noted() { destroyed->push_back(number); }
};

TEST(ArrayTest, PopsCountElementsTheLastFirst)
{
    struct Case
    {
        int count;
        std::vector<int> destroyed;
    } cases[] = {{-1, {}}, {0, {}}, {2, {3, 2}}, {9, {3, 2, 1, 0}}};
    for (const Case& c : cases)
    {
        std::vector<int> destroyed;
        quire::array<Noted> values;
        for (int i = 0; i < 4; ++i)
        {
            values.emplace_back(Noted{i, &destroyed});
        }
        destroyed.clear();  // the temporaries the pushes moved from
        values.pop_back(c.count);
        EXPECT_EQ(destroyed, c.destroyed) << "count " << c.count;
        EXPECT_EQ(values.size(), 4 - static_cast<int>(c.destroyed.size())) << "count " << c.count;
    }
}

}  // namespace
