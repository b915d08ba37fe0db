// Marker images are trusted only as far as their pixels go: markers pair by order of
// discovery, a lower-right marker without a partner stops the scan, and a rectangle whose
// corners come out crossed simply draws nothing. The 16-bit and 32-bit scans share one template.

#include "gui/CGUIFont.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/ITexture.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace ferrix::gui
{

namespace
{

using core::s32;
using core::u32;

constexpr wchar_t FIRST_CHARACTER = 32;

/// Parses "left, top, right, bottom" with any run of commas and spaces between the numbers;
/// missing numbers read as 0.
core::rect<s32> parseRect(const wchar_t* text)
{
    s32 values[4] = {0, 0, 0, 0};
    const wchar_t* p = text != nullptr ? text : L"";
    for (s32& value : values)
    {
        while (*p == L',' || *p == L' ')
        {
            ++p;
        }
        u32 v = 0;
        while (*p >= L'0' && *p <= L'9')
        {
            v = v * 10 + static_cast<u32>(*p - L'0');
            ++p;
        }
        value = static_cast<s32>(v);
    }
    return {values[0], values[1], values[2], values[3]};
}

/// Narrows a wide name by dropping the high bits of each character.
core::stringc narrow(const wchar_t* text)
{
    core::stringc out;
    for (const wchar_t* p = text != nullptr ? text : L""; *p != 0; ++p)
    {
        out.push_back(static_cast<char>(*p & 0xFF));
    }
    return out;
}

}  // namespace

CGUIFont::CGUIFont(IGUIEnvironment* environment, const char* fileName) : m_environment(environment)
{
    if (environment == nullptr)
    {
        return;
    }
    m_driver = environment->getVideoDriver();
    m_spriteBank = environment->addEmptySpriteBank(fileName);
}

bool CGUIFont::load(const char* fileName)
{
    if (!m_driver)
    {
        return false;
    }
    return loadTexture(m_driver->getTextureManager()->createImageFromFile(fileName), fileName);
}

bool CGUIFont::load(io::IReadFile* file)
{
    if (!m_driver || file == nullptr)
    {
        return false;
    }
    return loadTexture(m_driver->getTextureManager()->createImageFromFile(file),
                       file->getFileName());
}

u32 CGUIFont::getAreaFromCharacter(wchar_t c) const
{
    const auto it = m_characterToArea.find(c);
    return it != m_characterToArea.end() ? it->second : m_fallbackArea;
}

void CGUIFont::addCharacter(wchar_t c, const core::rect<s32>& r, u32 texture, s32 underhang,
                            s32 overhang, bool replace)
{
    auto& rects = m_spriteBank->getPositions();
    auto& sprites = m_spriteBank->getSprites();
    const auto rectNumber = static_cast<u32>(rects.size());
    rects.push_back(r);
    SGUISprite sprite;
    sprite.Frames.push_back({texture, rectNumber});
    sprites.push_back(sprite);
    SFontArea area;
    area.underhang = underhang;
    area.overhang = overhang;
    area.width = r.getWidth();
    area.spriteno = static_cast<u32>(sprites.size() - 1);
    m_areas.push_back(area);
    const auto areaNumber = static_cast<u32>(m_areas.size() - 1);
    if (replace || m_characterToArea.find(c) == m_characterToArea.end())
    {
        m_characterToArea[c] = areaNumber;
    }
}

template <class Pixel>
u32 CGUIFont::scanMarkers(Pixel* pixels, s32 width, s32 height, u32 pitch)
{
    Pixel upperLeft = pixels[0];
    if constexpr (sizeof(Pixel) == 2)
    {
        upperLeft = static_cast<Pixel>(upperLeft | 1);
        pixels[0] = upperLeft;
    }
    const Pixel lowerRight = pixels[1];
    const Pixel background = pixels[2];
    pixels[1] = background;

    auto& rects = m_spriteBank->getPositions();
    u32 n = 0;
    for (s32 y = 0; y < height; ++y)
    {
        Pixel* row = reinterpret_cast<Pixel*>(reinterpret_cast<core::u8*>(pixels) + y * pitch);
        for (s32 x = 0; x < width; ++x)
        {
            Pixel& p = row[x];
            if (p == upperLeft)
            {
                p = 0;
                rects.emplace_back(x, y, x, y);
            }
            else if (p == lowerRight)
            {
                if (n >= rects.size())
                {
                    return 0;
                }
                p = 0;
                rects[n].lowerRightCorner = {x, y};
                SGUISprite sprite;
                sprite.Frames.push_back({0, n});
                m_spriteBank->getSprites().push_back(sprite);
                SFontArea area;
                area.width = rects[n].getWidth();
                area.spriteno = n;
                m_areas.push_back(area);
                m_characterToArea[static_cast<wchar_t>(FIRST_CHARACTER + n)] = n;
                ++n;
            }
            else if (p == background)
            {
                p = 0;
            }
        }
    }
    return n;
}

bool CGUIFont::loadTexture(const boost::intrusive_ptr<video::CImage>& source, const char* name)
{
    if (!source || !m_spriteBank)
    {
        return false;
    }
    boost::intrusive_ptr<video::CImage> image = source;
    bool wide = false;
    switch (image->getColorFormat())
    {
        case video::EPF_R5G5B5A1:
            break;
        case video::EPF_R5G6B5:
        case video::EPF_A1R5G5B5:
            image = new video::CImage(video::EPF_R5G5B5A1, source);
            break;
        case video::EPF_A8R8G8B8:
        case video::EPF_B8G8R8A8:
        case video::EPF_R8G8B8A8:
            wide = true;
            break;
        case video::EPF_R8G8B8:
            image = new video::CImage(video::EPF_A8R8G8B8, source);
            wide = true;
            break;
        default:
            os::Printer::log("CGUIFont::loadTexture : unsupported image type", name, ELL_ERROR);
            return false;
    }

    const core::dimension2d<s32> size = image->getDimension();
    u32 n = 0;
    if (image->getData() == nullptr || size.width < 3 || size.height < 1)
    {
        os::Printer::log("Could not lock texture while preparing texture for a font.", name,
                         ELL_ERROR);
    }
    else if (wide)
    {
        n = scanMarkers(reinterpret_cast<u32*>(image->getData()), size.width, size.height,
                        image->getPitch());
    }
    else
    {
        n = scanMarkers(reinterpret_cast<core::u16*>(image->getData()), size.width, size.height,
                        image->getPitch());
    }
    finishLoad();

    const bool hasSprites = !m_spriteBank->getSprites().empty();
    if (n != 0 && hasSprites)
    {
        if (m_spriteBank->getPositions().size() != n)
        {
            os::Printer::log(
                "The amount of upper corner pixels and the lower corner pixels is not "
                "equal, font file may be corrupted.",
                name, ELL_ERROR);
        }
    }
    else
    {
        os::Printer::log(
            "Either no upper or lower corner pixels in the font file. If this font was "
            "made using the newly font tool, please load the XML file instead. If "
            "not, the font may be corrupted.",
            name, ELL_ERROR);
    }
    if (!hasSprites || n == 0)
    {
        return false;
    }
    const boost::intrusive_ptr<video::ITexture> texture = makeTexture(name, image);
    m_spriteBank->addTexture(texture);
    return texture != nullptr;
}

boost::intrusive_ptr<video::ITexture> CGUIFont::makeTexture(
    const char* name, const boost::intrusive_ptr<video::CImage>& image)
{
    const bool mipmaps = (m_driver->getOptions() & video::EDO_TEXTURE_OPTION) != 0;
    m_driver->setOption(video::EDO_TEXTURE_OPTION, false);
    boost::intrusive_ptr<video::ITexture> texture =
        m_driver->getTextureManager()->addTexture(name, image, false);
    if (mipmaps)
    {
        m_driver->setOption(video::EDO_TEXTURE_OPTION, true);
    }
    if (texture)
    {
        texture->setMinFilter(video::ETFT_NEAREST);
        texture->setMagFilter(video::ETFT_NEAREST);
    }
    return texture;
}

void CGUIFont::finishLoad()
{
    const auto space = m_characterToArea.find(L' ');
    if (space != m_characterToArea.end())
    {
        m_fallbackArea = space->second;
    }
    m_lineHeight = 0;
    for (const core::rect<s32>& r : m_spriteBank->getPositions())
    {
        m_lineHeight = std::max(m_lineHeight, r.getHeight());
    }
}

bool CGUIFont::load(io::IXMLReader* xml, const core::stringc& folder)
{
    if (!m_spriteBank || xml == nullptr)
    {
        return false;
    }
    while (xml->read())
    {
        if (xml->getNodeType() != io::EXNT_ELEMENT)
        {
            continue;
        }
        if (std::wcscmp(xml->getNodeName(), L"Texture") == 0)
        {
            core::stringc file = narrow(xml->getAttributeValue(L"filename"));
            if (!file.empty() && file[0] != '/' && folder != ".")
            {
                file = folder + "/" + file;
            }
            const s32 index = xml->getAttributeValueAsInt(L"index");
            const wchar_t* alpha = xml->getAttributeValue(L"hasAlpha");
            if (index < 0 || !m_driver)
            {
                os::Printer::log("Unable to load all textures in the font, aborting", file.c_str(),
                                 ELL_ERROR);
                return false;
            }
            const bool mipmaps = (m_driver->getOptions() & video::EDO_TEXTURE_OPTION) != 0;
            m_driver->setOption(video::EDO_TEXTURE_OPTION, false);
            const boost::intrusive_ptr<video::ITexture> texture =
                m_driver->getTextureManager()->getTexture(file.c_str());
            if (mipmaps)
            {
                m_driver->setOption(video::EDO_TEXTURE_OPTION, true);
            }
            if (texture)
            {
                texture->setMinFilter(video::ETFT_NEAREST);
                texture->setMagFilter(video::ETFT_NEAREST);
            }
            m_spriteBank->setTexture(static_cast<u32>(index), texture);
            if (!texture)
            {
                os::Printer::log("Unable to load all textures in the font, aborting", file.c_str(),
                                 ELL_ERROR);
                return false;
            }
            if (alpha != nullptr && std::wcscmp(alpha, L"false") == 0)
            {
                m_driver->getTextureManager()->makeColorKeyTexture(texture.get(),
                                                                   core::position2d<s32>(0, 0));
            }
        }
        else if (std::wcscmp(xml->getNodeName(), L"c") == 0)
        {
            const wchar_t* c = xml->getAttributeValueSafe(L"c");
            addCharacter(c[0], parseRect(xml->getAttributeValue(L"r")),
                         static_cast<u32>(xml->getAttributeValueAsInt(L"i")),
                         xml->getAttributeValueAsInt(L"u"), xml->getAttributeValueAsInt(L"o"),
                         false);
        }
    }
    finishLoad();
    return true;
}

core::dimension2d<s32> CGUIFont::getDimension(const wchar_t* text) const
{
    core::dimension2d<s32> dim(0, m_lineHeight);
    s32 line = 0;
    for (const wchar_t* p = text != nullptr ? text : L""; *p != 0; ++p)
    {
        const bool lineBreak = *p == L'\r' || *p == L'\n';
        if (lineBreak)
        {
            if (*p == L'\r' && p[1] == L'\n')
            {
                ++p;
            }
            dim.width = std::max(dim.width, line);
            dim.height += m_lineHeight;
            line = 0;
            continue;
        }
        const SFontArea& area = m_areas.empty() ? SFontArea() : m_areas[getAreaFromCharacter(*p)];
        line += area.underhang + area.width + area.overhang + m_kerningWidth;
    }
    dim.width = std::max(dim.width, line);
    return dim;
}

s32 CGUIFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
    s32 x = 0;
    for (s32 i = 0; text != nullptr && text[i] != 0; ++i)
    {
        if (!m_areas.empty())
        {
            const SFontArea& area = m_areas[getAreaFromCharacter(text[i])];
            x += area.underhang + area.width + area.overhang;
        }
        if (x >= pixelX)
        {
            return i;
        }
    }
    return -1;
}

s32 CGUIFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
    s32 kerning = m_kerningWidth;
    if (thisLetter != nullptr && !m_areas.empty())
    {
        kerning += m_areas[getAreaFromCharacter(*thisLetter)].overhang;
        if (previousLetter != nullptr)
        {
            kerning += m_areas[getAreaFromCharacter(*previousLetter)].underhang;
        }
    }
    return kerning;
}

u32 CGUIFont::getSpriteNoFromChar(const wchar_t* c) const
{
    return c != nullptr && !m_areas.empty() ? m_areas[getAreaFromCharacter(*c)].spriteno : 0;
}

void CGUIFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                    bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (!m_driver || !m_spriteBank || text == nullptr || m_areas.empty())
    {
        return;
    }
    core::position2d<s32> pen = position.upperLeftCorner;
    if (hcenter || vcenter)
    {
        const core::dimension2d<s32> dim = getDimension(text);
        if (hcenter)
        {
            pen.x += (position.getWidth() - dim.width) >> 1;
        }
        if (vcenter)
        {
            pen.y += (position.getHeight() - dim.height) >> 1;
        }
    }
    for (const wchar_t* p = text; *p != 0; ++p)
    {
        const SFontArea& area = m_areas[getAreaFromCharacter(*p)];
        pen.x += area.underhang;
        m_spriteBank->draw2DSprite(area.spriteno, pen, clip, color, 0, 0, true, false);
        pen.x += area.width + area.overhang + m_kerningWidth;
    }
}

}  // namespace ferrix::gui
