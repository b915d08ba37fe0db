#pragma once

#include "ferrix/scene/IMesh.h"

namespace ferrix::scene
{

/// A mesh with frames. Count 0 at construction; main thread only.
class IAnimatedMesh : public IMesh
{
public:
    virtual core::u32 getFrameCount() const = 0;
    /// The mesh of frame (below getFrameCount); the three further values pick a variant in
    /// richer meshes.
    virtual boost::intrusive_ptr<IMesh> getMesh(core::s32 frame, core::s32 detail = 255,
                                                core::s32 startFrame = -1,
                                                core::s32 endFrame = -1) = 0;
    /// 0: no particular type.
    virtual core::u32 getMeshType() const { return 0; }
};

}  // namespace ferrix::scene
