#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
class IOSOperator;
namespace io
{
class IFileSystem;
}  // namespace io
namespace video
{
class ITexture;
class IVideoDriver;
}  // namespace video

namespace gui
{

class IGUIButton;
class IGUIColorSelectDialog;
class IGUIFileOpenDialog;
class IGUIInOutFader;
class IGUIMeshViewer;
class IGUITab;
class IGUITabControl;
class IGUITable;
class IGUICheckBox;
class IGUIComboBox;
class IGUIContextMenu;
class IGUIEditBox;
class IGUIElement;
class IGUIImage;
class IGUIListBox;
class IGUIScrollBar;
class IGUISpinBox;
class IGUIFont;
class IGUIStaticText;
class IGUISkin;
class IGUISpriteBank;
class IGUIToolBar;
class IGUIWindow;
class CGUITTFont;

/// The GUI's entry point: the services its elements use, and the registry that owns every font
/// and sprite bank (returned pointers are not held; the environment keeps them until it is
/// destroyed). Main thread only.
class IGUIEnvironment : public IReferenceCounted
{
public:
    /// Gives element (the root or null: nobody) the focus; false when the old focus keeps it
    /// or element refuses it.
    virtual bool setFocus(IGUIElement* element) = 0;
    /// Not held; may be null.
    virtual IGUIElement* getFocus() const = 0;
    /// Takes the focus from element; false when it keeps it.
    virtual bool removeFocus(IGUIElement* element) = 0;
    virtual bool hasFocus(const IGUIElement* element) const = 0;
    /// Not held; may be null.
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;
    virtual IOSOperator* getOSOperator() const = 0;
    /// The current skin, or null.
    virtual IGUISkin* getSkin() const = 0;
    /// The bitmap font loaded from a font image or XML description (names are case-blind);
    /// loaded once, null when it cannot be.
    virtual IGUIFont* getFont(const char* fileName) = 0;
    /// The TrueType font of the file at sizePx pixels; faces and fonts are loaded once; null
    /// when the file does not load.
    virtual CGUITTFont* getTTFont(const char* fileName, core::u32 sizePx) = 0;
    /// The font compiled into the engine, or null when it did not load.
    virtual IGUIFont* getBuiltInFont() const = 0;
    /// The bank registered under the lower-cased name, or null.
    virtual IGUISpriteBank* getSpriteBank(const char* fileName) const = 0;
    /// A new empty bank under name (kept as given); null when the name is taken.
    virtual IGUISpriteBank* addEmptySpriteBank(const char* name) = 0;

    // New elements go under parent (null: the root), which holds them; the returned pointers
    // are not held.
    /// A static text with the border and background flags, then word wrap set.
    virtual IGUIStaticText* addStaticText(const wchar_t* text,
                                          const core::rect<core::s32>& rectangle,
                                          bool border = false, bool wordWrap = true,
                                          IGUIElement* parent = nullptr, core::s32 id = -1,
                                          bool fillBackground = false) = 0;
    /// A button, clipped, with the caption and tool tip that are given.
    virtual IGUIButton* addButton(const core::rect<core::s32>& rectangle,
                                  IGUIElement* parent = nullptr, core::s32 id = -1,
                                  const wchar_t* text = nullptr,
                                  const wchar_t* toolTipText = nullptr) = 0;
    /// An image of the texture's size at position (size 0 without a texture).
    virtual IGUIImage* addImage(const boost::intrusive_ptr<video::ITexture>& image,
                                core::position2d<core::s32> position, bool useAlphaChannel = true,
                                IGUIElement* parent = nullptr, core::s32 id = -1,
                                const wchar_t* text = nullptr) = 0;
    /// An image element without a texture.
    virtual IGUIImage* addImage(const core::rect<core::s32>& rectangle,
                                IGUIElement* parent = nullptr, core::s32 id = -1,
                                const wchar_t* text = nullptr) = 0;
    /// A clipped scroll bar at position 0 of 100.
    virtual IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<core::s32>& rectangle,
                                        IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// A clipped list box with the skin's sprite bank (else the built-in font's).
    virtual IGUIListBox* addListBox(const core::rect<core::s32>& rectangle,
                                    IGUIElement* parent = nullptr, core::s32 id = -1,
                                    bool drawBackground = false) = 0;
    /// A window with the caption when given; modal: on a new modal screen under parent.
    virtual IGUIWindow* addWindow(const core::rect<core::s32>& rectangle, bool modal = false,
                                  const wchar_t* text = nullptr, IGUIElement* parent = nullptr,
                                  core::s32 id = -1) = 0;
    /// A modal screen (id -1) covering parent; it goes away with its last child.
    virtual IGUIElement* addModalScreen(IGUIElement* parent) = 0;
    /// A message box centred in parent with the answer buttons of flags (EMESSAGE_BOX_FLAG
    /// bits); modal: on a new modal screen. Null without a skin.
    virtual IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr,
                                      bool modal = true, core::s32 flags = 1,
                                      IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// A check box in the given state with the caption when given.
    virtual IGUICheckBox* addCheckBox(bool checked, const core::rect<core::s32>& rectangle,
                                      IGUIElement* parent = nullptr, core::s32 id = -1,
                                      const wchar_t* text = nullptr) = 0;
    /// An edit box with text (null: empty), a sunken border when border is set.
    virtual IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<core::s32>& rectangle,
                                    bool border = true, IGUIElement* parent = nullptr,
                                    core::s32 id = -1) = 0;
    /// A spin box showing text as given.
    virtual IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<core::s32>& rectangle,
                                    IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// An empty combo box.
    virtual IGUIComboBox* addComboBox(const core::rect<core::s32>& rectangle,
                                      IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// An empty context menu at the rectangle's corner that takes the focus and closes when it
    /// loses it.
    virtual IGUIContextMenu* addContextMenu(const core::rect<core::s32>& rectangle,
                                            IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// A menu bar along the top of parent, as wide as it.
    virtual IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// A tool bar below the bars already at the top of parent.
    virtual IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// A file-open dialog (title may be null) centred in parent, starting in the file
    /// system's working directory; modal: on a new modal screen.
    virtual IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                                  IGUIElement* parent = nullptr,
                                                  core::s32 id = -1) = 0;
    /// A colour-select dialog (title may be null) centred in parent; modal: on a new modal
    /// screen.
    virtual IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr,
                                                        bool modal = true,
                                                        IGUIElement* parent = nullptr,
                                                        core::s32 id = -1) = 0;
    /// An empty clipped table, the background filled when drawBackground.
    virtual IGUITable* addTable(const core::rect<core::s32>& rectangle,
                                IGUIElement* parent = nullptr, core::s32 id = -1,
                                bool drawBackground = false) = 0;
    /// A fader over rectangle (null: the whole root), no fade running.
    virtual IGUIInOutFader* addInOutFader(const core::rect<core::s32>* rectangle = nullptr,
                                          IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
    /// An empty tab control; its tabs come from its addTab.
    virtual IGUITabControl* addTabControl(const core::rect<core::s32>& rectangle,
                                          IGUIElement* parent = nullptr,
                                          bool fillBackground = false, bool border = true,
                                          core::s32 id = -1) = 0;
    /// A tab page outside any control's list (number -1).
    virtual IGUITab* addTab(const core::rect<core::s32>& rectangle, IGUIElement* parent = nullptr,
                            core::s32 id = -1) = 0;
    /// A mesh viewer without a mesh.
    virtual IGUIMeshViewer* addMeshViewer(const core::rect<core::s32>& rectangle,
                                          IGUIElement* parent = nullptr, core::s32 id = -1) = 0;
};

}  // namespace gui
}  // namespace ferrix
