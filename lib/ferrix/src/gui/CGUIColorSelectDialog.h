#pragma once

#include "ferrix/gui/IGUIColorSelectDialog.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUIImage.h"
#include "ferrix/gui/IGUIScrollBar.h"
#include "ferrix/video/ITexture.h"
#include "gui/GUIDialogParts.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::gui
{

/// The colour dialog: 350 × 300 pixels centred in its parent, the ring texture "#colorring"
/// shared by every dialog (built by the first), seven rows of an edit box and a scroll bar.
class CGUIColorSelectDialog : public IGUIColorSelectDialog
{
public:
    /// title may be null; parent is required (its size places the dialog).
    CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                          core::s32 id);
    ~CGUIColorSelectDialog() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;

private:
    /// One value row.
    struct SBatteryItem
    {
        boost::intrusive_ptr<IGUIEditBox> Edit;
        boost::intrusive_ptr<IGUIScrollBar> Scrollbar;
        core::s32 minimum;
    };

    /// Makes the "#colorring" texture of size from the ring image and keeps it.
    void buildColorRing(core::dimension2d<core::s32> size, core::s32 supersampling);
    /// Writes the row's value of the bar that sent a change into its edit box.
    void showBarValue(const IGUIElement* bar);

    CDialogDrag m_drag;
    SDialogButtons m_buttons;
    std::vector<SBatteryItem> m_battery;
    boost::intrusive_ptr<IGUIImage> m_ringImage;
    boost::intrusive_ptr<video::ITexture> m_ringTexture;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
