// The portal's page stack: opening pages, the load events of the top page, dropping pages and
// going back.
#include "tavlinkViewController_page.h"

#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/tavlinkViewController.h"

#include <cstdio>

platform::WebView* tavlinkViewController::page(std::size_t index) const
{
    return index < m_webViews.size() ? m_webViews[index]->view.get() : nullptr;
}

int tavlinkViewController::IndexOf(const platform::WebView& view) const
{
    for (std::size_t i = 0; i < m_webViews.size(); ++i)
    {
        if (m_webViews[i]->view.get() == &view)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string tavlinkViewController::EvaluateOnTop(const std::string& script)
{
    return m_webViews.empty() ? std::string() : m_webViews.back()->view->evaluate(script);
}

std::unique_ptr<tavlinkViewController::Page> tavlinkViewController::MakePage(const std::string& url,
                                                                             bool byGesture)
{
    std::unique_ptr<platform::WebView> view =
        m_setup.webViews->createWebView(PAGE_WIDTH_PT, PAGE_HEIGHT_PT);
    if (view == nullptr)
    {
        std::fprintf(stderr, "social portal: no page for %s\n", OrbnetMaskSecrets(url).c_str());
        return nullptr;
    }
    auto page = std::make_unique<Page>();
    page->view = std::move(view);
    page->ownLoadByGesture = byGesture;
    page->view->setDelegate(this);
    if (!page->view->loadUrl(url))
    {
        return nullptr;
    }
    return page;
}

void tavlinkViewController::gotoUrlAddress(bool clearStack)
{
    m_bNoBackground = false;
    m_chrome.spinnerShown = false;
    Arm(m_activityNotificationTimer, ACTIVITY_DELAY_US, false);
    m_browserHaveActivity = true;
    if (!m_webViews.empty())
    {
        m_webViews.back()->view->setDelegate(nullptr);
        m_webPagesTitles.push_back(m_webViews.back()->title);
    }
    std::fprintf(stderr, "social portal: opening %s\n",
                 OrbnetMaskSecrets(m_urlAddressTavlink).c_str());
    std::unique_ptr<Page> page = MakePage(m_urlAddressTavlink, true);
    if (clearStack && !m_webViews.empty())
    {
        m_webViews.back()->view->stopLoading();
        m_webViews.clear();
        m_webPagesTitles.clear();
    }
    if (page == nullptr)
    {
        return;
    }
    m_webViews.push_back(std::move(page));
    m_chrome.blankShown = true;
}

void tavlinkViewController::didStartLoad(platform::WebView& view)
{
    if (IsScoresPage(view))
    {
        return;
    }
    const int index = IndexOf(view);
    if (index < 0)
    {
        return;
    }
    RemoveHeaderButtons(false);
    if (!m_showCloseButton)
    {
        m_chrome.headerButtons.erase(PortalControl::Close);
    }
    m_showCloseButton = false;
    if (m_webViews.size() == 1)
    {
        m_chrome.spinnerShown = true;
    }
    else if (IsFriendSearchPageWithIds(*m_webViews[m_webViews.size() - 2]->view))
    {
        m_chrome.headerButtons.erase(PortalControl::FacebookFriends);
    }
    if (!m_bNoBackground)
    {
        m_chrome.blankShown = true;
    }
    m_chrome.lastAnimation = m_webViews.size() >= 2 ? m_nTransition : 0;
    m_nTransition = 1;
}

void tavlinkViewController::didFinishLoad(platform::WebView& view)
{
    m_chrome.spinnerShown = false;
    m_connectionWasOk = true;
    m_isStillConnected = true;
    if (IsScoresPage(view))
    {
        m_scoresView->spinnerShown = false;
        return;
    }
    const int index = IndexOf(view);
    if (index < 0)
    {
        return;
    }
    Page& page = *m_webViews[static_cast<std::size_t>(index)];
    page.trusted = page.loadingTrusted;
    page.title = view.evaluate("document.title");
    m_chrome.title = page.title;
    m_chrome.blankShown = false;
    if (!m_webPagesTitles.empty())
    {
        for (int removed = 0; removed < m_nPagesToRemove && !m_webPagesTitles.empty(); ++removed)
        {
            if (m_webViews.size() >= 2)
            {
                m_webViews.erase(m_webViews.end() - 2);
            }
            m_webPagesTitles.pop_back();
        }
        ShowBackFromTitles();
    }
    ShowHeaderButton(view.evaluate("sButton"));
    m_bNoBackground = false;
    m_nPagesToRemove = 0;
    m_browserHaveActivity = false;
    // Last: an invitation closes the portal, and this page with it.
    ReadPageVariables(view, page.trusted);
}

void tavlinkViewController::didFailLoad(platform::WebView&, const std::string& reason)
{
    std::fprintf(stderr, "social portal: a page failed to load: %s\n", reason.c_str());
}

void tavlinkViewController::ShowBackFromTitles()
{
    m_chrome.backVisible = !m_webPagesTitles.empty();
    m_chrome.backEnabled = m_chrome.backVisible;
    if (m_chrome.backVisible)
    {
        m_chrome.backLabel = m_webPagesTitles.back();
    }
}

void tavlinkViewController::goBack()
{
    m_nPagesToRemove = 0;
    m_bNoBackground = false;
    m_isStillConnected = true;
    if (m_popup.popup_AnimState() != TrophyUnlockPopup::IDLE)
    {
        m_popup.dismiss();
        return;
    }
    if (m_webViews.size() < 2)
    {
        return;
    }
    m_chrome.spinnerShown = false;
    m_nTransition = 2;
    platform::WebView& top = *m_webViews.back()->view;
    if (IsFriendSearchPageWithIds(top))
    {
        m_chrome.headerButtons.erase(PortalControl::FacebookFriends);
    }
    top.stopLoading();
    top.setDelegate(nullptr);
    m_chrome.blankShown = false;
    m_webViews.pop_back();
    platform::WebView& uncovered = *m_webViews.back()->view;
    uncovered.setDelegate(this);
    m_chrome.lastAnimation = m_nTransition;
    m_nTransition = 1;
    if (!m_webPagesTitles.empty())
    {
        m_chrome.title = m_webPagesTitles.back();
        m_webPagesTitles.pop_back();
    }
    ShowBackFromTitles();
    RemoveHeaderButtons(true);
    ShowHeaderButton(uncovered.evaluate("sButton"));
}

void tavlinkViewController::touchesBegan()
{
    m_popup.dismiss();
}

void tavlinkViewController::TapPage(int xPt, int yPt)
{
    if (!m_webViews.empty())
    {
        m_webViews.back()->view->tap(xPt, yPt);
    }
}
