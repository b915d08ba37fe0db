#include "zell/DecoderInterface.h"

#include "zell/DecoderMPC8.h"
#include "zell/DecoderMSWav.h"
#include "zell/DecoderNative.h"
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

DecoderFactory DefaultDecoderFactory(int type)
{
    // Type 5 never has a decoder.
    static constexpr DecoderFactory FACTORIES[DecoderRegistry::TYPE_COUNT] = {
        DecoderRawFactory,  DecoderMSWavFactory,  DecoderStbVorbisFactory,
        DecoderMPC8Factory, DecoderNativeFactory, nullptr};
    return type >= 0 && type < DecoderRegistry::TYPE_COUNT ? FACTORIES[type] : nullptr;
}

void DecoderRegistry::RegisterDefaults()
{
    for (int type = 0; type < TYPE_COUNT; ++type)
    {
        (void)Register(type, DefaultDecoderFactory(type));
    }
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
