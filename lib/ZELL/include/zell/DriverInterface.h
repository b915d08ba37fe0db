#pragma once

namespace zell
{

class DriverSourceInterface;

/// An output driver: the engine creates its voices' sources here and hands it the listener. Bus
/// routing, DSP effects and effect presets are accepted and ignored by the software mixer.
class DriverInterface
{
public:
    virtual ~DriverInterface() = default;
    virtual void Init(void* params) = 0;
    virtual void Shutdown() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void RampOut() {}
    virtual void RampIn() {}
    virtual void Update(float) {}
    /// Listener and general 3D parameters by id; the value's type depends on the id.
    virtual void Set3DParameter(int id, void* value) = 0;
    virtual void SetDSPParameter(int, void*) {}
    virtual void SetStaticBusRouting(char*) {}
    virtual void SetDynamicBusRouting(char*) {}
    virtual void SetSFXPresetActive(int, bool, float) {}
    virtual void PrintDebug() = 0;
    /// A new source for PCM described by trackParams (a TrackParams); creationParams points to
    /// the ring size or is null. Owned by the driver until DestroyDriverSource; null on failure.
    [[nodiscard]] virtual DriverSourceInterface* CreateDriverSource(void* trackParams,
                                                                    void* creationParams,
                                                                    int flags) = 0;
    virtual void DestroyDriverSource(DriverSourceInterface* source) = 0;
};

}  // namespace zell
