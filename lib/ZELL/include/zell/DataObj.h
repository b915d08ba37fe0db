#pragma once

#include "zell/DecoderInterface.h"
#include "zell/Handlable.h"
#include "zell/Mutex.h"
#include "zell/StreamInterface.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

class StreamInterface;

/// How a sound is loaded: streamed from its source, its encoded bytes read into memory, or
/// decoded whole into raw samples in memory; the asynchronous bit defers the work to the source
/// update thread and combines with one of the three.
enum ZellSourceLoadingFlags
{
    ZELL_SOURCE_STREAM = 0,
    ZELL_SOURCE_LOAD_TO_RAM = 1,
    ZELL_SOURCE_LOAD_AND_DECODE = 2,
    ZELL_SOURCE_ASYNC = 0x10000
};

/// One loaded sound: a stream and the decoder of its format, owned, with the track parameters
/// found in it. Emitters open their own cursors on it. The object's guard covers its fields, the
/// state guard its state. Deleted only by the engine's source update pass.
class DataObj : public Handlable
{
public:
    static constexpr int STATE_READY = 0;
    static constexpr int STATE_LOADING = 3;
    static constexpr int STATE_FAILED = -1;

    DataObj(std::int64_t id, std::uint32_t timeStampSlot, int group, const TrackParams& track,
            ZellPtr<StreamInterface> stream, ZellPtr<DecoderInterface> decoder, int state,
            int loadingMode);
    /// Deletes the decoder, then the stream.
    ~DataObj() override;

    /// The asynchronous loading step, on the source update thread: does nothing unless loading;
    /// ends ready or failed.
    void Update();
    void RegisterEmitter(std::int64_t emitterId);
    /// Removes the first entry of the id from the emitter list.
    void UnregisterEmitter(std::int64_t emitterId);
    /// The id of the newest emitter still listed; false when none is.
    [[nodiscard]] bool GetLastEmitter(std::int64_t& emitterId);
    /// True when nothing needs the object any more: no emitters and no references, or failed.
    [[nodiscard]] bool IsUnused();

    [[nodiscard]] int GetState();
    [[nodiscard]] TrackParams GetTrackParams();
    /// Owned by the object; valid while it lives and is ready.
    [[nodiscard]] StreamInterface* GetStream();
    /// Owned by the object; valid while it lives and is ready.
    [[nodiscard]] DecoderInterface* GetDecoder();
    [[nodiscard]] int GetGroup();
    [[nodiscard]] int GetPriorityBank();
    void SetPriorityBank(int bank);

private:
    [[nodiscard]] bool LoadToRam();
    [[nodiscard]] bool LoadAndDecode();
    [[nodiscard]] bool ReadTrackParams();
    void ReplaceStream(ZellPtr<StreamInterface> stream);
    void SetState(int state);

    int m_group;
    int m_priorityBank = 0;
    TrackParams m_trackParams;
    // The decoder goes before the stream it reads.
    ZellPtr<StreamInterface> m_stream;
    ZellPtr<DecoderInterface> m_decoder;
    ZellVector<std::int64_t> m_emitters;
    int m_state;
    int m_loadingMode;
    Mutex m_stateGuard;
};

}  // namespace zell
