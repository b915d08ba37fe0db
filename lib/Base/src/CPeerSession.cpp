#include "base/CPeerSession.h"

namespace
{

PeerSessionFactory& Factory()
{
    static PeerSessionFactory factory;
    return factory;
}

}  // namespace

void SetPeerSessionFactory(PeerSessionFactory factory)
{
    Factory() = std::move(factory);
}

const PeerSessionFactory& GetPeerSessionFactory()
{
    return Factory();
}
