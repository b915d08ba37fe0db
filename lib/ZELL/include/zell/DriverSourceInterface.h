#pragma once

namespace zell
{

/// One voice of an output driver: a ring of PCM buffers uploaded by its emitter and played with
/// a gain and a pitch. Any thread; the operations take the source's own lock.
class DriverSourceInterface
{
public:
    virtual ~DriverSourceInterface() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Reset() = 0;
    /// 0 initial, 1 playing, 2 paused, 3 stopped or played out, -1 failed.
    virtual int GetState() = 0;
    virtual int GetByteOffset() = 0;
    virtual void SetByteOffset(int bytes) = 0;
    /// True while the ring can take another buffer.
    virtual bool NeedData() = 0;
    /// Queues size bytes at data, which stay valid and unchanged until the buffer is consumed.
    virtual void UploadData(void* data, int size) = 0;
    /// Gain 0 to 1.
    virtual void SetGain(float gain) = 0;
    /// Pitch 0 to 2, 1 for the source's own rate.
    virtual void SetPitch(float pitch) = 0;
    virtual float GetGain() = 0;
    virtual float GetPitch() = 0;
    /// Source 3D parameters by id; the value's type depends on the id.
    virtual void Set3DParameter(int id, void* value) = 0;
    virtual void SetDSPParameter(int id, void* value) = 0;
    /// dt: seconds since the emitter's previous update.
    virtual void Update(float dt) = 0;
    virtual bool AllowBufferReference() = 0;
    virtual void PrintDebug() = 0;
    virtual int GetBufferCount() = 0;
    virtual void Init() = 0;
    virtual void Cleanup() = 0;
};

}  // namespace zell
