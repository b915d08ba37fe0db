#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/core/position2d.h"
#include "ferrix/gui/IGUIElement.h"
#include "ferrix/gui/IGUIElementFactory.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix
{
class IEventReceiver;
struct SEvent;
namespace io
{
class IAttributes;
class IReadFile;
class IWriteFile;
class IXMLWriter;
struct SAttributeReadWriteOptions;
}  // namespace io

namespace gui
{

class CGUITTFace;

/// The engine GUI: the root of the element tree with focus, hover and input routing, the skin
/// and the registries of fonts, TrueType faces and fonts and sprite banks. The driver and OS
/// operator are not owned; the file system is held.
class CGUIEnvironment : public IGUIEnvironment
{
public:
    /// Loads the built-in font and makes a metallic skin with it when there is a driver.
    CGUIEnvironment(boost::intrusive_ptr<io::IFileSystem> fileSystem, video::IVideoDriver* driver,
                    IOSOperator* osOperator);
    ~CGUIEnvironment() override;

    io::IFileSystem* getFileSystem() const override { return m_fileSystem.get(); }
    video::IVideoDriver* getVideoDriver() const override { return m_driver; }
    IOSOperator* getOSOperator() const override { return m_osOperator; }

    /// Fits the root to the render target, draws every visible element in tree order, then
    /// passes the engine time on; once a frame inside the 2D drawing.
    virtual void drawAll();
    /// Routes a mouse event to the focus (else the hovered element) after updating hover and
    /// focus, moves the focus on tab, hands other keys to the focus; true when one used it.
    virtual bool postEventFromUser(const SEvent& event);

    // ---- Element tree ----
    /// The root element (not held by the caller); it spans the render target.
    IGUIElement* getRootGUIElement() const { return m_root.get(); }
    bool setFocus(IGUIElement* element) override;
    IGUIElement* getFocus() const override { return m_focus.get(); }
    bool removeFocus(IGUIElement* element) override;
    bool hasFocus(const IGUIElement* element) const override { return element == m_focus.get(); }
    /// The topmost element under the pointer at the last mouse event, or null.
    IGUIElement* getHovered() const { return m_hovered; }
    /// Drops focus and hover and removes every element.
    virtual void clear();
    /// The first element (start included, depth first) with id or name; start null: the root.
    virtual IGUIElement* getElementById(core::s32 id, IGUIElement* start = nullptr) const;
    virtual IGUIElement* getElementByName(const char* name, IGUIElement* start = nullptr) const;
    /// What reaches the root: GUI events of elements go to the user receiver.
    bool onRootEvent(const SEvent& event);
    /// Shows the hovered element's tool tip once the pointer rested long enough; timeMs is the
    /// engine time.
    void launchToolTip(core::u32 timeMs);
    /// The tool tip shown, or null.
    IGUIStaticText* getToolTip() const { return m_toolTip.get(); }
    /// The receiver (not owned, may be null) that gets the GUI events no element consumes.
    virtual void setUserEventReceiver(IEventReceiver* receiver) { m_userReceiver = receiver; }
    IEventReceiver* getUserEventReceiver() const { return m_userReceiver; }

    // ---- Skin ----
    IGUISkin* getSkin() const override { return m_skin.get(); }
    /// Installs skin (held; null removes it).
    virtual void setSkin(IGUISkin* skin);
    /// A new skin of type with the built-in font and its sprite bank; the caller holds it.
    [[nodiscard]] virtual boost::intrusive_ptr<IGUISkin> createSkin(core::s32 type);

    // ---- Fonts and sprite banks ----
    IGUIFont* getFont(const char* fileName) override;
    CGUITTFont* getTTFont(const char* fileName, core::u32 sizePx) override;
    /// Releases the font of the file at sizePx, then the face when no other size uses it.
    [[nodiscard]] virtual bool removeTTFont(const char* fileName, core::u32 sizePx);
    /// Releases the face of the file unless a font still uses it.
    [[nodiscard]] virtual bool removeTTFontFace(const char* fileName);
    IGUIFont* getBuiltInFont() const override;
    IGUISpriteBank* getSpriteBank(const char* fileName) const override;
    IGUISpriteBank* addEmptySpriteBank(const char* name) override;

    // ---- Elements ----
    IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<core::s32>& rectangle,
                                  bool border = false, bool wordWrap = true,
                                  IGUIElement* parent = nullptr, core::s32 id = -1,
                                  bool fillBackground = false) override;
    IGUIButton* addButton(const core::rect<core::s32>& rectangle, IGUIElement* parent = nullptr,
                          core::s32 id = -1, const wchar_t* text = nullptr,
                          const wchar_t* toolTipText = nullptr) override;
    IGUIImage* addImage(const boost::intrusive_ptr<video::ITexture>& image,
                        core::position2d<core::s32> position, bool useAlphaChannel = true,
                        IGUIElement* parent = nullptr, core::s32 id = -1,
                        const wchar_t* text = nullptr) override;
    IGUIImage* addImage(const core::rect<core::s32>& rectangle, IGUIElement* parent = nullptr,
                        core::s32 id = -1, const wchar_t* text = nullptr) override;
    IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<core::s32>& rectangle,
                                IGUIElement* parent = nullptr, core::s32 id = -1) override;
    IGUIListBox* addListBox(const core::rect<core::s32>& rectangle, IGUIElement* parent = nullptr,
                            core::s32 id = -1, bool drawBackground = false) override;
    IGUIWindow* addWindow(const core::rect<core::s32>& rectangle, bool modal = false,
                          const wchar_t* text = nullptr, IGUIElement* parent = nullptr,
                          core::s32 id = -1) override;
    IGUIElement* addModalScreen(IGUIElement* parent) override;
    IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr,
                              bool modal = true, core::s32 flags = 1, IGUIElement* parent = nullptr,
                              core::s32 id = -1) override;
    IGUICheckBox* addCheckBox(bool checked, const core::rect<core::s32>& rectangle,
                              IGUIElement* parent = nullptr, core::s32 id = -1,
                              const wchar_t* text = nullptr) override;
    IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<core::s32>& rectangle,
                            bool border = true, IGUIElement* parent = nullptr,
                            core::s32 id = -1) override;
    IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<core::s32>& rectangle,
                            IGUIElement* parent = nullptr, core::s32 id = -1) override;
    IGUIComboBox* addComboBox(const core::rect<core::s32>& rectangle, IGUIElement* parent = nullptr,
                              core::s32 id = -1) override;
    IGUIContextMenu* addContextMenu(const core::rect<core::s32>& rectangle,
                                    IGUIElement* parent = nullptr, core::s32 id = -1) override;
    IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, core::s32 id = -1) override;
    IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, core::s32 id = -1) override;
    IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                          IGUIElement* parent = nullptr,
                                          core::s32 id = -1) override;
    IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
                                                IGUIElement* parent = nullptr,
                                                core::s32 id = -1) override;
    IGUITable* addTable(const core::rect<core::s32>& rectangle, IGUIElement* parent = nullptr,
                        core::s32 id = -1, bool drawBackground = false) override;
    IGUIInOutFader* addInOutFader(const core::rect<core::s32>* rectangle = nullptr,
                                  IGUIElement* parent = nullptr, core::s32 id = -1) override;
    IGUITabControl* addTabControl(const core::rect<core::s32>& rectangle,
                                  IGUIElement* parent = nullptr, bool fillBackground = false,
                                  bool border = true, core::s32 id = -1) override;
    IGUITab* addTab(const core::rect<core::s32>& rectangle, IGUIElement* parent = nullptr,
                    core::s32 id = -1) override;
    IGUIMeshViewer* addMeshViewer(const core::rect<core::s32>& rectangle,
                                  IGUIElement* parent = nullptr, core::s32 id = -1) override;

    // ---- Element factories ----
    /// Appends factory (held); null is ignored. Later factories are asked after earlier ones.
    virtual void registerGUIElementFactory(IGUIElementFactory* factory);
    virtual core::u32 getRegisteredGUIElementFactoryCount() const
    {
        return static_cast<core::u32>(m_factories.size());
    }
    /// The factory at index (not held by the caller), null past the end.
    virtual IGUIElementFactory* getGUIElementFactory(core::u32 index) const;
    /// The factory made with the environment.
    virtual IGUIElementFactory* getDefaultGUIElementFactory() const
    {
        return getGUIElementFactory(0);
    }
    /// An element of the named type from the first factory that makes one, under parent (null:
    /// the root); null when none does.
    virtual IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr);

    // ---- GUI files ----
    /// Writes start (null: the root) with its descendants that are not sub-elements as a GUI
    /// file; false when the file or its writer cannot be made.
    [[nodiscard]] virtual bool saveGUI(const char* fileName, IGUIElement* start = nullptr);
    [[nodiscard]] virtual bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr);
    /// Adds the elements of a GUI file under parent (null: the root, and the file's skin block
    /// applies). False when the file cannot be read or a part of it was refused or cut; the
    /// first such problem is logged once with the file and the field.
    [[nodiscard]] virtual bool loadGUI(const char* fileName, IGUIElement* parent = nullptr);
    [[nodiscard]] virtual bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr);
    /// Writes element and its descendants that are not sub-elements; an element without
    /// attributes writes no tag, its children appear at its level.
    virtual void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element);
    /// Reads the element the reader stands on and its content under node (null: the root).
    virtual void readGUIElement(io::IXMLReader* reader, IGUIElement* node);
    /// The skin's type ("Skin") and attributes; nothing without a skin.
    virtual void serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options = nullptr) const;
    /// Installs the skin a "Skin" entry names and reads its attributes, then fits the root to
    /// the render target.
    virtual void deserializeAttributes(io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr);

private:
    struct SGUIFileRead;

    struct SFont
    {
        core::stringc NamedPath;
        boost::intrusive_ptr<IGUIFont> Font;
    };
    struct STTFont
    {
        core::stringc NamedPath;
        core::u32 Size;
        boost::intrusive_ptr<CGUITTFont> Font;
    };
    struct SFace
    {
        core::stringc NamedPath;
        boost::intrusive_ptr<CGUITTFace> Face;
    };
    struct SSpriteBank
    {
        core::stringc NamedPath;
        boost::intrusive_ptr<IGUISpriteBank> Bank;
    };

    void loadBuiltInFont();
    /// (0, 0, width, height) of the driver's current render target, all 0 without one.
    core::rect<core::s32> screenRect() const;
    void readGUIElement(io::IXMLReader* reader, IGUIElement* node, SGUIFileRead& read,
                        core::u32 depth);
    /// Cuts the numbers and texts of a block read from a file to what elements can lay out.
    void cutAttributes(io::IAttributes* attributes, SGUIFileRead& read) const;
    /// parent, or the root for null.
    IGUIElement* parentOrRoot(IGUIElement* parent) const
    {
        return parent != nullptr ? parent : m_root.get();
    }
    void updateHoveredElement(core::position2d<core::s32> position);
    /// Sends a GUI event of kind to element; its answer.
    bool tell(IGUIElement* element, EGUI_EVENT_KIND kind, IGUIElement* other);
    bool moveFocusByTab(const SEvent& event);
    /// The bitmap font of an XML description, or null.
    boost::intrusive_ptr<IGUIFont> loadXMLFont(const char* fileName, const core::stringc& key);

    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    video::IVideoDriver* m_driver;
    IOSOperator* m_osOperator;
    IEventReceiver* m_userReceiver = nullptr;
    std::vector<boost::intrusive_ptr<IGUIElementFactory>> m_factories;
    std::vector<SFont> m_fonts;
    std::vector<STTFont> m_ttFonts;
    std::vector<SFace> m_faces;
    std::vector<SSpriteBank> m_banks;
    boost::intrusive_ptr<IGUISkin> m_skin;
    boost::intrusive_ptr<IGUIElement> m_root;
    /// Held unless it is the root.
    IGUIElement* m_hovered = nullptr;
    boost::intrusive_ptr<IGUIElement> m_focus;
    boost::intrusive_ptr<IGUIStaticText> m_toolTip;
    core::position2d<core::s32> m_lastHoveredMousePos;
    /// Engine time (ms) of the last hover change; tool tips wait m_toolTipLaunchTimeMs.
    core::u32 m_toolTipLastTimeMs = 0;
    core::u32 m_toolTipLaunchTimeMs = 1000;
};

}  // namespace gui
}  // namespace ferrix
