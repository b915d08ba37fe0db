#pragma once

#include "zell/DriverInterface.h"
#include "zell/Mutex.h"
#include "zell/ZellMemory.h"

#include <cstdint>
#include <list>

namespace zell
{

class DriverCallbackSourceInterface;

/// The general 3D parameters and the listener.
struct Listener3DParameters
{
    float dopplerFactor = 1.0f;
    float speedOfSound = 343.3f;
    int distanceModel = 2;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    /// "at" then "up".
    float orientation[6] = {0, 0, -1, 0, 1, 0};
};

/// A block of memory shared by the mix, owned: capacity (frames or bytes, as the user says) and
/// data.
struct MixBlock
{
    int capacity = 0;
    ZellBlock<unsigned char> data;

    /// Replaces the block by one of bytes bytes standing for newCapacity, the old one going
    /// first; false (the block left empty) above 2 GiB or when out of memory.
    [[nodiscard]] bool Replace(std::int64_t bytes, std::int64_t newCapacity);
    /// Frees the block.
    void Release();
};

/// An output driver whose platform callback asks for blocks of 16-bit stereo frames, mixed here
/// from every source in creation order. Concrete drivers add the output and create the sources.
class DriverCallbackInterface : public DriverInterface
{
public:
    DriverCallbackInterface() = default;
    /// Frees the shared blocks; the sources must have been destroyed before.
    ~DriverCallbackInterface() override;

    /// Empties the shared blocks (the argument is not used).
    void Init(void* params) override;
    void Set3DParameter(int id, void* value) override;
    /// Resets the general parameters and the listener to their defaults.
    void SetDefaultParameter();

    /// Mixes frames into out under the driver lock while the driver is ready; else out is left.
    virtual void FillBuffer(short* out, int frames);
    /// The mix of one block; the caller holds the driver lock. On an allocation failure out is
    /// left untouched.
    void _FillBuffer(short* out, int frames);

    void SetReady(bool ready);

    static MixBlock m_sMixingBuffer;
    static MixBlock m_sWorkBuffer;

protected:
    /// The number for the next source.
    [[nodiscard]] std::uint32_t TakeSourceNumber();
    /// Runs the source's Init and appends it to the mix, under the driver lock. With
    /// blockFrames above 0 the shared blocks first grow to what a block of that many frames of
    /// the source can need, so the mix itself never allocates; false when they cannot.
    [[nodiscard]] bool AttachSource(DriverCallbackSourceInterface* source, int blockFrames = 0);
    /// Grows the shared blocks to a mix of blockFrames frames and workBytes of work data; the
    /// caller holds the driver lock. False when out of memory.
    [[nodiscard]] bool ReserveBlocks(int blockFrames, std::int64_t workBytes);
    /// Removes the source from the mix under the driver lock; false when it is not attached.
    [[nodiscard]] bool DetachSource(DriverCallbackSourceInterface* source);

    Mutex m_driverLock;
    bool m_ready = false;

private:
    std::uint32_t m_nextSourceNumber = 1;
    std::list<DriverCallbackSourceInterface*, ZellAllocator<DriverCallbackSourceInterface*>>
        m_sources;
    Listener3DParameters m_listener;
};

}  // namespace zell
