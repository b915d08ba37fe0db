// Decoder type 4, interactive music. The decoder parses the file once, with its first cursor, and
// keeps it read-only; each cursor copies the playlists so that it advances through them on its
// own, and owns a sub-decoder with its own mixing buffer, so cursors never share mutable state.
// The only state crossing threads is a cursor's queue of requested states, under its mutex.
#include "zell/DecoderNative.h"

#include "DecoderNativeCursor.h"
#include "NativeMusicFile.h"
#include "ZellNativeSubDecoder.h"
#include "zell/ZellMemory.h"

#include <atomic>
#include <cstring>

namespace zell
{

class DecoderNative : public DecoderInterface
{
public:
    [[nodiscard]] DecoderCursorInterface* CreateNewCursor(
        StreamCursorInterface* streamCursor) override
    {
        return ZellNew<DecoderNativeCursor>(this, streamCursor);
    }
    int GetType() override { return 4; }

    /// The parsed file, null when it was refused. Parses on the first call.
    const NativeMusic* Music(StreamCursorInterface& streamCursor)
    {
        if (m_parseNeeded)
        {
            m_parseNeeded = false;
            m_parsed = ParseNativeMusic(streamCursor, m_music);
        }
        return m_parsed ? &m_music : nullptr;
    }
    /// A different seed for each cursor's random draws.
    std::uint32_t NextSeed() { return m_seeds.fetch_add(1) * 7919u + 1u; }

private:
    NativeMusic m_music;
    bool m_parseNeeded = true;
    bool m_parsed = false;
    std::atomic<std::uint32_t> m_seeds{0};
};

DecoderInterface* DecoderNativeFactory(void*)
{
    return ZellNew<DecoderNative>();
}

// ---- DecoderNativeCursor ----

DecoderNativeCursor::DecoderNativeCursor(DecoderNative* decoder,
                                         StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor)
{
    const NativeMusic* music = streamCursor != nullptr ? decoder->Music(*streamCursor) : nullptr;
    m_music = music;
    if (music == nullptr)
    {
        return;
    }
    m_playlists = ZellMakeOwned<NativePlaylistsManager>(music->playlists);
    if (m_playlists == nullptr || !m_playlists->IsValid())
    {
        return;
    }
    m_playlists->Seed(decoder->NextSeed());
    m_subDecoder = ZellMakeOwned<ZellNativeSubDecoder>(streamCursor, music, m_playlists.get());
    if (m_subDecoder == nullptr)
    {
        return;
    }
    m_trackParams.numChannels = music->format.channels;
    m_trackParams.samplingRate = static_cast<int>(music->format.samplingRate);
    m_trackParams.bitsPerSample = 16;
    m_trackParams.numSamples = 0;
}

DecoderNativeCursor::~DecoderNativeCursor() = default;

void DecoderNativeCursor::SetInteractiveMusicState(const char* name)
{
    if (m_subDecoder == nullptr || name == nullptr)
    {
        return;
    }
    const auto found = m_music->stateNames.find(ZellString(name, std::strlen(name)));
    if (found != m_music->stateNames.end())
    {
        MutexLock lock(m_requestsLock);
        m_requests.push_back(found->second);
    }
}

int DecoderNativeCursor::GetStateIndex()
{
    MutexLock lock(m_requestsLock);
    if (m_requests.empty())
    {
        return -1;
    }
    const std::int32_t state = m_requests.front();
    m_requests.erase(m_requests.begin());
    return state;
}

int DecoderNativeCursor::Decode(void* buffer, int bytes)
{
    if (m_subDecoder == nullptr)
    {
        return 0;
    }
    const int requested = GetStateIndex();
    if (requested >= 0)
    {
        m_subDecoder->SetState(requested);
    }
    else if (!m_started)
    {
        // Music starts in state 0 unless another state was asked for first.
        m_subDecoder->SetState(0);
    }
    m_started = true;
    return m_subDecoder->Decode(buffer, bytes);
}

bool DecoderNativeCursor::HasData()
{
    return m_subDecoder != nullptr && m_subDecoder->HasData();
}

int DecoderNativeCursor::Seek(unsigned int)
{
    return m_subDecoder != nullptr ? 0 : -1;
}

void DecoderNativeCursor::SetLoop(bool loop)
{
    DecoderCursorInterface::SetLoop(loop);
    if (m_subDecoder != nullptr)
    {
        m_subDecoder->SetLoop(loop);
    }
}

void DecoderNativeCursor::Reset()
{
    if (m_subDecoder != nullptr)
    {
        m_subDecoder->Reset();
    }
    m_started = false;
    MutexLock lock(m_requestsLock);
    m_requests.clear();
}

}  // namespace zell
