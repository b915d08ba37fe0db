#pragma once

#include "ferrix/IEventReceiver.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/gui/EGUIAlignment.h"
#include "ferrix/gui/EGUIElementTypes.h"
#include "ferrix/io/IAttributeExchangingObject.h"

#include <boost/intrusive_ptr.hpp>

#include <list>

namespace ferrix::gui
{

class IGUIEnvironment;

/// The base of every GUI element and of the environment's root: the element tree (a parent
/// holds one reference on each child), layout from a parent-relative rectangle with edge
/// alignments and size limits, clipping, hit tests, tab order and the common attributes.
/// Unhandled events climb to the parent. Main thread only.
class IGUIElement : public IEventReceiver, public virtual io::IAttributeExchangingObject
{
public:
    using ChildList = std::list<boost::intrusive_ptr<IGUIElement>>;

    /// An element of type under parent (which may be null; its addChild takes a reference),
    /// at rectangle relative to the parent. environment and parent are not held.
    IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent,
                core::s32 id, const core::rect<core::s32>& rectangle);
    ~IGUIElement() override;

    /// The parent's answer, false without a parent.
    bool onEvent(const SEvent& event) override;
    /// Recomputes the rectangles from the parent's, then those of every child.
    virtual void updateAbsolutePosition();
    /// True when point lies in the absolute clipping rectangle, edges included.
    virtual bool isPointInside(const core::position2d<core::s32>& point) const;
    /// Takes a reference on child and moves it here from its old parent; null does nothing.
    virtual void addChild(IGUIElement* child);
    /// Unlinks child and releases this element's reference; nothing for a stranger.
    virtual void removeChild(IGUIElement* child);
    /// Detaches this element from its parent, which may destroy it.
    virtual void remove();
    /// Draws the visible children in list order; element classes draw themselves first.
    virtual void draw();
    /// Passes the frame time in milliseconds to the visible children.
    virtual void OnPostRender(core::u32 timeMs);
    /// Moves the requested rectangle by offset.
    virtual void move(const core::position2d<core::s32>& offset);
    virtual bool isVisible() const { return IsVisible; }
    virtual void setVisible(bool visible) { IsVisible = visible; }
    /// A part of another element (not written to GUI files).
    virtual bool isSubElement() const { return IsSubElement; }
    virtual void setSubElement(bool subElement) { IsSubElement = subElement; }
    virtual bool isEnabled() const { return IsEnabled; }
    virtual void setEnabled(bool enabled) { IsEnabled = enabled; }
    /// Copies text (null for empty).
    virtual void setText(const wchar_t* text) { Text = text != nullptr ? text : L""; }
    virtual const wchar_t* getText() const { return Text.c_str(); }
    virtual void setToolTipText(const wchar_t* text) { ToolTipText = text != nullptr ? text : L""; }
    virtual const core::stringw& getToolTipText() const { return ToolTipText; }
    virtual core::s32 getID() const { return ID; }
    virtual void setID(core::s32 id) { ID = id; }
    virtual const char* getName() const { return Name.c_str(); }
    virtual void setName(const char* name) { Name = name != nullptr ? name : ""; }
    /// Moves child to the end of the list (drawn last, hit first); false for a stranger.
    virtual bool bringToFront(IGUIElement* child);
    virtual const ChildList& getChildren() const { return Children; }
    /// The first child (searchChildren: depth first, any descendant) with id; never this
    /// element; null when none matches. Not held.
    virtual IGUIElement* getElementFromId(core::s32 id, bool searchChildren = false) const;
    /// The GUI-file name of the type, "" for the root's.
    virtual const char* getTypeName() const { return getGUIElementTypeName(Type); }
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// The topmost visible element under point among this one and its descendants, or null.
    IGUIElement* getElementFromPoint(const core::position2d<core::s32>& point);
    /// Searches the children for the tab stop after (reverse: before) startOrder; true when
    /// the wanted order was found (in closest). Otherwise closest holds the nearest one and
    /// first the wrap-around candidate, either may stay null. Pointers are not held.
    bool getNextElement(core::s32 startOrder, bool reverse, bool group, IGUIElement*& first,
                        IGUIElement*& closest, bool includeInvisible = false) const;

    IGUIElement* getParent() const { return Parent; }
    const core::rect<core::s32>& getRelativePosition() const { return RelativeRect; }
    const core::rect<core::s32>& getAbsolutePosition() const { return AbsoluteRect; }
    const core::rect<core::s32>& getAbsoluteClippingRect() const { return AbsoluteClippingRect; }
    /// Sets the requested rectangle (relative to the parent) and updates the layout.
    void setRelativePosition(const core::rect<core::s32>& r);
    /// Stores how each edge follows the parent; the layout is not updated.
    void setAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
                      EGUI_ALIGNMENT bottom);
    /// Largest size; a zero component does not limit.
    void setMaxSize(core::dimension2d<core::s32> size);
    /// Smallest size; components below 1 become 1.
    void setMinSize(core::dimension2d<core::s32> size);
    void setNotClipped(bool noClip) { NoClip = noClip; }
    bool isNotClipped() const { return NoClip; }
    void setTabStop(bool enable) { IsTabStop = enable; }
    bool isTabStop() const { return IsTabStop; }
    /// An index of 0 or more is stored; a negative one takes the next free number in the group.
    void setTabOrder(core::s32 index);
    core::s32 getTabOrder() const { return TabOrder; }
    void setTabGroup(bool isGroup) { IsTabGroup = isGroup; }
    bool isTabGroup() const { return IsTabGroup; }
    EGUI_ELEMENT_TYPE getType() const { return Type; }
    /// No clipping at all when set.
    void setIgnoreAllClipping(bool ignore) { IgnoreAllClipping = ignore; }

protected:
    /// The topmost ancestor (this element without a parent).
    IGUIElement* getRoot();
    /// For each edge aligned scale: that edge of r as a fraction of the parent's size.
    void storeScaleEdges(const core::rect<core::s32>& r);

    ChildList Children;
    core::stringc Name;
    /// Not held.
    IGUIElement* Parent = nullptr;
    core::rect<core::s32> RelativeRect;
    core::rect<core::s32> AbsoluteRect;
    core::rect<core::s32> AbsoluteClippingRect;
    core::rect<core::s32> DesiredRect;
    core::rect<core::s32> LastParentRect;
    core::rect<core::f32> ScaleRect;
    core::dimension2d<core::s32> MaxSize{0, 0};
    core::dimension2d<core::s32> MinSize{1, 1};
    bool IsVisible = true;
    bool IsEnabled = true;
    bool IsSubElement = false;
    bool NoClip = false;
    bool IgnoreAllClipping = false;
    core::stringw Text;
    core::stringw ToolTipText;
    core::s32 ID;
    bool IsTabStop = false;
    core::s32 TabOrder = -1;
    bool IsTabGroup = false;
    EGUI_ALIGNMENT AlignLeft = EGUI_ALIGNMENT::upperLeft;
    EGUI_ALIGNMENT AlignRight = EGUI_ALIGNMENT::upperLeft;
    EGUI_ALIGNMENT AlignTop = EGUI_ALIGNMENT::upperLeft;
    EGUI_ALIGNMENT AlignBottom = EGUI_ALIGNMENT::upperLeft;
    /// Not held.
    IGUIEnvironment* Environment;
    EGUI_ELEMENT_TYPE Type;
};

}  // namespace ferrix::gui
