#include "ferrix/gui/IGUIElement.h"

#include "io/CAttributes.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::gui;
using ferrix::core::rect;
using ferrix::core::s32;
using A = EGUI_ALIGNMENT;

/// A plain element; the parent (when given) owns it.
IGUIElement* make(IGUIElement* parent, const rect<s32>& r, s32 id = -1)
{
    auto* e = new IGUIElement(EGUIET_ELEMENT, nullptr, parent, id, r);
    if (parent != nullptr)
    {
        e->drop();
    }
    return e;
}

struct RootFixture : ::testing::Test
{
    boost::intrusive_ptr<IGUIElement> root{make(nullptr, {0, 0, 100, 100}), false};
};

using IGUIElementTest = RootFixture;

TEST_F(IGUIElementTest, EdgesFollowTheParentByTheirAlignment)
{
    struct Case
    {
        A alignment;
        s32 growthPx;
        s32 expectedMovePx;
    };
    // A centred edge moves by half the growth, rounded toward zero either way.
    const Case cases[] = {{A::upperLeft, 10, 0}, {A::lowerRight, 10, 10},    {A::center, 10, 5},
                          {A::center, 5, 2},     {A::center, -5, -2},        {A::center, -11, -5},
                          {A::scale, 10, 3},     {static_cast<A>(-1), 10, 0}};
    for (const Case& c : cases)
    {
        IGUIElement* parent = make(root.get(), {0, 0, 100, 50});
        IGUIElement* child = make(parent, {30, 10, 60, 20});
        child->setAlignment(c.alignment, c.alignment, A::upperLeft, A::upperLeft);
        parent->setRelativePosition({0, 0, 100 + c.growthPx, 50});
        EXPECT_EQ(child->getRelativePosition().upperLeftCorner.x, 30 + c.expectedMovePx)
            << static_cast<int>(c.alignment) << " by " << c.growthPx;
        parent->remove();
    }
}

TEST_F(IGUIElementTest, SizeLimitsApplyBeforeTheCornerCheck)
{
    IGUIElement* e = make(root.get(), {5, 5, 5, 5});
    e->updateAbsolutePosition();
    EXPECT_EQ(e->getRelativePosition(), rect<s32>(5, 5, 6, 6));

    e->setRelativePosition({50, 10, 20, 30});
    EXPECT_EQ(e->getRelativePosition(), rect<s32>(50, 10, 51, 30));

    e->setMaxSize({10, 0});
    e->setRelativePosition({0, 0, 40, 80});
    EXPECT_EQ(e->getRelativePosition(), rect<s32>(0, 0, 10, 80));
}

TEST_F(IGUIElementTest, ClippingFollowsParentRootOrNothing)
{
    root->updateAbsolutePosition();
    IGUIElement* parent = make(root.get(), {10, 10, 30, 30});
    IGUIElement* clipped = make(parent, {0, 0, 200, 200});
    IGUIElement* noClip = make(parent, {0, 0, 200, 200});
    IGUIElement* ignore = make(parent, {0, 0, 200, 200});
    noClip->setNotClipped(true);
    ignore->setIgnoreAllClipping(true);
    root->updateAbsolutePosition();
    EXPECT_EQ(clipped->getAbsoluteClippingRect(), rect<s32>(10, 10, 30, 30));
    EXPECT_EQ(noClip->getAbsoluteClippingRect(), rect<s32>(10, 10, 100, 100));
    EXPECT_EQ(ignore->getAbsoluteClippingRect(), rect<s32>(10, 10, 210, 210));

    EXPECT_TRUE(clipped->isPointInside({30, 30}));
    EXPECT_FALSE(clipped->isPointInside({31, 30}));
}

TEST_F(IGUIElementTest, HitsTakeTheTopmostVisibleElement)
{
    IGUIElement* below = make(root.get(), {0, 0, 50, 50}, 1);
    IGUIElement* above = make(root.get(), {0, 0, 50, 50}, 2);
    IGUIElement* inner = make(above, {0, 0, 10, 10}, 3);
    EXPECT_EQ(root->getElementFromPoint({5, 5}), inner);
    EXPECT_EQ(root->getElementFromPoint({20, 20}), above);
    above->setVisible(false);
    EXPECT_EQ(root->getElementFromPoint({5, 5}), below);
    EXPECT_TRUE(root->bringToFront(below));
    EXPECT_TRUE(root->bringToFront(below));
    EXPECT_EQ(root->getChildren().back(), below);
    EXPECT_FALSE(root->bringToFront(inner));

    EXPECT_EQ(root->getElementFromId(3), nullptr);
    EXPECT_EQ(root->getElementFromId(3, true), inner);
    EXPECT_EQ(root->getElementFromId(-1, true), nullptr);
}

TEST_F(IGUIElementTest, RemovingReleasesTheParentsHold)
{
    IGUIElement* child = make(root.get(), {0, 0, 1, 1});
    child->grab();
    EXPECT_EQ(child->getReferenceCount(), 2);
    child->remove();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1);
    EXPECT_TRUE(root->getChildren().empty());
    root->addChild(child);
    child->drop();
    EXPECT_EQ(child->getParent(), root.get());
}

TEST_F(IGUIElementTest, NextTabStopPrefersTheWantedOrderThenTheClosest)
{
    struct Case
    {
        std::vector<s32> orders;
        s32 closest;
        s32 first;
    };
    const Case cases[] = {{{1, 5, 4}, 4, -1}, {{1, 6, 5}, 5, 1}};
    for (const Case& c : cases)
    {
        boost::intrusive_ptr<IGUIElement> group{make(nullptr, {0, 0, 10, 10}), false};
        for (const s32 order : c.orders)
        {
            IGUIElement* stop = make(group.get(), {0, 0, 1, 1});
            stop->setTabStop(true);
            stop->setTabOrder(order);
        }
        IGUIElement* first = nullptr;
        IGUIElement* closest = nullptr;
        const bool found = group->getNextElement(3, false, false, first, closest);
        EXPECT_EQ(found, c.first < 0);
        ASSERT_NE(closest, nullptr);
        EXPECT_EQ(closest->getTabOrder(), c.closest);
        if (c.first >= 0)
        {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->getTabOrder(), c.first);
        }
    }
}

TEST_F(IGUIElementTest, NewTabStopsNumberThemselvesWithinTheirGroup)
{
    root->setTabGroup(true);
    std::vector<s32> orders;
    for (int i = 0; i < 3; ++i)
    {
        IGUIElement* button = make(root.get(), {0, 0, 10, 10});
        button->setTabStop(true);
        button->setTabOrder(-1);
        orders.push_back(button->getTabOrder());
    }
    EXPECT_EQ(orders, (std::vector<s32>{1, 2, 3}));

    IGUIElement* hidden = make(root.get(), {0, 0, 1, 1});
    hidden->setTabStop(true);
    hidden->setTabOrder(4);
    hidden->setVisible(false);
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    EXPECT_FALSE(root->getNextElement(3, false, false, first, closest));
    EXPECT_EQ(closest, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTabOrder(), 1);
}

TEST_F(IGUIElementTest, AttributesRoundTripAndMissingOnesHide)
{
    IGUIElement* e = make(root.get(), {10, 20, 40, 60}, 7);
    e->setName("panel");
    e->setText(L"Caption");
    e->setAlignment(A::lowerRight, A::lowerRight, A::center, A::scale);
    boost::intrusive_ptr<ferrix::io::CAttributes> attributes{new ferrix::io::CAttributes(), false};
    e->serializeAttributes(attributes.get());

    IGUIElement* copy = make(root.get(), {0, 0, 1, 1});
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getID(), 7);
    EXPECT_STREQ(copy->getName(), "panel");
    EXPECT_STREQ(copy->getText(), L"Caption");
    EXPECT_EQ(copy->getRelativePosition(), rect<s32>(10, 20, 40, 60));
    EXPECT_TRUE(copy->isVisible());

    IGUIElement* parent = make(root.get(), {30, 40, 90, 90});
    IGUIElement* blank = make(parent, {5, 5, 20, 20});
    boost::intrusive_ptr<ferrix::io::CAttributes> empty{new ferrix::io::CAttributes(), false};
    blank->deserializeAttributes(empty.get());
    EXPECT_FALSE(blank->isVisible());
    EXPECT_EQ(blank->getAbsolutePosition(), rect<s32>(30, 40, 31, 41));
}

}  // namespace
