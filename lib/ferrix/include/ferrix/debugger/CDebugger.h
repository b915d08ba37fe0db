#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/types.h"

#include <cstddef>
#include <vector>

namespace ferrix
{
class IDevice;
namespace video
{
class CPrimitiveStream;
class CVertexStreams;
class IBuffer;
}  // namespace video
}  // namespace ferrix

namespace ferrix::debugger
{

/// Kinds of profiling events; each indexes its name in EventNames.
enum E_EVENT_KIND : core::u32
{
    EEK_RUN = 1,
    EEK_CLEAR = 2,
    EEK_SWAP = 3,
    EEK_DRAW = 4,
    EEK_DRAW_IMPL = 5,
    EEK_TEX_LOCK = 7,
    EEK_TEX_UNLOCK = 8,
    EEK_MAP_IMPL = 9,
    EEK_UNMAP_IMPL = 10,
    EEK_PUSH_RENDER_TARGET = 11,
    EEK_POP_RENDER_TARGET = 12,
    EEK_COUNT = 13
};

/// Names of the profiling event kinds, indexed by E_EVENT_KIND; unused kinds are empty texts.
extern const char* const EventNames[EEK_COUNT];

/// A profiling event: its kind and the name shown for it.
struct SEventRecord
{
    core::u32 Kind;
    const char* Name;
};

/// The draw data of an EEK_DRAW event: the streams and primitives of the draw (not held).
struct SDrawEventData
{
    const video::CVertexStreams* Streams;
    const video::CPrimitiveStream* Primitives;
};

/// The debugger's render options that the drivers read.
struct SRenderOptions
{
    /// 0 normal; 1 and 2 visualisation modes whose clears leave the colour buffer alone; 3
    /// visualisation with wireframe.
    core::u32 RenderMode = 0;
    /// Non-zero: draws set everything up but make no GL draw call.
    core::u8 SkipDraw = 0;
    /// Non-zero: every viewport is cut to one pixel at its upper-left corner.
    core::u8 OnePixelViewport = 0;
    /// Every texture is replaced by the debugger's 1 × 1 texture of its type.
    bool ReplaceTextures = false;
    /// Frames are not presented.
    bool SkipSwap = false;
};

class CTweakable;

/// The engine debugger as its users see it: the running instance, the device link, frame
/// bookkeeping, profiling scopes and the redirection of synchronised file names. It opens no
/// socket: a remote listener, when the debugger has one, must be switched on explicitly and
/// bound to the loopback address. Main thread only.
class CDebugger
{
public:
    /// The running debugger, not owned here; null when there is none.
    static CDebugger* Instance;
    /// The render options of the running debugger (owned by it); null when none runs.
    static SRenderOptions* RenderOptions;

    CDebugger() = default;
    /// Stops being the running instance when it is.
    ~CDebugger();
    CDebugger(const CDebugger&) = delete;
    CDebugger& operator=(const CDebugger&) = delete;

    /// Links the debugger to device (not held) and makes it the running instance, its render
    /// options the current ones.
    void init(IDevice* device);
    /// Nothing to synchronise yet; kept for the device's start-up order.
    void initResourceSynchronization(bool enable);
    /// Frame bookkeeping at the start of every device run: counts the frame.
    void updateFrame();
    /// Services the remote connection; nothing while no listener is open.
    void update();
    /// Opens a profiling scope of event; drawData (not held) may be null.
    void beginEvent(const SEventRecord& event, const void* drawData);
    /// Closes the innermost open scope; ignored when none is open.
    void endEvent();
    /// Scopes of kind opened so far; 0 for kinds beyond E_EVENT_KIND.
    core::u32 getEventCount(core::u32 kind) const
    {
        return kind < EEK_COUNT ? m_eventCounts[kind] : 0;
    }

    /// This debugger's render options, all off at construction.
    SRenderOptions& getRenderOptions() { return m_renderOptions; }

    /// Adds buffer (not held) to the list of live buffers; null and repeats are ignored.
    void registerBuffer(video::IBuffer* buffer);
    /// Removes buffer from the list; ignored when it is not there.
    void unregisterBuffer(video::IBuffer* buffer);
    /// Whether buffer is in the list of live buffers.
    bool isBufferRegistered(const video::IBuffer* buffer) const;
    /// Buffers in the list.
    core::u32 getBufferCount() const { return static_cast<core::u32>(m_buffers.size()); }

    /// Adds tweakable (not held) to the objects whose variables the debugger reads and sets;
    /// null and repeats are ignored.
    void registerTweakable(CTweakable* tweakable);
    /// Removes tweakable; ignored when it is not registered.
    void unregisterTweakable(CTweakable* tweakable);
    /// The first registered tweakable of that instance name (not owned), or null.
    CTweakable* findTweakable(const char* instanceName) const;

    /// The device given to init, or null.
    IDevice* getDevice() const { return m_device; }
    /// Frames counted by updateFrame.
    core::u32 getFrameCount() const { return m_frameCount; }
    /// Scopes currently open.
    core::u32 getEventDepth() const { return m_eventDepth; }

    /// Writes the redirected name of a file into the buffer (at most bufferSize bytes, the
    /// terminator included) and returns true when the debugger redirects it; false otherwise.
    [[nodiscard]] bool getSynchronizedFileName(const char* fileName, char* buffer,
                                               std::size_t bufferSize) const;

    /// The camera override: while enabled, cameras hand the driver matrix × their view matrix.
    /// Off, with the identity matrix, at construction.
    void setCameraOverride(bool enabled, const core::matrix4& matrix)
    {
        m_cameraOverrideEnabled = enabled;
        m_cameraOverrideMatrix = matrix;
    }
    bool isCameraOverrideEnabled() const { return m_cameraOverrideEnabled; }
    const core::matrix4& getCameraOverrideMatrix() const { return m_cameraOverrideMatrix; }

private:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    IDevice* m_device = nullptr;
    core::u32 m_frameCount = 0;
    core::u32 m_eventDepth = 0;
    core::u32 m_eventCounts[EEK_COUNT] = {};
    SRenderOptions m_renderOptions;
    Array<video::IBuffer*> m_buffers;
    Array<CTweakable*> m_tweakables;
    core::matrix4 m_cameraOverrideMatrix;
    bool m_cameraOverrideEnabled = false;
};

}  // namespace ferrix::debugger
