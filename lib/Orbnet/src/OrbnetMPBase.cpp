#include "Orbnet/OrbnetMPBase.h"

#include "Orbnet/DataPacket.h"

OrbnetMPBase::OrbnetMPBase(OrbnetMPBaseObserver* observer) : m_observer(observer) {}

OrbnetMPBase::~OrbnetMPBase() = default;

void OrbnetMPBase::setErrMsg(const std::uint8_t* bytes, int length)
{
    m_errorText.assign(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(length > 0 ? length : 0));
}
