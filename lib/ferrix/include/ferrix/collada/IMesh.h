#pragma once

#include "ferrix/collada/IObject.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/IMesh.h"

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::collada
{

/// When a mesh is asked to prepare one of its buffers.
enum E_PREPARE_BUFFER_STEP
{
    /// While the node registers the buffer (once a frame).
    EPBS_REGISTRATION = 0,
    /// Right before the buffer is drawn.
    EPBS_RENDERING = 1
};

/// Preparation results: nothing to prepare, or a driver scratch buffer bound for this draw
/// that releaseProcessBuffer must give back. Other values: not drawable this frame.
constexpr core::u32 EPBR_READY = 16;
constexpr core::u32 EPBR_PROCESS_BUFFER = 4;
/// A deformable mesh that only refreshed its box: nothing is registered.
constexpr core::u32 EPBR_BOX_ONLY = 5;

/// A mesh built from a scene file, with the per-frame hooks deformable meshes need. Counted;
/// keeps its scene file loaded. Main thread only.
class IMesh : public scene::IMesh, public IObject
{
public:
    /// Mesh kinds of getType.
    enum E_TYPE
    {
        ET_STATIC = 0,
        ET_MORPHING = 1,
        ET_SKINNED = 2,
        ET_MODULAR_SKINNED = 3
    };

    IMesh(const CColladaDatabase& database, const char* id) : IObject(database, id) {}

    virtual E_TYPE getType() const = 0;
    /// Advances the mesh's own animation; nothing by default.
    virtual void onAnimate(core::u32 timeMs) { (void)timeMs; }
    /// Prepares buffer index for step; EPBR_READY by default.
    virtual core::u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                  video::IVideoDriver* driver, core::u32 index)
    {
        (void)step;
        (void)driver;
        (void)index;
        return EPBR_READY;
    }
    /// Gives back the driver scratch buffer bound for buffer index; nothing by default.
    virtual void releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index)
    {
        (void)driver;
        (void)index;
    }
    /// Late set-up once the materials are bound; nothing by default.
    virtual void init(video::IVideoDriver* driver, bool flag)
    {
        (void)driver;
        (void)flag;
    }
    /// Makes world the driver's world transformation.
    virtual void setTransform(video::IVideoDriver* driver, const core::matrix4& world);

    /// Bit i set: buffer i is drawn without a preparation call.
    core::u32 getPreparedBufferMask() const { return m_preparedBufferMask; }

protected:
    core::u32 m_preparedBufferMask = 0;
};

}  // namespace ferrix::collada
