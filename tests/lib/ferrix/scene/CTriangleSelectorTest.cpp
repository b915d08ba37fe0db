#include "ferrix/core/quaternion.h"
#include "ferrix/scene/ITriangleSelector.h"
#include "scene/SceneTestSupport.h"
#include "scene/TriangleMeshSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::line3df;
using ferrix::core::s32;
using ferrix::core::triangle3df;
using ferrix::core::u16;
using ferrix::core::u8;
using ferrix::core::vector3df;
using ferrix::scene::createTriangleSelector;
using ferrix::scene::ITriangleSelector;
using testing_support::makeFloatBuffer;
using testing_support::makeMesh;
using testing_support::makePositionBuffer;
using testing_support::makeTriangleMesh;
using testing_support::RecordingDriver;
using testing_support::SPositionLayout;
using testing_support::TestNode;

struct DriverDeleter
{
    void operator()(RecordingDriver* driver) const { driver->drop(); }
};

class CTriangleSelectorTest : public ::testing::Test
{
protected:
    /// Every triangle of selector through the all form.
    static std::vector<triangle3df> all(const ITriangleSelector& selector)
    {
        std::vector<triangle3df> out(static_cast<std::size_t>(selector.getTriangleCount()) + 1);
        s32 count = -1;
        selector.getTriangles(out.data(), static_cast<s32>(out.size()), count, nullptr);
        out.resize(static_cast<std::size_t>(count));
        return out;
    }

    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, DriverDeleter> driver{new RecordingDriver(log, nullptr)};
};

/// Stores the three components of value as type T, padded to components.
template <class T>
void appendValues(std::vector<u8>& bytes, const vector3df& value, u16 components)
{
    const T v[4] = {static_cast<T>(value.x), static_cast<T>(value.y), static_cast<T>(value.z),
                    static_cast<T>(99)};
    const auto* raw = reinterpret_cast<const u8*>(v);
    bytes.insert(bytes.end(), raw, raw + sizeof(T) * components);
}

void appendPosition(std::vector<u8>& bytes, u16 valueType, u16 components, const vector3df& p)
{
    using namespace ferrix::video;
    switch (valueType)
    {
        case EVAVT_BYTE:
            return appendValues<ferrix::core::s8>(bytes, p, components);
        case EVAVT_UBYTE:
            return appendValues<u8>(bytes, p, components);
        case EVAVT_SHORT:
            return appendValues<ferrix::core::s16>(bytes, p, components);
        case EVAVT_USHORT:
            return appendValues<u16>(bytes, p, components);
        case EVAVT_INT:
            return appendValues<s32>(bytes, p, components);
        case EVAVT_UINT:
            return appendValues<ferrix::core::u32>(bytes, p, components);
        default:
            return appendValues<float>(bytes, p, components);
    }
}

TEST_F(CTriangleSelectorTest, ReadsEveryPositionLayoutInReverseIndexOrder)
{
    using namespace ferrix::video;
    const vector3df p[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (u16 valueType = EVAVT_BYTE; valueType <= EVAVT_FLOAT; ++valueType)
    {
        for (u16 components = 2; components <= 4; ++components)
        {
            std::vector<u8> bytes;
            for (const vector3df& v : p)
            {
                appendPosition(bytes, valueType, components, v);
            }
            const SPositionLayout layout{
                valueType, components, static_cast<u16>(getValueTypeSize(valueType) * components)};
            const auto selector = createTriangleSelector(
                makeMesh(
                    {makePositionBuffer(driver.get(), bytes, layout, {0, 1, 2}, 3, EPT_TRIANGLES)}),
                nullptr, false);
            const float z = components == 2 ? 0.0f : 1.0f;
            const triangle3df expected({7, 8, 9 * z}, {4, 5, 6 * z}, {1, 2, 3 * z});
            EXPECT_EQ(all(*selector), std::vector<triangle3df>{expected})
                << "value type " << valueType << ", " << components << " components";
        }
    }

    // Unsigned bytes convert without scaling; unknown layouts give nothing.
    const std::vector<u8> bytes = {255, 0, 10, 255, 0, 10, 255, 0, 10};
    const auto u8Selector = createTriangleSelector(
        makeMesh(
            {makePositionBuffer(driver.get(), bytes, {EVAVT_UBYTE, 3, 3}, {}, 3, EPT_TRIANGLES)}),
        nullptr, false);
    ASSERT_EQ(u8Selector->getTriangleCount(), 1);
    EXPECT_EQ(all(*u8Selector)[0].pointA, vector3df(255.0f, 0.0f, 10.0f));
    for (const SPositionLayout& bad :
         {SPositionLayout{EVAVT_FLOAT, 1, 4}, SPositionLayout{EVAVT_COUNT, 3, 12}})
    {
        EXPECT_EQ(
            createTriangleSelector(makeMesh({makePositionBuffer(driver.get(), std::vector<u8>(36),
                                                                bad, {}, 3, EPT_TRIANGLES)}),
                                   nullptr, false)
                ->getTriangleCount(),
            0);
    }
}

TEST_F(CTriangleSelectorTest, GathersTriangleListsOnlyAndStaysInsideTheBuffers)
{
    using namespace ferrix::video;
    std::vector<vector3df> six;
    for (int i = 0; i < 6; ++i)
    {
        six.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    }
    std::vector<u8> sixBytes(six.size() * 12);
    std::memcpy(sixBytes.data(), six.data(), sixBytes.size());
    // A strip adds nothing; an index count past the index buffer and an index past the
    // positions drop the incomplete triples.
    auto strip = makePositionBuffer(driver.get(), sixBytes, {}, {}, 6, EPT_TRIANGLE_STRIP);
    auto overlong =
        makePositionBuffer(driver.get(), sixBytes, {}, {0, 1, 2, 3, 4}, 600, EPT_TRIANGLES);
    auto pastEnd =
        makePositionBuffer(driver.get(), sixBytes, {}, {0, 1, 2, 5, 4, 6}, 6, EPT_TRIANGLES);
    const auto selector = createTriangleSelector(
        makeMesh({makeFloatBuffer(driver.get(), six, {}), strip, overlong, pastEnd}), nullptr,
        false);
    const std::vector<triangle3df> expected = {
        {six[2], six[1], six[0]},
        {six[5], six[4], six[3]},  // unindexed
        {six[2], six[1], six[0]},  // overlong: first triple only
        {six[2], six[1], six[0]},  // pastEnd: first triple only
    };
    EXPECT_EQ(all(*selector), expected);
    EXPECT_EQ(createTriangleSelector(nullptr, nullptr, false)->getTriangleCount(), 0);
}

TEST_F(CTriangleSelectorTest, QueriesStopAtTheCallersArraySize)
{
    std::vector<triangle3df> five;
    for (int i = 0; i < 5; ++i)
    {
        const auto x = static_cast<float>(i);
        five.emplace_back(vector3df(x, 0, 0), vector3df(x, 1, 0), vector3df(x, 0, 1));
    }
    const auto selector =
        createTriangleSelector(makeTriangleMesh(driver.get(), five), nullptr, false);
    triangle3df out[5];
    s32 count = -1;
    selector->getTriangles(out, 2, count, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[1], five[1]);
    const aabbox3df everything(-10, -10, -10, 10, 10, 10);
    for (s32 size : {0, -1})
    {
        count = -1;
        selector->getTriangles(out, size, count, nullptr);
        EXPECT_EQ(count, 0);
        selector->getTriangles(out, size, count, everything, nullptr);
        EXPECT_EQ(count, 0);
        selector->getTriangles(out, size, count, line3df(-1, 0.5f, 0.5f, 10, 0.5f, 0.5f), nullptr);
        EXPECT_EQ(count, 0);
    }
    selector->getTriangles(out, 3, count, everything, nullptr);
    EXPECT_EQ(count, 3);
}

TEST_F(CTriangleSelectorTest, BoxAndLineTestsAtTheirLimits)
{
    const triangle3df t({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto selector =
        createTriangleSelector(makeTriangleMesh(driver.get(), {t}), nullptr, false);
    struct BoxCase
    {
        aabbox3df box;
        s32 expected;
    };
    const BoxCase boxes[] = {
        {{1.0f, -5, -5, 3, 5, 5}, 1},    // one corner exactly on the minimum X face
        {{1.001f, -5, -5, 3, 5, 5}, 0},  // all corners below the minimum X
        {{-5, -5, 0.5f, 5, 5, 3}, 0},    // all corners below the minimum Z
        {{0.9f, 0.9f, -1, 2, 2, 1}, 1},  // touches the triangle's box, misses the triangle
    };
    triangle3df out[2];
    for (const BoxCase& c : boxes)
    {
        s32 count = -1;
        selector->getTriangles(out, 2, count, c.box, nullptr);
        EXPECT_EQ(count, c.expected) << c.box.minEdge.x << " " << c.box.minEdge.z;
    }
    struct LineCase
    {
        line3df line;
        s32 expected;
    };
    const LineCase lines[] = {
        {{0.2f, 0.2f, -1, 0.2f, 0.2f, 1}, 1},  // crosses
        {{0.2f, 0.2f, -1, 0.2f, 0.2f, 0}, 0},  // ends on the triangle
        {{0.2f, 0.2f, 0, 0.2f, 0.2f, 1}, 0},   // starts on the triangle
        {{-1, 0.2f, 0, 2, 0.2f, 0}, 0},        // lies in its plane
        {{0.9f, 0.9f, -1, 0.9f, 0.9f, 1}, 0},  // passes beside it
    };
    for (const LineCase& c : lines)
    {
        s32 count = -1;
        selector->getTriangles(out, 2, count, c.line, nullptr);
        EXPECT_EQ(count, c.expected) << c.line.start.x << " " << c.line.start.z;
    }
}

TEST_F(CTriangleSelectorTest, BakedSelectorsKeepTheirPlaceUnbakedOnesFollowTheNode)
{
    const triangle3df t({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto mesh = makeTriangleMesh(driver.get(), {t});
    const auto node = ferrix::adopt(new TestNode());
    node->updateAbsolutePosition(false);
    const auto baked = createTriangleSelector(mesh, node.get(), true);
    const auto unbaked = createTriangleSelector(mesh, node.get(), false);
    node->setPosition({10, 0, 0});
    node->updateAbsolutePosition(false);

    const vector3df offset(10, 0, 0);
    const triangle3df moved(t.pointA + offset, t.pointB + offset, t.pointC + offset);
    const aabbox3df aroundMoved(9.5f, -0.5f, -0.5f, 11.5f, 1.5f, 0.5f);
    const line3df throughMoved(10.2f, 0.2f, -1, 10.2f, 0.2f, 1);
    triangle3df out[2];
    s32 count = -1;
    unbaked->getTriangles(out, 2, count, aroundMoved, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0], moved);
    unbaked->getTriangles(out, 2, count, throughMoved, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0], moved);
    EXPECT_EQ(all(*unbaked), std::vector<triangle3df>{moved});

    baked->getTriangles(out, 2, count, aroundMoved, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(all(*baked), std::vector<triangle3df>{t});

    // The caller's transformation applies after the node's.
    ferrix::core::matrix4 scale;
    scale.setScale(vector3df(2, 2, 2));
    unbaked->getTriangles(out, 2, count, aroundMoved, &scale);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0].pointB, vector3df(22, 0, 0));
}

TEST_F(CTriangleSelectorTest, UnbakedBoxQueryFindsTrianglesOfARotatedNode)
{
    // A node turned 45 degrees about Y, and a query box just beside a triangle's corner: in
    // mesh space the turned box still covers the corner, whichever way the node turns.
    const triangle3df t({4, 0, 0}, {5, 0, 0}, {4, 1, 0});
    const auto mesh = makeTriangleMesh(driver.get(), {t});
    for (const float sign : {1.0f, -1.0f})
    {
        const auto node = ferrix::adopt(new TestNode());
        node->setRotation(ferrix::core::quaternion(0.0f, sign * std::sin(0.3926991f), 0.0f,
                                                   std::cos(0.3926991f)));
        node->updateAbsolutePosition(false);
        const auto selector = createTriangleSelector(mesh, node.get(), false);
        vector3df center(3.95f, 0.5f, 0.0f);
        node->getAbsoluteTransformation().transformVect(center);
        triangle3df out[1];
        s32 count = -1;
        selector->getTriangles(
            out, 1, count, aabbox3df(center - vector3df(0.1f), center + vector3df(0.1f)), nullptr);
        EXPECT_EQ(count, 1) << "turn " << sign;
    }
}

}  // namespace
