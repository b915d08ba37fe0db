// A page on the game's window: the browser's PNG pictures of the page are decoded by the
// engine's PNG loader and laid over the window's last game frame; taps are taken from window
// points to the page's pixels by the same placement.
#include "Shell/WebPageScreen.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "platform/GLView.h"
#include "platform/WebView.h"

#include <algorithm>
#include <climits>
#include <iterator>

PagePlacement PagePlacement::Fit(int pageWidth, int pageHeight, int windowWidth, int windowHeight)
{
    PagePlacement placement;
    if (pageWidth <= 0 || pageHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
    {
        return placement;
    }
    // Compared as products: the page is as wide as the window when its proportions are wider.
    const long long widthFirst = static_cast<long long>(windowWidth) * pageHeight;
    const long long heightFirst = static_cast<long long>(windowHeight) * pageWidth;
    if (widthFirst <= heightFirst)
    {
        placement.widthPx = windowWidth;
        placement.heightPx = static_cast<int>(widthFirst / pageWidth);
    }
    else
    {
        placement.heightPx = windowHeight;
        placement.widthPx = static_cast<int>(heightFirst / pageHeight);
    }
    placement.leftPx = (windowWidth - placement.widthPx) / 2;
    placement.topPx = (windowHeight - placement.heightPx) / 2;
    return placement;
}

bool PagePlacement::ToPage(int xPx, int yPx, int pageWidth, int pageHeight, int& pageX,
                           int& pageY) const
{
    if (widthPx <= 0 || heightPx <= 0 || xPx < leftPx || yPx < topPx || xPx >= leftPx + widthPx ||
        yPx >= topPx + heightPx)
    {
        return false;
    }
    pageX = static_cast<int>(static_cast<long long>(xPx - leftPx) * pageWidth / widthPx);
    pageY = static_cast<int>(static_cast<long long>(yPx - topPx) * pageHeight / heightPx);
    return true;
}

WebPageScreen::WebPageScreen(platform::GLView* view, int windowWidthPx, int windowHeightPx,
                             float scale)
    : m_view(view),
      m_windowWidthPx(windowWidthPx),
      m_windowHeightPx(windowHeightPx),
      m_scale(scale > 0.0f ? scale : 1.0f)
{
}

void WebPageScreen::Show(platform::WebView* page, int pageWidth, int pageHeight)
{
    if (page == nullptr)
    {
        Hide();
        return;
    }
    if (page != m_page || pageWidth != m_pageWidth || pageHeight != m_pageHeight)
    {
        m_rgba.clear();
        m_badPicture = false;
        m_page = page;
        m_pageWidth = pageWidth;
        m_pageHeight = pageHeight;
        m_placement = PagePlacement::Fit(pageWidth, pageHeight, m_windowWidthPx, m_windowHeightPx);
    }
    // Asked again each tick: a page made where an earlier one was has not been asked yet.
    page->setScreencast(true);
    (void)TakePicture();
    if (m_view != nullptr && !m_rgba.empty())
    {
        (void)m_view->presentOverlay(m_rgba, m_pictureWidth, m_pictureHeight, m_placement.leftPx,
                                     m_placement.topPx, m_placement.widthPx, m_placement.heightPx);
    }
    SetTextEntry(platform::HasFocusedTextField(*page));
}

void WebPageScreen::Hide()
{
    SetTextEntry(false);
    m_page = nullptr;
    m_rgba.clear();
    m_png.clear();
}

void WebPageScreen::SetTextEntry(bool on)
{
    if (on == m_textEntry)
    {
        return;
    }
    m_textEntry = on;
    if (m_view != nullptr)
    {
        m_view->setTextInput(on);
    }
}

namespace
{

/// The largest side of a page picture: a page is a few hundred pixels wide.
constexpr std::uint32_t MAX_PICTURE_SIDE = 4096;
constexpr std::size_t PNG_SIZE_END = 24;
constexpr unsigned char PNG_START[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) |
           (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

/// The width and height the PNG's header gives; false when it has no header of a PNG.
bool PngSize(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height)
{
    if (png.size() < PNG_SIZE_END ||
        !std::equal(std::begin(PNG_START), std::end(PNG_START), png.begin()))
    {
        return false;
    }
    width = BigEndian32(png.data() + 16);
    height = BigEndian32(png.data() + 20);
    return true;
}

}  // namespace

bool WebPageScreen::TakePicture()
{
    // A page that sent a damaged picture is not read again: its browser is broken, and each
    // picture would log again.
    if (!m_page->takeFrame(m_png) || m_badPicture)
    {
        return false;
    }
    // The size is checked before anything is decoded: a small file may unpack to any size.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    boost::intrusive_ptr<ferrix::video::CImage> image;
    if (PngSize(m_png, width, height) && width > 0 && height > 0 && width <= MAX_PICTURE_SIDE &&
        height <= MAX_PICTURE_SIDE && m_png.size() <= static_cast<std::size_t>(LONG_MAX))
    {
        const boost::intrusive_ptr<ferrix::io::IReadFile> file = ferrix::io::createMemoryReadFile(
            m_png.data(), static_cast<long>(m_png.size()), "page picture", false);
        if (file != nullptr)
        {
            image = ferrix::video::createImageLoaderPNG()->loadImage(file.get());
        }
    }
    if (image == nullptr || image->getData() == nullptr ||
        image->getDimension().width != static_cast<ferrix::core::s32>(width) ||
        image->getDimension().height != static_cast<ferrix::core::s32>(height))
    {
        m_badPicture = true;
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "web page: a picture of the page (%zu bytes, %ux%u) is not a "
                                  "readable PNG of at most %u pixels a side; the page is no "
                                  "longer drawn",
                                  m_png.size(), width, height, MAX_PICTURE_SIDE);
        return false;
    }
    m_rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    image->copyToScaling(m_rgba.data(), width, height, ferrix::video::EPF_R8G8B8A8);
    m_pictureWidth = static_cast<int>(width);
    m_pictureHeight = static_cast<int>(height);
    return true;
}

bool WebPageScreen::Tap(float xPt, float yPt)
{
    int pageX = 0;
    int pageY = 0;
    if (m_page == nullptr ||
        !m_placement.ToPage(static_cast<int>(xPt * m_scale), static_cast<int>(yPt * m_scale),
                            m_pageWidth, m_pageHeight, pageX, pageY))
    {
        return false;
    }
    m_page->tap(pageX, pageY);
    return true;
}

void WebPageScreen::Key(std::uint32_t keyCode)
{
    if (m_page != nullptr && keyCode <= static_cast<std::uint32_t>(INT_MAX))
    {
        m_page->pressKey(static_cast<int>(keyCode));
    }
}

void WebPageScreen::Text(const char* utf8)
{
    if (m_page != nullptr && utf8 != nullptr)
    {
        m_page->typeText(utf8);
    }
}
