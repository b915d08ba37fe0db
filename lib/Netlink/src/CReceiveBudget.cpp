#include "Netlink/CReceiveBudget.h"

#include "Netlink/COnline.h"

CReceiveBudget::CReceiveBudget() : m_startMs(GetOnline()->GetAbsoluteTime()) {}

bool CReceiveBudget::MayRead(int reads) const
{
    // Only the low 32 bits of the library clock count.
    const auto elapsed = static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime() - m_startMs);
    const bool may = reads < MAX_READS && elapsed < PASS_MS;
    m_spent = m_spent || !may;
    return may;
}
