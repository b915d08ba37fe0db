#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

class IGUITab;

/// A row of tab buttons along the top or bottom edge over the page of the active tab; arrow
/// buttons scroll the row when it does not fit. Activating another tab posts tabChanged to the
/// parent. Main thread only.
class IGUITabControl : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// A new page with caption (not held by the caller); null without a skin.
    virtual IGUITab* addTab(const wchar_t* caption, core::s32 id = -1) = 0;
    virtual core::s32 getTabCount() const = 0;
    /// Null for an index past the end; not held by the caller.
    virtual IGUITab* getTab(core::s32 index) const = 0;
    /// False for an index outside the tabs.
    virtual bool setActiveTab(core::s32 index) = 0;
    /// False for an element that is none of the tabs.
    virtual bool setActiveTab(IGUIElement* tab) = 0;
    /// The active index, -1 for none.
    virtual core::s32 getActiveTab() const = 0;
    /// Negative heights become 0.
    virtual void setTabHeight(core::s32 height) = 0;
    virtual core::s32 getTabHeight() const = 0;
    /// upperLeft: buttons along the top; anything else: along the bottom.
    virtual void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) = 0;
    virtual EGUI_ALIGNMENT getTabVerticalAlignment() const = 0;
    /// Pixels added to every caption's width; negative values become 0.
    virtual void setTabExtraWidth(core::s32 extraWidth) = 0;
    virtual core::s32 getTabExtraWidth() const = 0;
};

}  // namespace ferrix::gui
