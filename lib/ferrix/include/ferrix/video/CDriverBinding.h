#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
class CBatchMesh;
}  // namespace ferrix::scene

namespace ferrix::video
{

class IVideoDriver;

/// Kinds of process buffer a mesh asks the driver for.
enum E_PROCESS_BUFFER_TYPE
{
    /// Scratch memory valid until the matching release, taken from the driver's pool.
    EPBT_TEMPORARY = 0,
    /// A buffer kept in the mesh buffer's binding and reused while its vertex range holds.
    EPBT_PER_BINDING = 1
};

/// Result bits of IVideoDriver::getProcessBuffer.
enum E_PROCESS_BUFFER_RESULT : core::u32
{
    /// With EPBR_FILL: the streams point into the binding's batch segment.
    EPBR_BATCH_SEGMENT = 0x1,
    /// The streams now point into a buffer the caller fills.
    EPBR_FILL = 0x4,
    /// No buffer was provided.
    EPBR_NO_BUFFER = 0x8,
    /// The binding already holds the data; nothing to do.
    EPBR_UP_TO_DATE = 0x10
};

/// What a driver keeps for one mesh buffer between frames: its per-binding process buffer with
/// the request it was made for, and the batch segment the mesh buffer feeds. Not reference
/// counted: the mesh buffer it is attached to owns it and deletes it. Main thread only.
class CDriverBinding
{
public:
    /// A binding of driver (not held) with every field zero.
    explicit CDriverBinding(IVideoDriver* driver) : Driver(driver) {}
    /// Gives a held process buffer back to the driver.
    virtual ~CDriverBinding();
    CDriverBinding(const CDriverBinding&) = delete;
    CDriverBinding& operator=(const CDriverBinding&) = delete;

    /// Told when the owning mesh buffer is about to be destroyed; nothing here.
    virtual void onDelete() {}

    boost::intrusive_ptr<IBuffer> ProcessBuffer;
    /// The vertex range and attributes ProcessBuffer was made for.
    core::u32 VertexStart = 0;
    core::u32 VertexEnd = 0;
    core::u32 AttributeMask = 0;
    core::u16 Flags = 0;
    /// Set by the batch mesh when the mesh buffer is the source of a dynamic segment; not held.
    scene::CBatchMesh* BatchMesh = nullptr;
    core::u32 SegmentId = 0;
    /// The driver that made the binding; not held.
    IVideoDriver* Driver;
};

}  // namespace ferrix::video
