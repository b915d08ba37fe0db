#include "ferrix/core/CKdTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::CKdTree;
using ferrix::core::vector3df;
using Element = CKdTree::SElement;

Element boxAt(unsigned id, float x, float y, float z, float halfSize = 0.5f)
{
    return Element(id, aabbox3df(x - halfSize, y - halfSize, z - halfSize, x + halfSize,
                                 y + halfSize, z + halfSize));
}

float distanceSq(const Element& a, const Element& b)
{
    return a.second.getCenter().getDistanceFromSQ(b.second.getCenter());
}

TEST(CKdTreeTest, QueriesAgreeWithBruteForceOnRandomBoxes)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    std::uniform_real_distribution<float> size(0.1f, 5.0f);
    const aabbox3df region(-100, -100, -100, 100, 100, 100);
    for (unsigned depth : {0u, 1u, 3u, 6u})
    {
        SCOPED_TRACE(depth);
        CKdTree tree(region, depth);
        std::vector<Element> all;
        for (unsigned id = 0; id < 300; ++id)
        {
            all.push_back(boxAt(id, coordinate(random), coordinate(random), coordinate(random),
                                size(random)));
            tree.addElem(all.back());
        }
        EXPECT_EQ(tree.getElementCount(), 300u);

        const Element centre(0, aabbox3df(region.getCenter()));
        const Element* farthest = tree.findFarthestElem();
        ASSERT_NE(farthest, nullptr);
        float best = -1.0f;
        for (const Element& e : all)
        {
            best = std::max(best, distanceSq(e, centre));
        }
        EXPECT_EQ(distanceSq(*farthest, centre), best);

        for (unsigned k : {1u, 7u, 40u})
        {
            for (int query = 0; query < 20; ++query)
            {
                const Element& probe = all[random() % all.size()];
                CKdTree::ElementArray found;
                tree.findKNearest(k, probe, found);
                ASSERT_EQ(found.size(), k);
                std::vector<float> expected;
                for (const Element& e : all)
                {
                    expected.push_back(distanceSq(e, probe));
                }
                std::sort(expected.begin(), expected.end());
                for (unsigned i = 0; i < k; ++i)
                {
                    // Farthest first: entry i is the (k - 1 - i)-th smallest distance.
                    EXPECT_EQ(distanceSq(found[i], probe), expected[k - 1 - i]);
                }
            }
        }
    }
}

TEST(CKdTreeTest, DepthZeroScansTheRootInInsertionOrder)
{
    CKdTree tree(aabbox3df(-10, -10, -10, 10, 10, 10), 0);
    EXPECT_EQ(tree.findFarthestElem(), nullptr);
    tree.addElem(boxAt(1, 5, 0, 0));
    tree.addElem(boxAt(2, -5, 0, 0));
    tree.addElem(boxAt(3, 1, 0, 0));
    ASSERT_NE(tree.findFarthestElem(), nullptr);
    EXPECT_EQ(tree.findFarthestElem()->first, 1u);  // ties keep the first found
    EXPECT_EQ(tree.getRoot().elements.size(), 3u);

    CKdTree::ElementArray found;
    tree.findKNearest(10, boxAt(9, 0, 0, 0), found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found.back().first, 3u);
}

TEST(CKdTreeTest, RemovalTakesEveryEqualElementAndSplitTiesGoUp)
{
    CKdTree tree(aabbox3df(-10, -10, -10, 10, 10, 10), 2);
    const Element onSplit = boxAt(7, 0, 0, 0);
    tree.addElem(onSplit);
    tree.addElem(onSplit);
    tree.addElem(boxAt(7, 0, 0, 1));
    EXPECT_EQ(tree.getRoot().lower, nullptr);
    ASSERT_NE(tree.getRoot().upper, nullptr);

    EXPECT_EQ(tree.removeElem(onSplit), 2u);
    EXPECT_EQ(tree.getElementCount(), 1u);
    EXPECT_EQ(tree.removeElem(onSplit), 0u);

    // Outside the region an element still follows the splits into the outer leaf.
    tree.addElem(boxAt(8, -50, -50, -50));
    ASSERT_NE(tree.getRoot().lower, nullptr);
    ASSERT_NE(tree.findFarthestElem(), nullptr);
    EXPECT_EQ(tree.findFarthestElem()->first, 8u);
}

}  // namespace
