#include "Shell/LinkRequest.h"

#include "Orbnet/OrbnetClock.h"
#include "Tavlink/ZnpFetch.h"

#include <array>

namespace
{

constexpr int STATUS_OK_FIRST = 200;
constexpr int STATUS_OK_LAST = 299;
/// The longest address taken from the service.
constexpr std::size_t MAX_ADDRESS_CHARS = 2048;

bool IsWebAddress(const std::string& text)
{
    return (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) &&
           text.size() <= MAX_ADDRESS_CHARS &&
           text.find_first_of(std::string(" \t\r\n\0", 5)) == std::string::npos;
}

}  // namespace

LinkRequest::~LinkRequest()
{
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}

bool LinkRequest::Start(const std::string& address)
{
    if (m_thread.joinable() || address.empty())
    {
        return false;
    }
    m_done = false;
    // The time-out counts from the request, not from whenever its thread gets going.
    const ZnpFetchTime time{TIMEOUT_MS, m_clock, OrbnetNowMs(m_clock)};
    m_thread = std::thread(
        [this, address, time]
        {
            const ZnpReply reply = ZnpFetch(address, nullptr, time);
            std::string body = reply.body;
            // A line end after the address is not part of it.
            while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
            {
                body.pop_back();
            }
            m_ok = reply.received && reply.status >= STATUS_OK_FIRST &&
                   reply.status <= STATUS_OK_LAST && IsWebAddress(body);
            m_address = m_ok ? body : "";
            m_done = true;
        });
    return true;
}

bool LinkRequest::TakeResult(bool& ok, std::string& address)
{
    if (!m_thread.joinable() || !m_done)
    {
        return false;
    }
    m_thread.join();
    ok = m_ok;
    address = m_address;
    return true;
}

LinkFailureAlert LinkFailureText(int language)
{
    static constexpr std::array<LinkFailureAlert, 8> ALERTS = {{
        {"OK", "Cannot connect to server. No network found. Please try again later."},
        {"OK",
         "Impossible de se connecter au serveur. Aucun r\xc3\xa9seau trouv\xc3\xa9. Merci "
         "de r\xc3\xa9\x65ssayer plus tard."},
        {"OK",
         "Verbindung zum Server kann nicht hergestellt werden. Kein Netzwerk gefunden. "
         "Versuche es bitte sp\xc3\xa4ter erneut."},
        {"OK", "Impossibile connettersi al server. Rete non trovata. Riprova pi\xc3\xb9 tardi."},
        {"Acep.",
         "No se puede conectar con el servidor. No se ha encontrado ninguna red "
         "disponible. Por favor, int\xc3\xa9ntalo m\xc3\xa1s tarde."},
        {"Ok",
         "\xe3\x82\xb5\xe3\x83\xbc\xe3\x83\x90\xe3\x83\xbc\xe3\x81\xab\xe6\x8e\xa5\xe7\xb6"
         "\x9a\xe3\x81\xa7\xe3\x81\x8d\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82\xe3"
         "\x83\x8d\xe3\x83\x83\xe3\x83\x88\xe3\x83\xaf\xe3\x83\xbc\xe3\x82\xaf\xe3\x81\x8c"
         "\xe8\xa6\x8b\xe3\x81\xa4\xe3\x81\x8b\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b\xe3\x82"
         "\x93\xe3\x80\x82\xe3\x81\xae\xe3\x81\xa1\xe3\x81\xbb\xe3\x81\xa9\xe3\x82\x82\xe3"
         "\x81\x86\xe4\xb8\x80\xe5\xba\xa6\xe3\x81\x8a\xe8\xa9\xa6\xe3\x81\x97\xe3\x81\x8f"
         "\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82"},
        {"OK",
         "\xec\x84\x9c\xeb\xb2\x84\xec\x97\x90 \xec\x97\xb0\xea\xb2\xb0\xed\x95\xa0 \xec\x88"
         "\x98 \xec\x97\x86\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4. \xeb\x84\xa4\xed\x8a\xb8"
         "\xec\x9b\x8c\xed\x81\xac\xeb\xa5\xbc \xec\xb0\xbe\xec\x9d\x84 \xec\x88\x98 \xec"
         "\x97\x86\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4. \xeb\x82\x98\xec\xa4\x91\xec\x97"
         "\x90 \xeb\x8b\xa4\xec\x8b\x9c \xec\x8b\x9c\xeb\x8f\x84\xed\x95\x98\xec\x84\xb8"
         "\xec\x9a\x94."},
        {"Ok",
         "\xe6\x97\xa0\xe6\xb3\x95\xe8\xbf\x9e\xe6\x8e\xa5\xe5\x88\xb0\xe6\x9c\x8d\xe5\x8a"
         "\xa1\xe5\x99\xa8\xe3\x80\x82\xe6\x89\xbe\xe4\xb8\x8d\xe5\x88\xb0\xe7\xbd\x91\xe7"
         "\xbb\x9c\xe8\xbf\x9e\xe6\x8e\xa5\xe3\x80\x82\xe8\xaf\xb7\xe7\xa8\x8d\xe5\x90\x8e"
         "\xe9\x87\x8d\xe8\xaf\x95\xe3\x80\x82"},
    }};
    return ALERTS[language >= 0 && language < static_cast<int>(ALERTS.size())
                      ? static_cast<std::size_t>(language)
                      : 0];
}
