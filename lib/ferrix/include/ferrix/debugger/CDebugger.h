#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"

#include <cstddef>

namespace ferrix
{
class IDevice;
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

/// The engine debugger as its users see it: the running instance, the device link, frame
/// bookkeeping, profiling scopes and the redirection of synchronised file names. It opens no
/// socket: a remote listener, when the debugger has one, must be switched on explicitly and
/// bound to the loopback address. Main thread only.
class CDebugger
{
public:
    /// The running debugger, not owned here; null when there is none.
    static CDebugger* Instance;

    CDebugger() = default;
    /// Stops being the running instance when it is.
    ~CDebugger();
    CDebugger(const CDebugger&) = delete;
    CDebugger& operator=(const CDebugger&) = delete;

    /// Links the debugger to device (not held) and makes it the running instance.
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
    IDevice* m_device = nullptr;
    core::u32 m_frameCount = 0;
    core::u32 m_eventDepth = 0;
    core::matrix4 m_cameraOverrideMatrix;
    bool m_cameraOverrideEnabled = false;
};

}  // namespace ferrix::debugger
