#include "ferrix/core/CMatrix4.h"
#include "ferrix/scene/IMetaTriangleSelector.h"
#include "scene/TriangleMeshSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::line3df;
using ferrix::core::s32;
using ferrix::core::triangle3df;
using ferrix::scene::createMetaTriangleSelector;
using ferrix::scene::createTriangleSelector;
using ferrix::scene::IMetaTriangleSelector;
using ferrix::scene::ITriangleSelector;
using testing_support::makeTriangleMesh;
using testing_support::RecordingDriver;

struct MetaDriverDeleter
{
    void operator()(RecordingDriver* driver) const { driver->drop(); }
};

/// A triangle in the plane z = depth, across the Z axis.
triangle3df wallAt(float depth)
{
    return {{-1, -1, depth}, {1, -1, depth}, {0, 1, depth}};
}

class CMetaTriangleSelectorTest : public ::testing::Test
{
protected:
    boost::intrusive_ptr<ITriangleSelector> selectorOf(const std::vector<triangle3df>& triangles)
    {
        return createTriangleSelector(makeTriangleMesh(driver.get(), triangles), nullptr, false);
    }

    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, MetaDriverDeleter> driver{new RecordingDriver(log, nullptr)};
};

TEST_F(CMetaTriangleSelectorTest, EveryQueryAsksEachChildWithinTheCallersRoom)
{
    const auto meta = createMetaTriangleSelector();
    ASSERT_TRUE(meta->addTriangleSelector(selectorOf({wallAt(1), wallAt(2), wallAt(3)})));
    ASSERT_TRUE(meta->addTriangleSelector(selectorOf({wallAt(4), wallAt(5)})));
    EXPECT_EQ(meta->getTriangleCount(), 5);

    ferrix::core::matrix4 shift;
    shift.setTranslation({0, 10, 0});
    const aabbox3df box(-2, -2, 2.5f, 2, 2, 4.5f);
    const line3df ray(0, 0, 0, 0, 0, 10);
    using Query = std::function<void(triangle3df*, s32, s32&)>;
    struct SCase
    {
        const char* name;
        Query query;
        s32 room;
        std::vector<float> depths;
    };
    const Query all = [&](triangle3df* out, s32 room, s32& count)
    { meta->getTriangles(out, room, count, &shift); };
    const Query inBox = [&](triangle3df* out, s32 room, s32& count)
    { meta->getTriangles(out, room, count, box, &shift); };
    const Query onRay = [&](triangle3df* out, s32 room, s32& count)
    { meta->getTriangles(out, room, count, ray, &shift); };
    const SCase cases[] = {
        {"all", all, 8, {1, 2, 3, 4, 5}},
        {"all, room for four", all, 4, {1, 2, 3, 4}},
        {"all, room for two", all, 2, {1, 2}},
        {"box spans both children", inBox, 8, {3, 4}},
        {"ray through all", onRay, 8, {1, 2, 3, 4, 5}},
        {"ray, room for three", onRay, 3, {1, 2, 3}},
        {"no room", all, 0, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<triangle3df> out(8);
        s32 count = -1;
        c.query(out.data(), c.room, count);
        ASSERT_EQ(count, static_cast<s32>(c.depths.size()));
        for (std::size_t i = 0; i < c.depths.size(); ++i)
        {
            triangle3df expected = wallAt(c.depths[i]);
            shift.transformVect(expected.pointA);
            shift.transformVect(expected.pointB);
            shift.transformVect(expected.pointC);
            EXPECT_EQ(out[i], expected) << i;
        }
    }
    s32 count = -1;
    meta->getTriangles(nullptr, 5, count, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(CMetaTriangleSelectorTest, AddRemoveAndRefusedChildren)
{
    const auto meta = createMetaTriangleSelector();
    const auto first = selectorOf({wallAt(1)});
    const auto second = selectorOf({wallAt(2), wallAt(3)});
    ASSERT_TRUE(meta->addTriangleSelector(first));
    ASSERT_TRUE(meta->addTriangleSelector(second));
    EXPECT_TRUE(meta->removeTriangleSelector(first.get()));
    EXPECT_FALSE(meta->removeTriangleSelector(first.get()));
    EXPECT_EQ(meta->getTriangleCount(), 2);
    EXPECT_EQ(meta->getTriangleSelectorCount(), 1u);

    // Null, itself, and a meta selector that already holds it would make queries endless.
    const auto outer = createMetaTriangleSelector();
    ASSERT_TRUE(outer->addTriangleSelector(meta));
    EXPECT_FALSE(meta->addTriangleSelector(nullptr));
    EXPECT_FALSE(meta->addTriangleSelector(meta));
    EXPECT_FALSE(meta->addTriangleSelector(outer));
    EXPECT_TRUE(outer->holds(second.get()));
    EXPECT_EQ(outer->getTriangleCount(), 2);

    meta->removeAllTriangleSelectors();
    EXPECT_EQ(outer->getTriangleCount(), 0);
    s32 count = -1;
    triangle3df out[2];
    outer->getTriangles(out, 2, count, line3df(0, 0, 0, 0, 0, 10), nullptr);
    EXPECT_EQ(count, 0);
}

}  // namespace
