#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix
{
class IEventReceiver;
struct SEvent;

namespace gui
{

class CGUITTFace;

/// The engine GUI's root: the skin and the registries of fonts, TrueType faces and fonts and
/// sprite banks. The driver and OS operator are not owned; the file system is held.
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

    /// Draws every element, in tree order; once a frame inside the 2D drawing.
    virtual void drawAll();
    /// Offers event to the elements; true when one consumed it.
    virtual bool postEventFromUser(const SEvent& event);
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

private:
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
    /// The bitmap font of an XML description, or null.
    boost::intrusive_ptr<IGUIFont> loadXMLFont(const char* fileName, const core::stringc& key);

    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    video::IVideoDriver* m_driver;
    IOSOperator* m_osOperator;
    IEventReceiver* m_userReceiver = nullptr;
    std::vector<SFont> m_fonts;
    std::vector<STTFont> m_ttFonts;
    std::vector<SFace> m_faces;
    std::vector<SSpriteBank> m_banks;
    boost::intrusive_ptr<IGUISkin> m_skin;
};

}  // namespace gui
}  // namespace ferrix
