#include "ferrix/gui/CGUIEnvironment.h"

#include "ferrix/gui/CGUITTFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"
#include "gui/BuiltInFont.h"
#include "gui/CDefaultGUIElementFactory.h"
#include "gui/CGUIFont.h"
#include "gui/CGUISkin.h"
#include "gui/CGUISpriteBank.h"

#include <utility>

namespace ferrix::gui
{

namespace
{

/// The root of the element tree: what climbs up to it goes to the environment.
class CGUIRootElement : public IGUIElement
{
public:
    CGUIRootElement(CGUIEnvironment* environment, const core::rect<core::s32>& r)
        : IGUIElement(EGUIET_ELEMENT, environment, nullptr, 0, r), m_environment(environment)
    {
        setTabGroup(true);
    }
    bool onEvent(const SEvent& event) override { return m_environment->onRootEvent(event); }
    /// The root stands for the environment: its attributes are the skin's.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override
    {
        m_environment->serializeAttributes(out, options);
    }
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override
    {
        m_environment->deserializeAttributes(in, options);
    }
    void OnPostRender(core::u32 timeMs) override
    {
        m_environment->launchToolTip(timeMs);
        IGUIElement::OnPostRender(timeMs);
    }

private:
    CGUIEnvironment* m_environment;
};

}  // namespace

CGUIEnvironment::CGUIEnvironment(boost::intrusive_ptr<io::IFileSystem> fileSystem,
                                 video::IVideoDriver* driver, IOSOperator* osOperator)
    : m_fileSystem(std::move(fileSystem)),
      m_driver(driver),
      m_osOperator(osOperator),
      m_root(adopt(new CGUIRootElement(this, screenRect())))
{
    m_factories.push_back(adopt(new CDefaultGUIElementFactory(this)));
    if (m_driver != nullptr)
    {
        loadBuiltInFont();
        const boost::intrusive_ptr<IGUISkin> skin = createSkin(EGST_WINDOWS_METALLIC);
        setSkin(skin.get());
    }
}

CGUIEnvironment::~CGUIEnvironment()
{
    clear();
    m_toolTip.reset();
    m_root.reset();
    // The skin holds fonts and a bank; fonts hold banks; faces go after their fonts.
    m_skin.reset();
    m_fonts.clear();
    m_ttFonts.clear();
    m_faces.clear();
    m_banks.clear();
    m_factories.clear();
}

core::rect<core::s32> CGUIEnvironment::screenRect() const
{
    const boost::intrusive_ptr<video::IRenderTarget> target =
        m_driver != nullptr ? m_driver->getCurrentRenderTarget() : nullptr;
    return target ? core::rect<core::s32>(core::position2d<core::s32>(0, 0), target->getSize())
                  : core::rect<core::s32>();
}

// ---- Skin ----

void CGUIEnvironment::setSkin(IGUISkin* skin)
{
    m_skin = skin;
}

boost::intrusive_ptr<IGUISkin> CGUIEnvironment::createSkin(core::s32 type)
{
    boost::intrusive_ptr<CGUISkin> skin =
        adopt(new CGUISkin(static_cast<EGUI_SKIN_TYPE>(type), m_driver));
    IGUIFont* builtIn = getBuiltInFont();
    if (builtIn != nullptr)
    {
        skin->setFont(builtIn);
        if (builtIn->getType() == EGFT_BITMAP)
        {
            skin->setSpriteBank(static_cast<CGUIFont*>(builtIn)->getSpriteBank());
        }
    }
    return skin;
}

// ---- Fonts and sprite banks ----

namespace
{

/// Registry keys: ASCII capitals lowered, other bytes kept; null is the empty name.
core::stringc toKey(const char* fileName)
{
    core::stringc key = fileName != nullptr ? fileName : "";
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

}  // namespace

void CGUIEnvironment::loadBuiltInFont()
{
    const bool forceCommit = (m_driver->getOptions() & video::EDO_FORCE_COMMIT_TEXTURE) != 0;
    if (forceCommit)
    {
        m_driver->setOption(video::EDO_FORCE_COMMIT_TEXTURE, false);
    }
    const boost::intrusive_ptr<io::IReadFile> file =
        io::createMemoryReadFile(const_cast<core::u8*>(BuiltInFontData),
                                 static_cast<long>(BuiltInFontDataSize), "#DefaultFont", false);
    const boost::intrusive_ptr<CGUIFont> font = adopt(new CGUIFont(this, "#DefaultFont"));
    if (!font->load(file.get()))
    {
        os::Printer::log(
            "Error: Could not load built-in Font. Did you compile without the BMP "
            "loader?",
            ELL_ERROR);
    }
    else
    {
        m_fonts.push_back({"#DefaultFont", font});
    }
    if (forceCommit != ((m_driver->getOptions() & video::EDO_FORCE_COMMIT_TEXTURE) != 0))
    {
        m_driver->setOption(video::EDO_FORCE_COMMIT_TEXTURE, forceCommit);
    }
}

IGUIFont* CGUIEnvironment::getBuiltInFont() const
{
    return m_fonts.empty() ? nullptr : m_fonts.front().Font.get();
}

boost::intrusive_ptr<IGUIFont> CGUIEnvironment::loadXMLFont(const char* fileName,
                                                            const core::stringc& key)
{
    const boost::intrusive_ptr<io::IXMLReader> xml = m_fileSystem->createXMLReader(fileName);
    if (!xml)
    {
        return nullptr;
    }
    core::s32 type = 3;
    while (type == 3 && xml->read())
    {
        if (xml->getNodeType() == io::EXNT_ELEMENT && core::stringw(xml->getNodeName()) == L"font")
        {
            const core::stringw kind = xml->getAttributeValueSafe(L"type");
            type = kind == L"vector" ? 1 : (kind == L"bitmap" ? 0 : 3);
        }
    }
    if (type == 1)
    {
        os::Printer::log("Unable to load font, XML vector fonts are not supported yet", key.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    if (type != 0)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<CGUIFont> font = adopt(new CGUIFont(this, fileName));
    return font->load(xml.get(), m_fileSystem->getFileDir(fileName)) ? font : nullptr;
}

IGUIFont* CGUIEnvironment::getFont(const char* fileName)
{
    const core::stringc key = toKey(fileName);
    for (const SFont& entry : m_fonts)
    {
        if (entry.NamedPath == key)
        {
            return entry.Font.get();
        }
    }
    if (!m_fileSystem || !m_fileSystem->existFile(fileName != nullptr ? fileName : ""))
    {
        os::Printer::log("Could not load font because the file does not exist", key.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    boost::intrusive_ptr<IGUIFont> font = loadXMLFont(fileName, key);
    if (!font)
    {
        const boost::intrusive_ptr<CGUIFont> bitmap = adopt(new CGUIFont(this, key.c_str()));
        if (!bitmap->load(fileName))
        {
            return nullptr;
        }
        font = bitmap;
    }
    m_fonts.push_back({key, font});
    return font.get();
}

CGUITTFont* CGUIEnvironment::getTTFont(const char* fileName, core::u32 sizePx)
{
    const core::stringc key = toKey(fileName);
    boost::intrusive_ptr<CGUITTFace> face;
    for (const SFace& entry : m_faces)
    {
        if (entry.NamedPath == key)
        {
            face = entry.Face;
        }
    }
    if (!face)
    {
        // Keys are case-blind but the file system is not: load by the name as given, through
        // the file system (its working directory and file-name map).
        face = adopt(new CGUITTFace());
        const boost::intrusive_ptr<io::IReadFile> file =
            m_fileSystem && fileName != nullptr ? m_fileSystem->createAndOpenFile(fileName)
                                                : nullptr;
        if (!file || !face->load(file.get()))
        {
            os::Printer::log("Could not load TrueType font", key.c_str(), ELL_ERROR);
            return nullptr;
        }
        m_faces.push_back({key, face});
    }
    for (const STTFont& entry : m_ttFonts)
    {
        if (entry.NamedPath == key && entry.Size == sizePx)
        {
            return entry.Font.get();
        }
    }
    const boost::intrusive_ptr<CGUITTFont> font = adopt(new CGUITTFont(m_driver));
    if (!font->attach(face.get(), sizePx, 0, video::SColor(0)))
    {
        return nullptr;
    }
    m_ttFonts.push_back({key, sizePx, font});
    return font.get();
}

bool CGUIEnvironment::removeTTFont(const char* fileName, core::u32 sizePx)
{
    const core::stringc key = toKey(fileName);
    const bool hasFace = std::any_of(m_faces.begin(), m_faces.end(),
                                     [&](const SFace& f) { return f.NamedPath == key; });
    const auto it =
        std::find_if(m_ttFonts.begin(), m_ttFonts.end(),
                     [&](const STTFont& f) { return f.NamedPath == key && f.Size == sizePx; });
    if (!hasFace || it == m_ttFonts.end())
    {
        return false;
    }
    m_ttFonts.erase(it);
    (void)removeTTFontFace(fileName);
    return true;
}

bool CGUIEnvironment::removeTTFontFace(const char* fileName)
{
    const core::stringc key = toKey(fileName);
    const auto it = std::find_if(m_faces.begin(), m_faces.end(),
                                 [&](const SFace& f) { return f.NamedPath == key; });
    if (it == m_faces.end() || std::any_of(m_ttFonts.begin(), m_ttFonts.end(),
                                           [&](const STTFont& f) { return f.NamedPath == key; }))
    {
        return false;
    }
    m_faces.erase(it);
    return true;
}

IGUISpriteBank* CGUIEnvironment::getSpriteBank(const char* fileName) const
{
    const core::stringc key = toKey(fileName);
    for (const SSpriteBank& entry : m_banks)
    {
        if (entry.NamedPath == key)
        {
            return entry.Bank.get();
        }
    }
    if (!m_fileSystem || !m_fileSystem->existFile(key))
    {
        os::Printer::log("Could not load sprite bank because the file does not exist",
                         fileName != nullptr ? fileName : "", ELL_ERROR);
    }
    return nullptr;
}

IGUISpriteBank* CGUIEnvironment::addEmptySpriteBank(const char* name)
{
    const core::stringc key = name != nullptr ? name : "";
    for (const SSpriteBank& entry : m_banks)
    {
        if (entry.NamedPath == key)
        {
            return nullptr;
        }
    }
    m_banks.push_back({key, adopt(new CGUISpriteBank(this))});
    return m_banks.back().Bank.get();
}

}  // namespace ferrix::gui
