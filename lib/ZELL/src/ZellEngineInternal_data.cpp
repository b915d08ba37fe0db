#include "WholeData.h"
#include "ZellEngineInternal.h"
#include "zell/DataObj.h"
#include "zell/StreamCFile.h"
#include "zell/StreamInterface.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <algorithm>
#include <utility>

namespace zell
{
namespace
{

// The data object a handle names while the caller holds read access of the data table.
DataObj* DataOf(ZellEngineInternal& engine, DataHandle& handle)
{
    return static_cast<DataObj*>(engine.GetDataObject(handle));
}

}  // namespace

// ---- Types ----

int ZellEngineInternal::RegisterStreamType(StreamFactory factory)
{
    return m_streamFactories.Register(factory);
}

int ZellEngineInternal::RegisterDecoderType(DecoderFactory factory)
{
    return m_decoderFactories.Register(factory);
}

void ZellEngineInternal::RegisterDefaultTypes()
{
    for (StreamFactory factory : {StreamMemoryBufferFactory, StreamCFileFactory})
    {
        (void)RegisterStreamType(factory);
    }
    // Types without a decoder take their number too: loading with them fails.
    for (int type = 0; type < DecoderRegistry::TYPE_COUNT; ++type)
    {
        (void)RegisterDecoderType(DefaultDecoderFactory(type));
    }
}

// ---- Loading ----

bool ZellEngineInternal::CreateStreamAndDecoder(int streamType, void* streamParams, int decoderType,
                                                void* decoderParams,
                                                ZellPtr<StreamInterface>& stream,
                                                ZellPtr<DecoderInterface>& decoder)
{
    const StreamFactory streamFactory = m_streamFactories.Find(streamType);
    stream.reset(streamFactory != nullptr ? streamFactory(streamParams) : nullptr);
    if (stream == nullptr)
    {
        return false;
    }
    const DecoderFactory decoderFactory = m_decoderFactories.Find(decoderType);
    decoder.reset(decoderFactory != nullptr ? decoderFactory(decoderParams) : nullptr);
    if (decoder == nullptr)
    {
        stream.reset();
        return false;
    }
    return true;
}

DataHandle ZellEngineInternal::AddDataObject(int group, const TrackParams& track,
                                             ZellPtr<StreamInterface> stream,
                                             ZellPtr<DecoderInterface> decoder, int state,
                                             int loadingMode)
{
    WriteAccess access(m_data.access);
    const std::uint32_t slot = TakeTimeStampSlot();
    auto* data = ZellNew<DataObj>(m_nextDataId, slot, group, track, std::move(stream),
                                  std::move(decoder), state, loadingMode);
    if (data == nullptr)
    {
        // Without memory for the object, stream and decoder stay here: the decoder goes first.
        decoder.reset();
        return DataHandle();
    }
    ++m_nextDataId;
    m_data.main[data->GetId()] = data;
    // Checked once by the next source pass, which frees it should every handle be gone by then.
    QueueDataCheck(data);
    return DataHandle(data->GetId(), &s_zellEngineInternal, data, GetTimeStamp(slot), slot);
}

DataHandle ZellEngineInternal::LoadDataSource(int streamType, void* streamParams, int decoderType,
                                              void* decoderParams, int group)
{
    ZellPtr<StreamInterface> stream;
    ZellPtr<DecoderInterface> decoder;
    if (!CreateStreamAndDecoder(streamType, streamParams, decoderType, decoderParams, stream,
                                decoder))
    {
        return DataHandle();
    }
    TrackParams track;
    {
        ScopedCursors cursors(stream.get(), decoder.get());
        if (cursors.IsOpen())
        {
            track = cursors.m_decoderCursor->GetTrackParams();
        }
    }
    if (track.numChannels < 1)
    {
        decoder.reset();
        return DataHandle();
    }
    return AddDataObject(group, track, std::move(stream), std::move(decoder), DataObj::STATE_READY,
                         0);
}

DataHandle ZellEngineInternal::LoadDataSourceAsync(int streamType, void* streamParams,
                                                   int decoderType, void* decoderParams, int group,
                                                   int flags)
{
    ZellPtr<StreamInterface> stream;
    ZellPtr<DecoderInterface> decoder;
    if (!CreateStreamAndDecoder(streamType, streamParams, decoderType, decoderParams, stream,
                                decoder))
    {
        return DataHandle();
    }
    return AddDataObject(group, TrackParams(), std::move(stream), std::move(decoder),
                         DataObj::STATE_LOADING, flags & 0xFFFF);
}

// ---- Conversion ----

DataHandle ZellEngineInternal::ConvertToRamBufferSource(DataHandle& handle)
{
    // The copy is read under read access; the new source is loaded after it is given back,
    // since loading takes write access. The caller's handle keeps the source alive meanwhile.
    ZellBlock<unsigned char> buffer;
    int size = 0;
    int decoderType = -1;
    void* decoderParams = nullptr;
    int group = 0;
    {
        ReadAccess access(m_data.access);
        DataObj* data = DataOf(*this, handle);
        if (data == nullptr || data->GetState() != DataObj::STATE_READY ||
            data->GetDecoder() == nullptr)
        {
            return DataHandle();
        }
        ScopedCursors cursors(data->GetStream(), nullptr);
        size = cursors.IsOpen() ? data->GetStream()->Size() : 0;
        if (size >= 1)
        {
            buffer = ZellAllocBlock<unsigned char>(static_cast<std::size_t>(size));
        }
        if (buffer == nullptr || cursors.m_streamCursor->Seek(0, 0) != 0 ||
            ReadWhole(*cursors.m_streamCursor, buffer.get(), size) != size)
        {
            return DataHandle();
        }
        decoderType = data->GetDecoder()->GetType();
        decoderParams = data->GetDecoder()->GetParam();
        group = data->GetGroup();
    }
    StreamMemoryBufferParams params{buffer.get(), size, true};
    return LoadDataSource(0, &params, decoderType, decoderParams, group);
}

DataHandle ZellEngineInternal::ConvertToRawSource(DataHandle& handle)
{
    // Decoded under read access; the new source is added after it is given back, since adding
    // takes write access. The caller's handle keeps the source alive meanwhile.
    RawSound raw;
    int group = 0;
    {
        ReadAccess access(m_data.access);
        DataObj* data = DataOf(*this, handle);
        if (data == nullptr || data->GetState() != DataObj::STATE_READY ||
            data->GetStream() == nullptr || data->GetDecoder() == nullptr ||
            !DecodeToRaw(*data->GetStream(), *data->GetDecoder(), raw))
        {
            return DataHandle();
        }
        group = data->GetGroup();
    }
    return AddDataObject(group, raw.track, std::move(raw.stream), std::move(raw.decoder),
                         DataObj::STATE_READY, 0);
}

// ---- Queries ----

bool ZellEngineInternal::IsReady(DataHandle& handle)
{
    ReadAccess access(m_data.access);
    DataObj* data = DataOf(*this, handle);
    return data != nullptr && data->GetState() == DataObj::STATE_READY;
}

void ZellEngineInternal::SetPriorityBankId(DataHandle& handle, int bank)
{
    ReadAccess access(m_data.access);
    DataObj* data = DataOf(*this, handle);
    if (data != nullptr)
    {
        data->SetPriorityBank(bank);
    }
}

// ---- Source update pass ----

void ZellEngineInternal::UpdateSources()
{
    if (IsSuspended())
    {
        return;
    }
    std::size_t queued = 0;
    {
        MutexLock lock(m_dataToCheckGuard);
        queued = m_dataToCheck.size();
    }
    for (std::size_t i = 0; i < queued; ++i)
    {
        m_data.access.GetWriteAccess();
        DataObj* data = nullptr;
        {
            MutexLock lock(m_dataToCheckGuard);
            if (!m_dataToCheck.empty())
            {
                data = static_cast<DataObj*>(m_dataToCheck.front());
                m_dataToCheck.erase(m_dataToCheck.begin());
            }
        }
        if (data == nullptr)
        {
            m_data.access.ReleaseWriteAccess();
            break;
        }
        if (data->IsUnused())
        {
            m_data.main.erase(data->GetId());
            // Before the table is given back: no handle may reach it once it is out.
            InvalidateTimeStampSlot(data->GetTimeStampSlot());
            m_data.access.ReleaseWriteAccess();
            ReleaseDatasource(data);
            continue;
        }
        m_data.access.ReleaseWriteAccess();
        ReadAccess access(m_data.access);
        data->Update();
        if (data->GetState() == DataObj::STATE_FAILED)
        {
            // Nothing can use it any more: the next pass frees it even while handles remain.
            QueueDataCheck(data);
        }
    }
}

void ZellEngineInternal::ReleaseDatasource(DataObj* data)
{
    if (data == nullptr)
    {
        return;
    }
    InvalidateTimeStampSlot(data->GetTimeStampSlot());
    KillEmittersOf(data);
    {
        // Killing its emitters queued it again; nothing may check it once it is gone.
        MutexLock lock(m_dataToCheckGuard);
        m_dataToCheck.erase(std::remove(m_dataToCheck.begin(), m_dataToCheck.end(), data),
                            m_dataToCheck.end());
    }
    ZellDelete(data);
}

}  // namespace zell
