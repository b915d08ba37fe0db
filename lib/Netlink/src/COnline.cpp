#include "Netlink/COnline.h"

namespace
{

COnline* s_online = nullptr;

}  // namespace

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
    GetOnline();
}

// The transports and matching providers arrive with the rest of the library.
void COnlineImpl::Update(float) {}

void COnlineImpl::Destroy()
{
    delete s_online;
    s_online = nullptr;
}
