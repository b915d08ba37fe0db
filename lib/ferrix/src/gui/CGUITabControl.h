#pragma once

#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUITabControl.h"
#include "gui/CGUITab.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::gui
{

class IGUIFont;
class IGUISkin;

/// The tab control. It holds one reference on each tab in its list (a slot may be empty) and
/// on its two arrow buttons. Without a skin or its default font, the row is not measured, no
/// tab is picked by the pointer and nothing is drawn.
class CGUITabControl : public IGUITabControl
{
public:
    CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent,
                   const core::rect<core::s32>& rectangle, bool fillBackground, bool border,
                   core::s32 id);
    ~CGUITabControl() override;

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void removeChild(IGUIElement* child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    IGUITab* addTab(const wchar_t* caption, core::s32 id = -1) override;
    core::s32 getTabCount() const override { return static_cast<core::s32>(m_tabs.size()); }
    IGUITab* getTab(core::s32 index) const override;
    bool setActiveTab(core::s32 index) override;
    bool setActiveTab(IGUIElement* tab) override;
    core::s32 getActiveTab() const override { return m_activeTab; }
    void setTabHeight(core::s32 height) override;
    core::s32 getTabHeight() const override { return m_tabHeight; }
    void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) override;
    EGUI_ALIGNMENT getTabVerticalAlignment() const override { return m_verticalAlignment; }
    void setTabExtraWidth(core::s32 extraWidth) override;
    core::s32 getTabExtraWidth() const override { return m_tabExtraWidth; }

    /// Adds an existing tab (a child of this control) at its number, moving an occupant to the
    /// end; a tab already listed or null changes nothing.
    void addTab(CGUITab* tab);
    /// True when the arrows are shown.
    bool hasScrollControl() const { return m_scrollControl; }
    core::s32 getFirstShownTab() const { return m_firstShownTab; }

private:
    bool needScrollControl(core::s32 startIndex, bool withArrows) const;
    bool selectTab(core::position2d<core::s32> point);
    void recalculateScrollBar();
    /// The button width of tab (not null) with font.
    core::s32 buttonWidth(const CGUITab* tab, const IGUIFont& font) const;
    void drawButton(IGUISkin& skin, IGUIFont& font, const CGUITab& tab, bool active,
                    const core::rect<core::s32>& frame);

    std::vector<boost::intrusive_ptr<CGUITab>> m_tabs;
    core::s32 m_activeTab = -1;
    bool m_border;
    bool m_fillBackground;
    bool m_scrollControl = false;
    core::s32 m_tabHeight;
    EGUI_ALIGNMENT m_verticalAlignment = EGUI_ALIGNMENT::upperLeft;
    boost::intrusive_ptr<IGUIButton> m_upButton;
    boost::intrusive_ptr<IGUIButton> m_downButton;
    core::s32 m_arrowAreaWidth = 0;
    core::s32 m_firstShownTab = 0;
    core::s32 m_tabExtraWidth = 20;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
