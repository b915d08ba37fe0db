#include "Netlink/CNetworkEmulation.h"

#include "Netlink/CNetLog.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

CNetworkEmulation* CNetworkEmulation::s_emulation = nullptr;

namespace
{

constexpr const char* ENVIRONMENT_VARIABLE = "NETLINK_EMULATION";

template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseTypes(std::string_view text, bool (&types)[PACKET_TYPE_COUNT])
{
    for (bool& type : types)
    {
        type = false;
    }
    while (!text.empty())
    {
        const std::size_t plus = text.find('+');
        unsigned type = 0;
        if (!ParseNumber(text.substr(0, plus), type) || type >= PACKET_TYPE_COUNT)
        {
            return false;
        }
        types[type] = true;
        text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    }
    return true;
}

}  // namespace

// ---- Lifecycle ----

void CNetworkEmulation::Initialize()
{
    if (s_emulation != nullptr)
    {
        return;
    }
    s_emulation = new CNetworkEmulation();
    if (s_emulation == nullptr)
    {
        CNetLog::Error("network emulation: no memory");
        return;
    }
    const char* settings = std::getenv(ENVIRONMENT_VARIABLE);
    if (settings != nullptr && !s_emulation->Configure(settings))
    {
        CNetLog::Error("network emulation: %s ignored", ENVIRONMENT_VARIABLE);
    }
}

void CNetworkEmulation::Terminate()
{
    delete s_emulation;
    s_emulation = nullptr;
}

CNetworkEmulation* CNetworkEmulation::Get()
{
    return s_emulation;
}

// ---- Settings ----

void CNetworkEmulation::Enable(std::uint32_t seed)
{
    CNetLock lock(m_mutex);
    m_random.seed(seed);
    for (tFaults& faults : m_faults)
    {
        faults = tFaults();
    }
    m_enabled = true;
}

void CNetworkEmulation::Disable()
{
    CNetLock lock(m_mutex);
    m_enabled = false;
    m_held.clear();
}

void CNetworkEmulation::SetFaults(tPACKET_TYPE type, const tFaults& faults)
{
    CNetLock lock(m_mutex);
    for (std::uint32_t t = 0; t < PACKET_TYPE_COUNT; ++t)
    {
        if (type == PACKET_TYPE_COUNT || type == t)
        {
            m_faults[t] = faults;
        }
    }
}

bool CNetworkEmulation::Configure(const char* text)
{
    std::uint32_t seed = 1;
    tFaults faults;
    bool types[PACKET_TYPE_COUNT];
    std::memset(types, 1, sizeof(types));
    const std::pair<const char*, double*> rates[] = {
        {"drop", &faults.m_drop},         {"duplicate", &faults.m_duplicate},
        {"reorder", &faults.m_reorder},   {"delay", &faults.m_delay},
        {"truncate", &faults.m_truncate}, {"flip", &faults.m_flipBit}};
    std::string_view rest = text != nullptr ? text : "";
    while (!rest.empty())
    {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
        bool ok = false;
        if (key == "seed")
        {
            ok = ParseNumber(value, seed);
        }
        else if (key == "delay_ms")
        {
            ok = ParseNumber(value, faults.m_delayMs);
        }
        else if (key == "types")
        {
            ok = ParseTypes(value, types);
        }
        for (const auto& [name, rate] : rates)
        {
            if (key == name)
            {
                ok = ParseNumber(value, *rate) && *rate >= 0 && *rate <= 1;
            }
        }
        if (!ok)
        {
            CNetLog::Error("network emulation: bad setting \"%.*s\"", static_cast<int>(item.size()),
                           item.data());
            return false;
        }
    }
    Enable(seed);
    for (std::uint32_t type = 0; type < PACKET_TYPE_COUNT; ++type)
    {
        if (types[type])
        {
            SetFaults(static_cast<tPACKET_TYPE>(type), faults);
        }
    }
    return true;
}

// ---- Faults ----

bool CNetworkEmulation::Roll(double probability)
{
    if (probability <= 0)
    {
        return false;
    }
    return static_cast<double>(m_random()) < probability * 4294967296.0;
}

int CNetworkEmulation::Send(CTransport* transport, CNetworkId& to, tPACKET_TYPE type, char* frame,
                            int length, std::uint32_t nowMs)
{
    CNetLock lock(m_mutex);
    const tFaults& faults =
        m_faults[type < PACKET_TYPE_COUNT ? static_cast<std::uint32_t>(type) : 0u];
    if (Roll(faults.m_drop))
    {
        return length;
    }
    int sentLength = length;
    if (Roll(faults.m_truncate) && length > 1)
    {
        sentLength = 1 + static_cast<int>(m_random() % static_cast<std::uint32_t>(length - 1));
    }
    if (Roll(faults.m_flipBit))
    {
        const std::uint32_t bit = m_random() % static_cast<std::uint32_t>(sentLength * 8);
        frame[bit / 8] = static_cast<char>(frame[bit / 8] ^ (1 << (bit % 8)));
    }
    const bool delay = Roll(faults.m_delay);
    if (delay || Roll(faults.m_reorder))
    {
        m_held.push_back(tHeldFrame{
            transport, to, nowMs + faults.m_delayMs, !delay, {frame, frame + sentLength}});
        return length;
    }
    int result = transport->Send(to, frame, sentLength);
    if (result >= 0 && Roll(faults.m_duplicate))
    {
        result = transport->Send(to, frame, sentLength);
    }
    SendHeldAfter(transport);
    return result < 0 ? result : length;
}

void CNetworkEmulation::SendHeldAfter(CTransport* transport)
{
    for (auto held = m_held.begin(); held != m_held.end();)
    {
        if (!held->m_afterNext || held->m_transport != transport)
        {
            ++held;
            continue;
        }
        static_cast<void>(transport->Send(held->m_to, held->m_bytes.data(),
                                          static_cast<int>(held->m_bytes.size())));
        held = m_held.erase(held);
    }
}

void CNetworkEmulation::ReleaseDue(std::uint32_t nowMs)
{
    CNetLock lock(m_mutex);
    for (auto held = m_held.begin(); held != m_held.end();)
    {
        if (held->m_afterNext || static_cast<std::int32_t>(nowMs - held->m_dueMs) < 0)
        {
            ++held;
            continue;
        }
        static_cast<void>(held->m_transport->Send(held->m_to, held->m_bytes.data(),
                                                  static_cast<int>(held->m_bytes.size())));
        held = m_held.erase(held);
    }
}

void CNetworkEmulation::Forget(CTransport* transport)
{
    CNetLock lock(m_mutex);
    std::erase_if(m_held,
                  [transport](const tHeldFrame& held) { return held.m_transport == transport; });
}
