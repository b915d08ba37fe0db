#include "zell/DecoderInterface.h"

#include "zell/DecoderMPC8.h"
#include "zell/DecoderMSWav.h"
#include "zell/DecoderRaw.h"
#include "zell/DecoderRegistry.h"
#include "zell/DecoderStbVorbis.h"
#include "zell/ZellMemory.h"

namespace zell
{

void DecoderInterface::DestroyCursor(DecoderCursorInterface* cursor)
{
    ZellDelete(cursor);
}

void DecoderRegistry::RegisterDefaults()
{
    (void)Register(0, DecoderRawFactory);
    (void)Register(1, DecoderMSWavFactory);
    (void)Register(2, DecoderStbVorbisFactory);
    (void)Register(3, DecoderMPC8Factory);
}

bool DecoderRegistry::Register(int type, DecoderFactory factory)
{
    if (type < 0 || type >= TYPE_COUNT)
    {
        return false;
    }
    m_factories[static_cast<std::size_t>(type)] = factory;
    return true;
}

DecoderInterface* DecoderRegistry::Create(int type, void* param) const
{
    if (type < 0 || type >= TYPE_COUNT || m_factories[static_cast<std::size_t>(type)] == nullptr)
    {
        return nullptr;
    }
    return m_factories[static_cast<std::size_t>(type)](param);
}

}  // namespace zell
