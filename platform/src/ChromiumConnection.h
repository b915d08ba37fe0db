#pragma once

#include "DevToolsPipe.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <string>

namespace platform
{

class ChromiumWebView;

/// The DevTools protocol over the browser's pipe: numbered commands, their results, and the
/// events of every attached page, which wait until Pump hands them to their page. Main thread
/// only.
class ChromiumConnection
{
public:
    ChromiumConnection(DevToolsPipe& pipe, int commandTimeoutMs);

    /// Sends method with params to the page of sessionId ("" the browser) and waits for its
    /// answer; false (logged) on an error answer, a time-out or a lost browser, and false (not
    /// logged) when that page pauses a request of its own meanwhile, as it then answers nothing
    /// until the request is dealt with. Events arriving meanwhile wait for Pump. The wait is the
    /// connection's command time-out unless timeoutMs is given.
    [[nodiscard]] bool Call(const std::string& method, const nlohmann::json& params,
                            const std::string& sessionId, nlohmann::json& result,
                            int timeoutMs = 0);
    /// Sends without waiting; the answer goes to view's OnAnswer during Pump (view may be null).
    /// The command id, or -1 when the browser has gone.
    int Post(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
             ChromiumWebView* view);

    /// Registers view for the events of sessionId; not owned, until Forget.
    void Attach(const std::string& sessionId, ChromiumWebView* view);
    void Forget(const std::string& sessionId);

    /// Hands every waiting event and answer to its page; false once the browser has gone.
    bool Pump();
    [[nodiscard]] bool Gone() const { return m_pipe.Gone(); }

private:
    /// Reads one message within timeoutMs; answers to Call are kept in m_answers, the rest
    /// queued. False when nothing arrived.
    bool ReadOne(int timeoutMs);

    DevToolsPipe& m_pipe;
    int m_commandTimeoutMs;
    int m_nextId = 1;
    int m_waitingFor = 0;
    nlohmann::json m_answer;
    bool m_answered = false;
    std::deque<nlohmann::json> m_queue;
    std::map<std::string, ChromiumWebView*> m_views;
    std::map<int, std::string> m_postedSessions;
    bool m_goneLogged = false;
};

}  // namespace platform
