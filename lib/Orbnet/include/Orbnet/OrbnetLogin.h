#pragma once

#include "Orbnet/OrbnetWebComponent.h"

#include <cstdint>
#include <string>
#include <vector>

/// Logs the user in and out of the online services (functions 15, 17), keeps the session alive
/// (16) and asks for the socket lobby's "host:port" (107). The password lives only as long as
/// the send that carries it and is masked in the log. Main thread only.
class OrbnetLogin : public OrbnetWebComponent
{
public:
    /// Inactivity after which a keep-alive goes out, in milliseconds.
    static constexpr std::uint32_t KEEP_ALIVE_MS = 90000;
    /// Longest texts of the push-service settings, the product names and the suggested name.
    static constexpr std::size_t SHORT_TEXT_CHARS = 31;
    static constexpr std::size_t LONG_TEXT_CHARS = 255;
    static constexpr std::size_t SUGGESTED_NAME_CHARS = 15;

    /// One product of reply 95.
    struct Product
    {
        int first = 0;
        int second = 0;
        std::string name;
    };
    /// The push-service settings of reply 83.
    struct PushSettings
    {
        std::string text1;
        int number1 = 0;
        std::string text2;
        int number2 = 0;
        std::string text3;
        std::string text4;
        std::string text5;
    };

    explicit OrbnetLogin(const OrbnetSettings& settings);

    /// Sends the login; without user name or password reports OnRequestFailure (15, -100) and
    /// returns 0, a value holding '|' or '^' likewise. deviceId, text and language may be null.
    /// Returns 1 when sent.
    int SendLogin(const char* userName, const char* password, const char* deviceId, int number,
                  const char* text, const char* language, bool flag);
    /// Logged out at once; then function 17.
    int SendLogout();
    /// Function 16; resets the inactivity time.
    int SendKeepAlive();
    /// Logged in and more than KEEP_ALIVE_MS since the last keep-alive or lobby request.
    [[nodiscard]] bool ShouldSendKeepAlive() const;
    /// SendKeepAlive when it is due and no other request is outstanding.
    void KeepAlive();
    /// Function 107 for the user id; the reply body (the lobby's "host:port") goes to the
    /// observer unparsed.
    int SendGetLobbyServer();
    /// Function 107 for a Game Center player id, with "ver" (third) and "hu" (second) when given.
    int SendGetLobbyServerWithGameCenter(const char* playerId, const char* second,
                                         const char* third);

    /// KeepAlive, then the base Update.
    void Update() override;
    int OnUpdateSuccess(int functionId) override;
    int OnUpdateFailure(int functionId) override;

    [[nodiscard]] bool IsLoggedIn() const { return m_loggedIn; }
    [[nodiscard]] int GetLastT() const { return m_lastT; }
    /// The name ("n") and user number ("un") of the last login reply; empty when none.
    [[nodiscard]] const std::string& GetUserName() const { return m_userName; }
    [[nodiscard]] const std::string& GetUserNumber() const { return m_userNumber; }
    [[nodiscard]] const std::string& GetGct() const { return m_gct; }
    [[nodiscard]] const std::string& GetLanguage() const { return m_language; }
    [[nodiscard]] const std::string& GetSuggestedName() const { return m_suggestedName; }
    [[nodiscard]] const PushSettings& GetPushSettings() const { return m_push; }
    [[nodiscard]] const std::vector<Product>& GetProducts() const { return m_products; }

private:
    /// The login reply; false (after reporting 40) when it lacks the user id or "t".
    bool ReadLogin();
    /// Sends a request that resets the inactivity time.
    int SendActive(const OrbnetRequestText& request);

    int m_lastT = 0;
    bool m_loggedIn = false;
    std::uint64_t m_lastActivityMs = 0;
    bool m_hasActivity = false;
    PushSettings m_push;
    std::vector<Product> m_products;
    std::string m_userName;
    std::string m_userNumber;
    std::string m_language;
    std::string m_gct;
    std::string m_suggestedName;
};
