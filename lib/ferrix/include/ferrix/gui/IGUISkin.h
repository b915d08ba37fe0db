#pragma once

#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/gui/EGUIAlignment.h"
#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/video/SColor.h"

namespace ferrix::gui
{

class IGUIElement;
class IGUIFont;
class IGUISpriteBank;

/// Looks a skin can have.
enum EGUI_SKIN_TYPE : core::s32
{
    EGST_WINDOWS_CLASSIC = 0,
    EGST_WINDOWS_METALLIC = 1,
    EGST_BURNING_SKIN = 2,
    EGST_UNKNOWN = 3
};
/// "windowsClassic", "windowsMetallic", "burning", "unknown", then a null entry.
extern const char* const GUISkinTypeNames[];

/// The skin's colours.
enum EGUI_DEFAULT_COLOR : core::s32
{
    EGDC_3D_DARK_SHADOW = 0,
    EGDC_3D_SHADOW,
    EGDC_3D_FACE,
    EGDC_3D_HIGH_LIGHT,
    EGDC_3D_LIGHT,
    EGDC_ACTIVE_BORDER,
    EGDC_ACTIVE_CAPTION,
    EGDC_APP_WORKSPACE,
    EGDC_BUTTON_TEXT,
    EGDC_GRAY_TEXT,
    EGDC_HIGH_LIGHT,
    EGDC_HIGH_LIGHT_TEXT,
    EGDC_INACTIVE_BORDER,
    EGDC_INACTIVE_CAPTION,
    EGDC_TOOLTIP,
    EGDC_TOOLTIP_BACKGROUND,
    EGDC_SCROLLBAR,
    EGDC_WINDOW,
    EGDC_WINDOW_SYMBOL,
    EGDC_ICON,
    EGDC_ICON_HIGH_LIGHT,
    EGDC_COUNT
};
/// The colours' attribute names in index order, then a null entry.
extern const char* const GUISkinColorNames[];

/// The skin's sizes in pixels.
enum EGUI_DEFAULT_SIZE : core::s32
{
    EGDS_SCROLLBAR_SIZE = 0,
    EGDS_MENU_HEIGHT,
    EGDS_WINDOW_BUTTON_WIDTH,
    EGDS_CHECK_BOX_WIDTH,
    EGDS_MESSAGE_BOX_WIDTH,
    EGDS_MESSAGE_BOX_HEIGHT,
    EGDS_BUTTON_WIDTH,
    EGDS_BUTTON_HEIGHT,
    EGDS_TEXT_DISTANCE_X,
    EGDS_TEXT_DISTANCE_Y,
    EGDS_COUNT
};
/// The sizes' attribute names in index order, then a null entry.
extern const char* const GUISkinSizeNames[];

/// The skin's default texts.
enum EGUI_DEFAULT_TEXT : core::s32
{
    EGDT_MSG_BOX_OK = 0,
    EGDT_MSG_BOX_CANCEL,
    EGDT_MSG_BOX_YES,
    EGDT_MSG_BOX_NO,
    EGDT_WINDOW_CLOSE,
    EGDT_WINDOW_MAXIMIZE,
    EGDT_WINDOW_MINIMIZE,
    EGDT_WINDOW_RESTORE,
    EGDT_COUNT
};
/// The texts' attribute names in index order, then a null entry.
extern const char* const GUISkinTextNames[];

/// The skin's icons: sprite numbers of its sprite bank.
enum EGUI_DEFAULT_ICON : core::s32
{
    EGDI_WINDOW_MAXIMIZE = 0,
    EGDI_WINDOW_RESTORE,
    EGDI_WINDOW_CLOSE,
    EGDI_WINDOW_MINIMIZE,
    EGDI_WINDOW_RESIZE,
    EGDI_CURSOR_UP,
    EGDI_CURSOR_DOWN,
    EGDI_CURSOR_LEFT,
    EGDI_CURSOR_RIGHT,
    EGDI_MENU_MORE,
    EGDI_CHECK_BOX_CHECKED,
    EGDI_DROP_DOWN,
    EGDI_SMALL_CURSOR_UP,
    EGDI_SMALL_CURSOR_DOWN,
    EGDI_RADIO_BUTTON_CHECKED,
    EGDI_MORE_LEFT,
    EGDI_MORE_RIGHT,
    EGDI_MORE_UP,
    EGDI_MORE_DOWN,
    EGDI_EXPAND,
    EGDI_COLLAPSE,
    EGDI_FILE,
    EGDI_DIRECTORY,
    EGDI_COUNT
};
/// The icons' attribute names in index order, then a null entry.
extern const char* const GUISkinIconNames[];

/// The skin's font slots: buttons, windows, menus and tool tips ask for their own.
enum EGUI_DEFAULT_FONT : core::s32
{
    EGDF_DEFAULT = 0,
    EGDF_BUTTON,
    EGDF_WINDOW,
    EGDF_MENU,
    EGDF_TOOLTIP,
    EGDF_COUNT
};

/// The look of the GUI: colours, sizes, texts, icons and fonts, and the frames and panes every
/// element draws through. Draw operations take the drawing element (not read) and cut every
/// fill to clip when it is not null. Main thread only.
class IGUISkin : public virtual io::IAttributeExchangingObject
{
public:
    /// A colour of index, transparent black outside the table.
    virtual video::SColor getColor(EGUI_DEFAULT_COLOR color) const = 0;
    virtual void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) = 0;
    /// A size of index, 0 outside the table.
    virtual core::s32 getSize(EGUI_DEFAULT_SIZE size) const = 0;
    /// A text of index ("OK" outside the table); valid until the text is set again.
    virtual const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const = 0;
    virtual void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) = 0;
    virtual void setSize(EGUI_DEFAULT_SIZE which, core::s32 size) = 0;
    /// The font of the slot, else the default font; null when neither is set. Not held.
    virtual IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const = 0;
    /// Holds font (null empties the slot).
    virtual void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) = 0;
    /// Not held by the caller; may be null.
    virtual IGUISpriteBank* getSpriteBank() const = 0;
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    /// The sprite number of an icon, 0 outside the table.
    virtual core::u32 getIcon(EGUI_DEFAULT_ICON icon) const = 0;
    virtual void setIcon(EGUI_DEFAULT_ICON icon, core::u32 index) = 0;

    virtual void draw3DButtonPaneStandard(IGUIElement* element, const core::rect<core::s32>& r,
                                          const core::rect<core::s32>* clip = nullptr) = 0;
    virtual void draw3DButtonPanePressed(IGUIElement* element, const core::rect<core::s32>& r,
                                         const core::rect<core::s32>* clip = nullptr) = 0;
    /// A sunken frame; fillBackGround paints r first (the inner area always gets bgcolor).
    virtual void draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat,
                                  bool fillBackGround, const core::rect<core::s32>& r,
                                  const core::rect<core::s32>* clip = nullptr) = 0;
    /// Returns the title bar's rectangle (r itself when nothing can be drawn).
    virtual core::rect<core::s32> draw3DWindowBackground(
        IGUIElement* element, bool drawTitleBar, video::SColor titleBarColor,
        const core::rect<core::s32>& r, const core::rect<core::s32>* clip = nullptr) = 0;
    virtual void draw3DMenuPane(IGUIElement* element, const core::rect<core::s32>& r,
                                const core::rect<core::s32>* clip = nullptr) = 0;
    virtual void draw3DToolBar(IGUIElement* element, const core::rect<core::s32>& r,
                               const core::rect<core::s32>* clip = nullptr) = 0;
    virtual void draw3DTabButton(IGUIElement* element, bool active, const core::rect<core::s32>& r,
                                 const core::rect<core::s32>* clip = nullptr,
                                 EGUI_ALIGNMENT alignment = EGUI_ALIGNMENT::upperLeft) = 0;
    /// tabHeight -1 means the button height.
    virtual void draw3DTabBody(IGUIElement* element, bool border, bool background,
                               const core::rect<core::s32>& r,
                               const core::rect<core::s32>* clip = nullptr,
                               core::s32 tabHeight = -1,
                               EGUI_ALIGNMENT alignment = EGUI_ALIGNMENT::upperLeft) = 0;
    /// Draws the icon's sprite centred on position.
    virtual void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                          const core::position2d<core::s32> position, core::u32 startTimeMs = 0,
                          core::u32 currentTimeMs = 0, bool loop = false,
                          const core::rect<core::s32>* clip = nullptr) = 0;
    virtual void draw2DRectangle(IGUIElement* element, video::SColor color,
                                 const core::rect<core::s32>& pos,
                                 const core::rect<core::s32>* clip = nullptr) = 0;
    virtual EGUI_SKIN_TYPE getType() const { return EGST_UNKNOWN; }
};

}  // namespace ferrix::gui
