#include "zell/DriverCallbackInterface.h"

#include "zell/DriverCallbackSourceInterface.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zell
{

MixBlock DriverCallbackInterface::m_sMixingBuffer;
MixBlock DriverCallbackInterface::m_sWorkBuffer;

namespace
{

constexpr std::int64_t LARGEST_BLOCK_BYTES = 0x7FFFFFFF;

// Makes block hold at least bytes; its capacity is then frames, or bytes when frames is 0. A
// block that cannot grow stays as it was.
bool GrowBlock(MixBlock& block, int frames, std::int64_t bytes)
{
    const std::int64_t capacity = frames > 0 ? frames : bytes;
    if (capacity <= 0 || block.capacity >= capacity)
    {
        return true;
    }
    if (bytes > LARGEST_BLOCK_BYTES)
    {
        return false;
    }
    ZellBlock<unsigned char> grown = ZellAllocBlock<unsigned char>(static_cast<std::size_t>(bytes));
    if (grown == nullptr)
    {
        return false;
    }
    block.data = std::move(grown);
    block.capacity = static_cast<int>(capacity);
    return true;
}

}  // namespace

bool MixBlock::Replace(std::int64_t bytes, std::int64_t newCapacity)
{
    Release();
    if (bytes > LARGEST_BLOCK_BYTES || newCapacity > LARGEST_BLOCK_BYTES)
    {
        return false;
    }
    data = ZellAllocBlock<unsigned char>(static_cast<std::size_t>(bytes));
    capacity = data != nullptr ? static_cast<int>(newCapacity) : 0;
    return data != nullptr;
}

void MixBlock::Release()
{
    data.reset();
    capacity = 0;
}

DriverCallbackInterface::~DriverCallbackInterface()
{
    MutexLock lock(m_driverLock);
    m_sMixingBuffer.Release();
    m_sWorkBuffer.Release();
    m_sources.clear();
}

void DriverCallbackInterface::Init(void*)
{
    MutexLock lock(m_driverLock);
    m_sMixingBuffer.Release();
    m_sWorkBuffer.Release();
}

void DriverCallbackInterface::SetReady(bool ready)
{
    MutexLock lock(m_driverLock);
    m_ready = ready;
}

void DriverCallbackInterface::SetDefaultParameter()
{
    MutexLock lock(m_driverLock);
    m_listener = Listener3DParameters();
}

void DriverCallbackInterface::Set3DParameter(int id, void* value)
{
    if (value == nullptr)
    {
        return;
    }
    MutexLock lock(m_driverLock);
    const auto* floats = static_cast<const float*>(value);
    switch (id)
    {
        case 0:
            m_listener.dopplerFactor = floats[0];
            break;
        case 1:
            m_listener.speedOfSound = floats[0];
            break;
        case 2:
            std::memcpy(&m_listener.distanceModel, value, sizeof(int));
            break;
        case 3:
            std::memcpy(m_listener.position, floats, sizeof(m_listener.position));
            break;
        case 4:
            std::memcpy(m_listener.velocity, floats, sizeof(m_listener.velocity));
            break;
        case 5:
            std::memcpy(m_listener.orientation, floats, sizeof(m_listener.orientation));
            break;
        default:
            break;
    }
}

std::uint32_t DriverCallbackInterface::TakeSourceNumber()
{
    MutexLock lock(m_driverLock);
    return m_nextSourceNumber++;
}

bool DriverCallbackInterface::AttachSource(DriverCallbackSourceInterface* source, int blockFrames)
{
    if (source == nullptr)
    {
        return false;
    }
    source->Init();
    MutexLock lock(m_driverLock);
    // A source Init refused is never mixed, so it reserves nothing.
    if (blockFrames > 0 && source->GetState() != DriverCallbackSourceInterface::STATE_FAILED &&
        !ReserveBlocks(blockFrames, source->GetMaximumWorkBytes(blockFrames)))
    {
        return false;
    }
    m_sources.push_back(source);
    return true;
}

bool DriverCallbackInterface::ReserveBlocks(int blockFrames, std::int64_t workBytes)
{
    return GrowBlock(m_sMixingBuffer, blockFrames,
                     static_cast<std::int64_t>(blockFrames) * 2 *
                         static_cast<std::int64_t>(sizeof(int))) &&
           GrowBlock(m_sWorkBuffer, 0, workBytes);
}

bool DriverCallbackInterface::DetachSource(DriverCallbackSourceInterface* source)
{
    MutexLock lock(m_driverLock);
    const auto found = std::find(m_sources.begin(), m_sources.end(), source);
    if (found == m_sources.end())
    {
        return false;
    }
    m_sources.erase(found);
    return true;
}

void DriverCallbackInterface::FillBuffer(short* out, int frames)
{
    MutexLock lock(m_driverLock);
    if (m_ready)
    {
        _FillBuffer(out, frames);
    }
}

void DriverCallbackInterface::_FillBuffer(short* out, int frames)
{
    using Source = DriverCallbackSourceInterface;
    std::memcpy(&Source::s_listenerParameters[0], m_listener.position, 3 * sizeof(float));
    std::memcpy(&Source::s_listenerParameters[3], m_listener.velocity, 3 * sizeof(float));
    std::memcpy(&Source::s_listenerParameters[6], m_listener.orientation, 6 * sizeof(float));
    Source::s_distanceModel = m_listener.distanceModel;
    Source::s_dopplerFactor = m_listener.dopplerFactor;
    Source::s_alteredSpeedOfSound = m_listener.dopplerFactor > 0
                                        ? m_listener.speedOfSound / m_listener.dopplerFactor
                                        : m_listener.speedOfSound;

    if (out == nullptr || frames <= 0)
    {
        return;
    }
    if (frames > m_sMixingBuffer.capacity &&
        !m_sMixingBuffer.Replace(static_cast<std::int64_t>(frames) * 2 * sizeof(int), frames))
    {
        return;
    }
    auto* accumulators = reinterpret_cast<int*>(m_sMixingBuffer.data.get());
    std::fill(accumulators, accumulators + 2 * frames, 0);
    for (Source* source : m_sources)
    {
        source->FillBuffer(accumulators, frames);
    }
    for (int i = 0; i < 2 * frames; ++i)
    {
        out[i] = static_cast<short>(std::clamp(accumulators[i], -32768, 32767));
    }
}

}  // namespace zell
