#pragma once

#include "Orbnet/OrbnetComponent.h"
#include "Orbnet/OrbnetSettings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class OrbnetHttp;
class OrbnetRequestText;

/// A component that talks to the web service: one request outstanding, sent as an encoded GET
/// query, timed out after ORBNET_REQUEST_TIMEOUT_MS, its reply parsed by the '|' grammar and its
/// outcome reported to the observer exactly once. Main thread only.
class OrbnetWebComponent : public OrbnetComponent
{
public:
    /// The code of a request refused before sending, and of a reply without the fields the
    /// component needs (its status among them).
    static constexpr int REFUSED_CODE = -100;
    static constexpr int MISSING_FIELDS_CODE = 40;
    /// The HTTP statuses of a reply that is read at all.
    static constexpr int FIRST_SUCCESS_STATUS = 200;
    static constexpr int LAST_SUCCESS_STATUS = 299;

    /// Settings are copied; a derived constructor calls LoadConfig and then CreateHttp.
    explicit OrbnetWebComponent(const OrbnetSettings& settings);
    ~OrbnetWebComponent() override;

    /// Once a frame: advances the request and reports its end.
    void Update() override;

    /// Sends a request text (its second field is the function id), replacing one outstanding,
    /// with a closing '|' added when the settings' closeRequestWithBar asks for it;
    /// returns 1, or 0 when the text is refused (too long, no function id), which also drops
    /// the outstanding request without an observer call.
    virtual int SendByGet(const char* text);
    /// Posts a request text; posted requests time out only with the settings' timeOutPosts.
    /// Returns 1, or 0 when refused.
    virtual int SendByPost(const char* text);
    /// Drops the outstanding request without any observer call.
    virtual void Cancel();
    /// Reads the reply's marker, id and "r" and dispatches "s" or "e"; returns 1.
    virtual int OnUpdateParse();
    /// Reports the unread rest of the reply as a success; returns 1.
    virtual int OnUpdateSuccess(int functionId);
    /// Reports the next integer token as the failure code; returns 1.
    virtual int OnUpdateFailure(int functionId);
    /// Takes the service URL, version and game id from the server configuration; returns 1, or
    /// 0 (and a log line) when the URL or the encoder alphabet is unusable.
    virtual int LoadConfig();

    /// Sends a built request, or reports a refused one as OnRequestFailure (id, -100); returns
    /// what SendByGet returns, 0 when refused.
    int SendRequest(const OrbnetRequestText& request);

    /// Copies the reply up to the next '|' (or its end) into destination, moves past the '|'
    /// and returns destination's text.
    const char* GetNextResponseToken(std::string& destination);
    /// The next token as a decimal number; 0 when it is not one.
    int GetNextResponseIntToken();
    /// 1 when the next token equals text, else 0; the token is consumed either way.
    int IsNextResponseStringToken(const char* text);
    /// id for marker 'f', id + 500 for 'g', -1 for anything else.
    [[nodiscard]] static int GetFunctionID(char marker, int id);

    /// Whether a request is outstanding.
    [[nodiscard]] bool IsEnabled() const { return m_enable; }
    /// The HTTP client (null before CreateHttp); owned here.
    [[nodiscard]] const OrbnetHttp* GetHttp() const { return m_http.get(); }

protected:
    /// How an outstanding request ended in this frame.
    enum class RequestEnd
    {
        NONE,
        TIMED_OUT,
        NETWORK_ERROR
    };

    /// Creates the HTTP client with the version text (null: none is appended).
    void CreateHttp(const char* version);
    /// Encodes text and sends it as "b=…" (with or without the version); sets the pending id and
    /// the send time. Returns 1, or 0 when refused.
    int StartGet(const char* text, bool withVersion);
    /// The request step of Update without the observer calls for a time-out or network error;
    /// functionId gets the ended request's id.
    RequestEnd AdvanceRequest(int& functionId);
    /// The observer call for a time-out or network error.
    void ReportEnd(RequestEnd end, int functionId);
    /// The unread bytes of the reply.
    [[nodiscard]] std::size_t RemainingReply() const;
    /// The unread part of the reply; empty when there is none.
    [[nodiscard]] std::string_view RemainingReplyText() const;
    /// Whether a field of reply is longer than the settings' maxReplyFieldChars.
    [[nodiscard]] bool HasOverlongField(std::string_view reply) const;
    /// OnRequestFailure (functionId, code) when an observer is registered.
    void ReportFailure(int functionId, int code);

    OrbnetSettings m_settings;
    std::string m_host;
    std::string m_path;
    std::string m_version;
    std::string m_url;
    std::unique_ptr<OrbnetHttp> m_http;
    const char* m_cursor = nullptr;
    const char* m_replyEnd = nullptr;
    bool m_enable = false;
    std::uint64_t m_sendTime = 0;
    bool m_timed = false;
    int m_pendingFunctionId = -1;
};
