#pragma once

#include "NativePlaylistsManager.h"
#include "zell/DecoderInterface.h"
#include "zell/Mutex.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

class DecoderNative;
class ZellNativeSubDecoder;
struct NativeMusic;

/// One playback of an interactive music file with its own playlists. The game's thread requests
/// states by name; everything else runs on the decoding thread.
class DecoderNativeCursor : public DecoderCursorInterface
{
public:
    /// Parses the file on the decoder's first cursor; a refused file leaves zero track
    /// parameters and a cursor that decodes nothing.
    DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* streamCursor);
    ~DecoderNativeCursor() override;

    /// Queues the state named name; a name the file does not define is ignored. Any thread.
    void SetInteractiveMusicState(const char* name);
    /// Removes and returns the oldest requested state, -1 for none. Any thread.
    [[nodiscard]] int GetStateIndex();

    /// Applies at most one requested state (state 0 first when none was requested), then
    /// decodes.
    [[nodiscard]] int Decode(void* buffer, int bytes) override;
    bool HasData() override;
    /// Music has no position to seek to: 0 and nothing changes (-1 for a refused file).
    int Seek(unsigned int sampleFrame) override;
    void SetLoop(bool loop) override;
    /// Back to the start with no requests queued.
    void Reset() override;

    /// The sub-decoder, for inspection; null for a refused file. Not owned by the caller.
    [[nodiscard]] const ZellNativeSubDecoder* GetSubDecoder() const { return m_subDecoder.get(); }

private:
    /// The decoder's parsed file, read-only; null for a refused file.
    const NativeMusic* m_music = nullptr;
    ZellPtr<NativePlaylistsManager> m_playlists;
    /// Reads m_playlists: declared after it, so it goes first.
    ZellPtr<ZellNativeSubDecoder> m_subDecoder;
    Mutex m_requestsLock;
    ZellVector<std::int32_t> m_requests;
    bool m_started = false;
};

}  // namespace zell
