// Layout runs top-down: an element derives its rectangles from its parent's at the last update
// and then updates its children. Alignment values outside the enumeration (a missing attribute
// reads as -1) behave like upperLeft.

#include "ferrix/gui/IGUIElement.h"

#include "ferrix/io/IAttributes.h"

#include <algorithm>

namespace ferrix::gui
{

namespace
{

using core::rect;
using core::s32;

/// Cuts r to other; an empty overlap leaves the upper-left edge on the lower-right one.
void clipTo(rect<s32>& r, const rect<s32>& other)
{
    r.lowerRightCorner.x = std::min(r.lowerRightCorner.x, other.lowerRightCorner.x);
    r.lowerRightCorner.y = std::min(r.lowerRightCorner.y, other.lowerRightCorner.y);
    r.upperLeftCorner.x = std::max(r.upperLeftCorner.x, other.upperLeftCorner.x);
    r.upperLeftCorner.y = std::max(r.upperLeftCorner.y, other.upperLeftCorner.y);
    r.upperLeftCorner.y = std::min(r.upperLeftCorner.y, r.lowerRightCorner.y);
    r.upperLeftCorner.x = std::min(r.upperLeftCorner.x, r.lowerRightCorner.x);
}

/// The edge after the parent's size changed by diff to the size full.
s32 alignEdge(EGUI_ALIGNMENT alignment, s32 edge, s32 diff, core::f32 full, core::f32 scale)
{
    switch (alignment)
    {
        case EGUI_ALIGNMENT::lowerRight:
            return edge + diff;
        case EGUI_ALIGNMENT::center:
            return edge + diff / 2;
        case EGUI_ALIGNMENT::scale:
            return static_cast<s32>(full * scale);
        default:
            return edge;
    }
}

}  // namespace

IGUIElement::IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent,
                         core::s32 id, const core::rect<core::s32>& rectangle)
    : RelativeRect(rectangle),
      AbsoluteRect(rectangle),
      AbsoluteClippingRect(rectangle),
      DesiredRect(rectangle),
      ID(id),
      Environment(environment),
      Type(type)
{
    if (parent != nullptr)
    {
        parent->addChild(this);
    }
    if (Parent != nullptr)
    {
        LastParentRect = Parent->AbsoluteRect;
        AbsoluteRect += Parent->AbsoluteRect.upperLeftCorner;
        AbsoluteClippingRect = AbsoluteRect;
        clipTo(AbsoluteClippingRect, Parent->AbsoluteClippingRect);
    }
}

IGUIElement::~IGUIElement()
{
    for (const auto& child : Children)
    {
        child->Parent = nullptr;
    }
    while (!Children.empty())
    {
        Children.pop_front();
    }
}

bool IGUIElement::onEvent(const SEvent& event)
{
    return Parent != nullptr && Parent->onEvent(event);
}

IGUIElement* IGUIElement::getRoot()
{
    IGUIElement* root = this;
    while (root->Parent != nullptr)
    {
        root = root->Parent;
    }
    return root;
}

void IGUIElement::updateAbsolutePosition()
{
    rect<s32> parentAbs;
    rect<s32> parentClip;
    if (Parent != nullptr)
    {
        parentAbs = Parent->AbsoluteRect;
        parentClip =
            NoClip ? Parent->getRoot()->AbsoluteClippingRect : Parent->AbsoluteClippingRect;
    }
    const s32 diffX = parentAbs.getWidth() - LastParentRect.getWidth();
    const s32 diffY = parentAbs.getHeight() - LastParentRect.getHeight();
    const auto fw = static_cast<core::f32>(parentAbs.getWidth());
    const auto fh = static_cast<core::f32>(parentAbs.getHeight());

    auto& d = DesiredRect;
    d.upperLeftCorner.x =
        alignEdge(AlignLeft, d.upperLeftCorner.x, diffX, fw, ScaleRect.upperLeftCorner.x);
    d.lowerRightCorner.x =
        alignEdge(AlignRight, d.lowerRightCorner.x, diffX, fw, ScaleRect.lowerRightCorner.x);
    d.upperLeftCorner.y =
        alignEdge(AlignTop, d.upperLeftCorner.y, diffY, fh, ScaleRect.upperLeftCorner.y);
    d.lowerRightCorner.y =
        alignEdge(AlignBottom, d.lowerRightCorner.y, diffY, fh, ScaleRect.lowerRightCorner.y);

    RelativeRect = DesiredRect;
    const s32 w = RelativeRect.getWidth();
    const s32 h = RelativeRect.getHeight();
    if (w < MinSize.width)
    {
        RelativeRect.lowerRightCorner.x = RelativeRect.upperLeftCorner.x + MinSize.width;
    }
    if (h < MinSize.height)
    {
        RelativeRect.lowerRightCorner.y = RelativeRect.upperLeftCorner.y + MinSize.height;
    }
    if (MaxSize.width != 0 && w > MaxSize.width)
    {
        RelativeRect.lowerRightCorner.x = RelativeRect.upperLeftCorner.x + MaxSize.width;
    }
    if (MaxSize.height != 0 && h > MaxSize.height)
    {
        RelativeRect.lowerRightCorner.y = RelativeRect.upperLeftCorner.y + MaxSize.height;
    }
    RelativeRect.repair();

    AbsoluteRect = RelativeRect + parentAbs.upperLeftCorner;
    if (Parent == nullptr)
    {
        parentClip = AbsoluteRect;
    }
    AbsoluteClippingRect = AbsoluteRect;
    if (!IgnoreAllClipping)
    {
        clipTo(AbsoluteClippingRect, parentClip);
    }
    LastParentRect = parentAbs;
    for (const auto& child : Children)
    {
        child->updateAbsolutePosition();
    }
}

bool IGUIElement::isPointInside(const core::position2d<core::s32>& point) const
{
    return AbsoluteClippingRect.isPointInside(point);
}

void IGUIElement::addChild(IGUIElement* child)
{
    if (child == nullptr)
    {
        return;
    }
    const boost::intrusive_ptr<IGUIElement> hold(child);
    child->remove();
    child->LastParentRect = AbsoluteRect;
    child->Parent = this;
    Children.push_back(hold);
}

void IGUIElement::removeChild(IGUIElement* child)
{
    const auto it = std::find(Children.begin(), Children.end(), child);
    if (it != Children.end())
    {
        (*it)->Parent = nullptr;
        Children.erase(it);
    }
}

void IGUIElement::remove()
{
    if (Parent != nullptr)
    {
        Parent->removeChild(this);
    }
}

void IGUIElement::draw()
{
    if (!IsVisible)
    {
        return;
    }
    for (const auto& child : Children)
    {
        child->draw();
    }
}

void IGUIElement::OnPostRender(core::u32 timeMs)
{
    if (!IsVisible)
    {
        return;
    }
    for (const auto& child : Children)
    {
        child->OnPostRender(timeMs);
    }
}

void IGUIElement::move(const core::position2d<core::s32>& offset)
{
    setRelativePosition(DesiredRect + offset);
}

bool IGUIElement::bringToFront(IGUIElement* child)
{
    const auto it = std::find(Children.begin(), Children.end(), child);
    if (it == Children.end())
    {
        return false;
    }
    Children.splice(Children.end(), Children, it);
    return true;
}

IGUIElement* IGUIElement::getElementFromId(core::s32 id, bool searchChildren) const
{
    for (const auto& child : Children)
    {
        if (child->getID() == id)
        {
            return child.get();
        }
        if (searchChildren)
        {
            if (IGUIElement* found = child->getElementFromId(id, true))
            {
                return found;
            }
        }
    }
    return nullptr;
}

IGUIElement* IGUIElement::getElementFromPoint(const core::position2d<core::s32>& point)
{
    if (!isVisible())
    {
        return nullptr;
    }
    for (auto it = Children.rbegin(); it != Children.rend(); ++it)
    {
        if (IGUIElement* found = (*it)->getElementFromPoint(point))
        {
            return found;
        }
    }
    return isPointInside(point) ? this : nullptr;
}

bool IGUIElement::getNextElement(core::s32 startOrder, bool reverse, bool group,
                                 IGUIElement*& first, IGUIElement*& closest,
                                 bool includeInvisible) const
{
    s32 wanted = startOrder + (reverse ? -1 : 1);
    if (wanted == -2)
    {
        wanted = 1073741824;
    }
    for (const auto& child : Children)
    {
        if ((!child->isVisible() && !includeInvisible) || (!group && child->isTabGroup()))
        {
            continue;
        }
        if (child->isTabStop() && child->isTabGroup() == group)
        {
            const s32 cur = child->getTabOrder();
            if (cur == wanted)
            {
                closest = child.get();
                return true;
            }
            if (closest != nullptr)
            {
                const s32 best = closest->getTabOrder();
                if (reverse ? (cur > best && cur < startOrder) : (cur < best && cur > startOrder))
                {
                    closest = child.get();
                }
            }
            else if (reverse ? cur < startOrder : cur > startOrder)
            {
                closest = child.get();
            }
            if (first == nullptr ||
                (reverse ? cur > first->getTabOrder() : cur < first->getTabOrder()))
            {
                first = child.get();
            }
        }
        if (child->getNextElement(startOrder, reverse, group, first, closest, false))
        {
            return true;
        }
    }
    return false;
}

void IGUIElement::storeScaleEdges(const core::rect<core::s32>& r)
{
    if (Parent == nullptr)
    {
        return;
    }
    const auto w = static_cast<core::f32>(Parent->AbsoluteRect.getWidth());
    const auto h = static_cast<core::f32>(Parent->AbsoluteRect.getHeight());
    if (AlignLeft == EGUI_ALIGNMENT::scale)
    {
        ScaleRect.upperLeftCorner.x = static_cast<core::f32>(r.upperLeftCorner.x) / w;
    }
    if (AlignRight == EGUI_ALIGNMENT::scale)
    {
        ScaleRect.lowerRightCorner.x = static_cast<core::f32>(r.lowerRightCorner.x) / w;
    }
    if (AlignTop == EGUI_ALIGNMENT::scale)
    {
        ScaleRect.upperLeftCorner.y = static_cast<core::f32>(r.upperLeftCorner.y) / h;
    }
    if (AlignBottom == EGUI_ALIGNMENT::scale)
    {
        ScaleRect.lowerRightCorner.y = static_cast<core::f32>(r.lowerRightCorner.y) / h;
    }
}

void IGUIElement::setRelativePosition(const core::rect<core::s32>& r)
{
    storeScaleEdges(r);
    DesiredRect = r;
    updateAbsolutePosition();
}

void IGUIElement::setAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
                               EGUI_ALIGNMENT bottom)
{
    AlignLeft = left;
    AlignRight = right;
    AlignTop = top;
    AlignBottom = bottom;
    storeScaleEdges(DesiredRect);
}

void IGUIElement::setMaxSize(core::dimension2d<core::s32> size)
{
    MaxSize = size;
    updateAbsolutePosition();
}

void IGUIElement::setMinSize(core::dimension2d<core::s32> size)
{
    MinSize.width = std::max(size.width, 1);
    MinSize.height = std::max(size.height, 1);
    updateAbsolutePosition();
}

void IGUIElement::setTabOrder(core::s32 index)
{
    if (index >= 0)
    {
        TabOrder = index;
        return;
    }
    TabOrder = 0;
    IGUIElement* groupElement = IsTabGroup ? getRoot() : Parent;
    while (!IsTabGroup && groupElement != nullptr && !groupElement->isTabGroup())
    {
        groupElement = groupElement->Parent;
    }
    if (groupElement == nullptr)
    {
        return;
    }
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    (void)groupElement->getNextElement(-1, true, IsTabGroup, first, closest, true);
    if (first != nullptr)
    {
        TabOrder = first->getTabOrder() + 1;
    }
}

void IGUIElement::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* /*options*/) const
{
    out->addInt("Id", ID, false);
    out->addString("Name", Name.c_str(), false);
    out->addString("Caption", getText(), false);
    out->addRect("Rect", DesiredRect, false);
    out->addPosition2d("MinSize", core::position2di(MinSize.width, MinSize.height), false);
    out->addPosition2d("MaxSize", core::position2di(MaxSize.width, MaxSize.height), false);
    out->addBool("NoClip", NoClip, false);
    out->addBool("IgnoreAllClipping", IgnoreAllClipping, false);
    out->addEnum("LeftAlign", static_cast<s32>(AlignLeft), GUIAlignmentNames, false);
    out->addEnum("RightAlign", static_cast<s32>(AlignRight), GUIAlignmentNames, false);
    out->addEnum("TopAlign", static_cast<s32>(AlignTop), GUIAlignmentNames, false);
    out->addEnum("BottomAlign", static_cast<s32>(AlignBottom), GUIAlignmentNames, false);
    out->addBool("Visible", IsVisible, false);
    out->addBool("Enabled", IsEnabled, false);
    out->addBool("TabStop", IsTabStop, false);
    out->addBool("TabGroup", IsTabGroup, false);
    out->addInt("TabOrder", TabOrder, false);
}

void IGUIElement::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* /*options*/)
{
    setID(in->getInt("Id"));
    setName(in->getString("Name").c_str());
    setText(in->getStringW("Caption").c_str());
    setVisible(in->getBool("Visible"));
    setEnabled(in->getBool("Enabled"));
    IsTabStop = in->getBool("TabStop");
    IsTabGroup = in->getBool("TabGroup");
    TabOrder = in->getInt("TabOrder");
    const core::position2di maxSize = in->getPosition2d("MaxSize");
    setMaxSize({maxSize.x, maxSize.y});
    const core::position2di minSize = in->getPosition2d("MinSize");
    setMinSize({minSize.x, minSize.y});
    NoClip = in->getBool("NoClip");
    IgnoreAllClipping = in->getBool("IgnoreAllClipping");
    setAlignment(static_cast<EGUI_ALIGNMENT>(in->getEnum("LeftAlign", GUIAlignmentNames)),
                 static_cast<EGUI_ALIGNMENT>(in->getEnum("RightAlign", GUIAlignmentNames)),
                 static_cast<EGUI_ALIGNMENT>(in->getEnum("TopAlign", GUIAlignmentNames)),
                 static_cast<EGUI_ALIGNMENT>(in->getEnum("BottomAlign", GUIAlignmentNames)));
    setRelativePosition(in->getRect("Rect"));
}

}  // namespace ferrix::gui
