#include "support/ScriptedWebView.h"

#include <algorithm>

namespace
{

/// The path of url: without scheme, host and query.
std::string PathOf(const std::string& url)
{
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : url.find('/', start + 3);
    if (start == std::string::npos)
    {
        return "/";
    }
    const std::size_t end = url.find_first_of("?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

ScriptedWebView::~ScriptedWebView()
{
    auto& views = m_factory.views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

bool ScriptedWebView::loadUrl(const std::string& url)
{
    Navigate(url, platform::NavigationType::Other, false);
    return true;
}

bool ScriptedWebView::loadPost(const std::string& url, const std::string& body)
{
    posted.push_back(body);
    return loadUrl(url);
}

bool ScriptedWebView::loadHtml(const std::string& text)
{
    html = text;
    return true;
}

std::string ScriptedWebView::evaluate(const std::string& script)
{
    const ScriptedDocument& document = m_factory.DocumentOf(m_url);
    if (script == "document.title")
    {
        return document.title;
    }
    const auto found = document.variables.find(script);
    return found != document.variables.end() ? found->second : "";
}

void ScriptedWebView::Navigate(const std::string& url, platform::NavigationType type,
                               bool userGesture)
{
    m_pending.push_back({url, type, userGesture});
}

void ScriptedWebView::RunPending()
{
    // The delegate may close this view in any call: nothing of it is touched once it has gone.
    ScriptedWebViewFactory& factory = m_factory;
    const ScriptedWebView* self = this;
    const auto alive = [&factory, self]
    { return std::find(factory.views.begin(), factory.views.end(), self) != factory.views.end(); };
    while (!m_pending.empty())
    {
        const platform::NavigationRequest request = m_pending.front();
        m_pending.pop_front();
        const bool allowed = m_delegate == nullptr || m_delegate->shouldStartLoad(*this, request);
        if (!alive())
        {
            return;
        }
        if (!allowed)
        {
            continue;
        }
        m_url = request.url;
        loaded.push_back(request.url);
        if (m_delegate != nullptr)
        {
            m_delegate->didStartLoad(*this);
        }
        const auto& held = factory.held;
        if (!alive() || std::find(held.begin(), held.end(), PathOf(request.url)) != held.end())
        {
            return;
        }
        if (m_delegate != nullptr)
        {
            m_delegate->didFinishLoad(*this);
        }
        if (!alive())
        {
            return;
        }
    }
}

std::unique_ptr<platform::WebView> ScriptedWebViewFactory::createWebView(int, int)
{
    if (refuse)
    {
        return nullptr;
    }
    auto view = std::make_unique<ScriptedWebView>(*this);
    views.push_back(view.get());
    return view;
}

bool ScriptedWebViewFactory::pump()
{
    // Views may go or come while their navigations run: walk a copy, skip the gone ones, and go
    // round again for the views made meanwhile.
    std::vector<ScriptedWebView*> done;
    for (bool more = true; more;)
    {
        more = false;
        const std::vector<ScriptedWebView*> snapshot = views;
        for (ScriptedWebView* view : snapshot)
        {
            if (std::find(done.begin(), done.end(), view) == done.end() &&
                std::find(views.begin(), views.end(), view) != views.end())
            {
                done.push_back(view);
                view->RunPending();
                more = true;
            }
        }
    }
    return true;
}

const ScriptedDocument& ScriptedWebViewFactory::DocumentOf(const std::string& url) const
{
    const auto found = site.find(PathOf(url));
    return found != site.end() ? found->second : m_none;
}
