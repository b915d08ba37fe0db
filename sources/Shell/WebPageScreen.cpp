// A page on the game's window: the browser's pictures of the page (or a frame's screen drawn
// around pages) are laid over the window's last game frame; taps are taken from window points to
// the page's pixels (or the frame's points) by the same placement.
#include "Shell/WebPageScreen.h"

#include "platform/GLView.h"
#include "platform/WebView.h"

#include <climits>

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
    m_frame = nullptr;
    m_framePicture = nullptr;
    if (page != m_page || pageWidth != m_pageWidth || pageHeight != m_pageHeight)
    {
        m_picture.Clear();
        m_page = page;
        m_pageWidth = pageWidth;
        m_pageHeight = pageHeight;
        m_placement = PagePlacement::Fit(pageWidth, pageHeight, m_windowWidthPx, m_windowHeightPx);
    }
    // Asked again each tick: a page made where an earlier one was has not been asked yet.
    page->setScreencast(true);
    (void)m_picture.Take(*page);
    Present(m_picture.Picture());
    SetTextEntry(platform::HasFocusedTextField(*page));
}

void WebPageScreen::ShowFrame(PageFrame& frame)
{
    if (m_page != nullptr)
    {
        m_page = nullptr;
        m_picture.Clear();
    }
    m_frame = &frame;
    m_pageWidth = frame.WidthPt();
    m_pageHeight = frame.HeightPt();
    m_placement = PagePlacement::Fit(m_pageWidth, m_pageHeight, m_windowWidthPx, m_windowHeightPx);
    m_framePicture = &frame.Compose();
    Present(*m_framePicture);
    SetTextEntry(frame.IsTextEntry());
}

void WebPageScreen::Present(const RgbaPicture& picture)
{
    if (m_view != nullptr && !picture.Empty())
    {
        (void)m_view->presentOverlay(picture.rgba, picture.width, picture.height,
                                     m_placement.leftPx, m_placement.topPx, m_placement.widthPx,
                                     m_placement.heightPx);
    }
}

void WebPageScreen::Hide()
{
    SetTextEntry(false);
    m_page = nullptr;
    m_frame = nullptr;
    m_framePicture = nullptr;
    m_picture.Clear();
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

bool WebPageScreen::ToScreen(float xPt, float yPt, int& x, int& y) const
{
    return IsShowing() &&
           m_placement.ToPage(static_cast<int>(xPt * m_scale), static_cast<int>(yPt * m_scale),
                              m_pageWidth, m_pageHeight, x, y);
}

bool WebPageScreen::Tap(float xPt, float yPt)
{
    int x = 0;
    int y = 0;
    if (!ToScreen(xPt, yPt, x, y))
    {
        return false;
    }
    if (m_frame != nullptr)
    {
        m_frame->TouchEnded(x, y);
    }
    else
    {
        m_page->tap(x, y);
    }
    return true;
}

bool WebPageScreen::TouchBegan(float xPt, float yPt)
{
    int x = 0;
    int y = 0;
    if (m_frame == nullptr || !ToScreen(xPt, yPt, x, y))
    {
        return false;
    }
    m_frame->TouchBegan(x, y);
    return true;
}

bool WebPageScreen::TouchMoved(float xPt, float yPt)
{
    int x = 0;
    int y = 0;
    if (m_frame == nullptr || !ToScreen(xPt, yPt, x, y))
    {
        return false;
    }
    m_frame->TouchMoved(x, y);
    return true;
}

void WebPageScreen::Key(std::uint32_t keyCode)
{
    if (m_frame != nullptr)
    {
        m_frame->Key(keyCode);
    }
    else if (m_page != nullptr && keyCode <= static_cast<std::uint32_t>(INT_MAX))
    {
        m_page->pressKey(static_cast<int>(keyCode));
    }
}

void WebPageScreen::Text(const char* utf8)
{
    if (utf8 == nullptr)
    {
        return;
    }
    if (m_frame != nullptr)
    {
        m_frame->Text(utf8);
    }
    else if (m_page != nullptr)
    {
        m_page->typeText(utf8);
    }
}
