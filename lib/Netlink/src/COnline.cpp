#include "Netlink/COnline.h"

namespace
{

COnline* s_online = nullptr;

}  // namespace

void COnline::ReceivePackets()
{
    m_frameTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetAbsoluteTime()) -
                                            static_cast<std::uint32_t>(m_baseTime));
    ++m_frameCount;
}

COnline* GetOnline()
{
    if (s_online == nullptr)
    {
        s_online = new COnline();
    }
    return s_online;
}

void COnlineImpl::Initialize()
{
    COnline* online = GetOnline();
    if (online != nullptr)
    {
        online->m_baseTime = static_cast<std::uint64_t>(online->GetAbsoluteTime());
    }
}

// The matching providers arrive with the rest of the library.
void COnlineImpl::Update(float) {}

void COnlineImpl::Destroy()
{
    delete s_online;
    s_online = nullptr;
}
