#include "zell/DataObj.h"

#include "WholeData.h"
#include "zell/StreamInterface.h"
#include "zell/StreamMemoryBuffer.h"

#include <algorithm>
#include <utility>

namespace zell
{
namespace
{

// A memory stream holding its own copy of bytes; null when it could not take them all.
ZellPtr<StreamInterface> CopyToMemoryStream(const unsigned char* bytes, int size)
{
    StreamMemoryBufferParams params{bytes, size, true};
    ZellPtr<StreamInterface> stream = ZellMakeOwned<StreamMemoryBuffer>(&params);
    if (stream != nullptr && stream->Size() != size)
    {
        return nullptr;
    }
    return stream;
}

}  // namespace

DataObj::DataObj(std::int64_t id, std::uint32_t timeStampSlot, int group, const TrackParams& track,
                 ZellPtr<StreamInterface> stream, ZellPtr<DecoderInterface> decoder, int state,
                 int loadingMode)
    : Handlable(id, timeStampSlot),
      m_group(group),
      m_trackParams(track),
      m_stream(std::move(stream)),
      m_decoder(std::move(decoder)),
      m_state(state),
      m_loadingMode(loadingMode)
{
}

DataObj::~DataObj() = default;

void DataObj::Update()
{
    if (GetState() != STATE_LOADING)
    {
        return;
    }
    MutexLock lock(m_guard);
    bool loaded = true;
    switch (m_loadingMode)
    {
        case ZELL_SOURCE_STREAM:
            loaded = ReadTrackParams();
            break;
        case ZELL_SOURCE_LOAD_TO_RAM:
        case ZELL_SOURCE_LOAD_TO_RAM | ZELL_SOURCE_LOAD_AND_DECODE:
            loaded = LoadToRam();
            break;
        case ZELL_SOURCE_LOAD_AND_DECODE:
            loaded = LoadAndDecode();
            break;
        default:
            break;
    }
    SetState(loaded ? STATE_READY : STATE_FAILED);
}

bool DataObj::ReadTrackParams()
{
    ScopedCursors cursors(m_stream.get(), m_decoder.get());
    if (m_decoder == nullptr || !cursors.IsOpen())
    {
        return false;
    }
    m_trackParams = cursors.m_decoderCursor->GetTrackParams();
    return m_trackParams.numChannels >= 1;
}

bool DataObj::LoadToRam()
{
    const int size = m_stream != nullptr ? m_stream->Size() : 0;
    if (m_decoder == nullptr || size <= 0)
    {
        return false;
    }
    ZellBlock<unsigned char> buffer = ZellAllocBlock<unsigned char>(static_cast<std::size_t>(size));
    if (buffer == nullptr)
    {
        return false;
    }
    int read = 0;
    {
        ScopedCursors cursors(m_stream.get(), nullptr);
        if (cursors.IsOpen())
        {
            read = ReadWhole(*cursors.m_streamCursor, buffer.get(), size);
        }
    }
    ZellPtr<StreamInterface> memory =
        read == size ? CopyToMemoryStream(buffer.get(), size) : nullptr;
    buffer.reset();
    if (memory == nullptr)
    {
        return false;
    }
    ReplaceStream(std::move(memory));
    return ReadTrackParams();
}

bool DataObj::LoadAndDecode()
{
    RawSound raw;
    if (m_stream == nullptr || m_decoder == nullptr || !DecodeToRaw(*m_stream, *m_decoder, raw))
    {
        return false;
    }
    ReplaceStream(std::move(raw.stream));
    m_decoder = std::move(raw.decoder);
    m_trackParams = raw.track;
    return true;
}

void DataObj::ReplaceStream(ZellPtr<StreamInterface> stream)
{
    m_stream = std::move(stream);
}

void DataObj::RegisterEmitter(std::int64_t emitterId)
{
    MutexLock lock(m_guard);
    m_emitters.push_back(emitterId);
}

void DataObj::UnregisterEmitter(std::int64_t emitterId)
{
    MutexLock lock(m_guard);
    const auto found = std::find(m_emitters.begin(), m_emitters.end(), emitterId);
    if (found != m_emitters.end())
    {
        m_emitters.erase(found);
    }
}

bool DataObj::GetLastEmitter(std::int64_t& emitterId)
{
    MutexLock lock(m_guard);
    if (m_emitters.empty())
    {
        return false;
    }
    emitterId = m_emitters.back();
    return true;
}

bool DataObj::IsUnused()
{
    const bool failed = GetState() == STATE_FAILED;
    MutexLock lock(m_guard);
    return failed || (m_emitters.empty() && m_referenceCount == 0);
}

int DataObj::GetState()
{
    MutexLock lock(m_stateGuard);
    return m_state;
}

void DataObj::SetState(int state)
{
    MutexLock lock(m_stateGuard);
    m_state = state;
}

TrackParams DataObj::GetTrackParams()
{
    MutexLock lock(m_guard);
    return m_trackParams;
}

StreamInterface* DataObj::GetStream()
{
    MutexLock lock(m_guard);
    return m_stream.get();
}

DecoderInterface* DataObj::GetDecoder()
{
    MutexLock lock(m_guard);
    return m_decoder.get();
}

int DataObj::GetGroup()
{
    MutexLock lock(m_guard);
    return m_group;
}

int DataObj::GetPriorityBank()
{
    MutexLock lock(m_guard);
    return m_priorityBank;
}

void DataObj::SetPriorityBank(int bank)
{
    MutexLock lock(m_guard);
    m_priorityBank = bank;
}

}  // namespace zell
