#include "ChromiumConnection.h"

#include "ChromiumWebView.h"

#include "base/Log.h"

#include <algorithm>
#include <chrono>

namespace platform
{

ChromiumConnection::ChromiumConnection(DevToolsPipe& pipe, int commandTimeoutMs)
    : m_pipe(pipe), m_commandTimeoutMs(commandTimeoutMs)
{
}

namespace
{

std::string Frame(int id, const std::string& method, const nlohmann::json& params,
                  const std::string& sessionId)
{
    nlohmann::json message = {{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty())
    {
        message["sessionId"] = sessionId;
    }
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// Whether message pauses a document request of the page of sessionId.
bool IsPausedRequestOf(const nlohmann::json& message, const std::string& sessionId)
{
    const auto method = message.find("method");
    const auto session = message.find("sessionId");
    const auto params = message.find("params");
    if (method == message.end() || *method != "Fetch.requestPaused" || session == message.end() ||
        *session != sessionId || params == message.end() || !params->is_object())
    {
        return false;
    }
    const auto type = params->find("resourceType");
    return type != params->end() && *type == "Document";
}

}  // namespace

bool ChromiumConnection::ReadOne(int timeoutMs)
{
    std::string text;
    if (!m_pipe.Receive(text, timeoutMs))
    {
        return false;
    }
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object())
    {
        Log("web view: a browser message is not a JSON object", LogLevel::Warning);
        return true;
    }
    const auto id = message.find("id");
    if (id != message.end() && id->is_number_integer() && id->get<int>() == m_waitingFor)
    {
        m_answer = std::move(message);
        m_answered = true;
        return true;
    }
    m_queue.push_back(std::move(message));
    return true;
}

bool ChromiumConnection::Call(const std::string& method, const nlohmann::json& params,
                              const std::string& sessionId, nlohmann::json& result, int timeoutMs)
{
    if (!sessionId.empty() && std::any_of(m_queue.begin(), m_queue.end(),
                                          [&sessionId](const nlohmann::json& message)
                                          { return IsPausedRequestOf(message, sessionId); }))
    {
        return false;
    }
    const int id = m_nextId++;
    if (!m_pipe.Send(Frame(id, method, params, sessionId)))
    {
        Logf(LogLevel::Error, "web view: %s: the browser has gone", method.c_str());
        return false;
    }
    m_waitingFor = id;
    m_answered = false;
    bool yielded = false;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : m_commandTimeoutMs);
    while (!m_answered && !yielded && !m_pipe.Gone())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            break;
        }
        const std::size_t queued = m_queue.size();
        (void)ReadOne(static_cast<int>(left.count()));
        // A page that waits for an answer to its own request holds every command sent to it
        // until then: the command is given up, its late answer is dropped.
        yielded = !sessionId.empty() && m_queue.size() > queued &&
                  IsPausedRequestOf(m_queue.back(), sessionId);
    }
    m_waitingFor = 0;
    if (yielded)
    {
        return false;
    }
    if (!m_answered)
    {
        Logf(LogLevel::Error, "web view: %s: no answer from the browser", method.c_str());
        return false;
    }
    m_answered = false;
    const auto error = m_answer.find("error");
    if (error != m_answer.end())
    {
        const auto text = error->find("message");
        Logf(LogLevel::Warning, "web view: %s refused: %s", method.c_str(),
             text != error->end() && text->is_string() ? text->get<std::string>().c_str() : "?");
        return false;
    }
    const auto found = m_answer.find("result");
    result = found != m_answer.end() ? *found : nlohmann::json::object();
    return true;
}

int ChromiumConnection::Post(const std::string& method, const nlohmann::json& params,
                             const std::string& sessionId, ChromiumWebView* view)
{
    const int id = m_nextId++;
    if (!m_pipe.Send(Frame(id, method, params, sessionId)))
    {
        return -1;
    }
    if (view != nullptr)
    {
        m_postedSessions[id] = sessionId;
    }
    return id;
}

void ChromiumConnection::Attach(const std::string& sessionId, ChromiumWebView* view)
{
    m_views[sessionId] = view;
}

void ChromiumConnection::Forget(const std::string& sessionId)
{
    m_views.erase(sessionId);
}

bool ChromiumConnection::Pump()
{
    while (ReadOne(0))
    {
    }
    // A page whose request waits for an answer runs no script: the browser holds every
    // evaluation for it until the request goes on or fails. The paused requests are therefore
    // answered first (with the reasons pages gave for them), so no delegate scripts a page that
    // waits for this side.
    std::stable_partition(
        m_queue.begin(), m_queue.end(),
        [](const nlohmann::json& message)
        {
            const auto method = message.find("method");
            return method != message.end() && method->is_string() &&
                   (method->get<std::string>() == "Fetch.requestPaused" ||
                    method->get<std::string>() == "Page.frameRequestedNavigation");
        });
    // Pages may be closed, and new commands sent, by the delegates called below: every message
    // looks its page up again.
    while (!m_queue.empty())
    {
        const nlohmann::json message = std::move(m_queue.front());
        m_queue.pop_front();
        const auto session = message.find("sessionId");
        const std::string sessionId =
            session != message.end() && session->is_string() ? session->get<std::string>() : "";
        const auto method = message.find("method");
        if (method != message.end() && method->is_string())
        {
            const auto view = m_views.find(sessionId);
            const auto params = message.find("params");
            if (view != m_views.end() && params != message.end() && params->is_object())
            {
                view->second->OnEvent(method->get<std::string>(), *params);
            }
            continue;
        }
        const auto id = message.find("id");
        if (id == message.end() || !id->is_number_integer())
        {
            continue;
        }
        const auto posted = m_postedSessions.find(id->get<int>());
        if (posted == m_postedSessions.end())
        {
            continue;
        }
        const auto view = m_views.find(posted->second);
        m_postedSessions.erase(posted);
        if (view != m_views.end())
        {
            view->second->OnAnswer(message);
        }
    }
    if (m_pipe.Gone() && !m_goneLogged)
    {
        m_goneLogged = true;
        Log("web view: the browser has gone", LogLevel::Error);
    }
    return !m_pipe.Gone();
}

}  // namespace platform
