#include "Data/PyData/RecordLinks.h"

#include "Data/PyData/PyDataTables.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace RecordTestSupport;
using RowList = std::vector<std::int32_t>;

class RecordLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE((ReadFixtureTables<Arrays::AnimatedEffectTable, Arrays::CharEffectTable,
                                       Arrays::FootstepEffectTable>("effects")));
        ASSERT_TRUE(
            (ReadFixtureTables<Arrays::AnimTable, Arrays::CamAnimSetTable, Arrays::CharAnimTable>(
                "animations")));
    }

    void TearDown() override
    {
        FreeTables<Arrays::AnimatedEffectTable, Arrays::CharEffectTable,
                   Arrays::FootstepEffectTable, Arrays::AnimTable, Arrays::CamAnimSetTable,
                   Arrays::CharAnimTable>();
    }
};

// Fixture effect sets: 0 plays file 0; 1 plays file 1 and nests set 2; 2 plays files 2 and 3;
// 3 and 4 nest each other (files 4 and 5); 5 nests itself (file 6); 6 has a step without file.
TEST_F(RecordLinksTest, EffectSetsNestWithoutEndingInACycle)
{
    struct Case
    {
        std::int32_t set;
        RowList files;
    };
    const Case cases[] = {
        {0, {0}}, {1, {1, 2, 3}}, {3, {4, 5}}, {4, {5, 4}}, {5, {6}}, {6, {}}, {-1, {}}, {7, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(RecordLinks::CollectEffectFiles(c.set), c.files);
    }
}

// Fixture templates: 1 idle plays 1; 2 plays 2 and 3; 4 redirects to 1; 5 and 6 redirect to
// each other; 7 -> 8 -> 9 -> 1 is one level deeper than a template plays.
TEST_F(RecordLinksTest, TemplateRedirectionsStopAtTheDeepestLevelAndAtCycles)
{
    struct Case
    {
        std::int32_t animTemplate;
        RowList animations;
    };
    const Case cases[] = {
        {1, {1}}, {2, {2, 3}}, {4, {1}}, {5, {}}, {7, {}}, {8, {1}}, {10, {}}, {11, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animTemplate);
        EXPECT_EQ(RecordLinks::CollectTemplateAnimations(c.animTemplate), c.animations);
    }
}

TEST(RecordLinksEmptyTest, NothingIsFollowedWithoutTables)
{
    EXPECT_TRUE(RecordLinks::CollectEffectFiles(0).empty());
    EXPECT_TRUE(RecordLinks::CollectTemplateAnimations(0).empty());
}

}  // namespace
