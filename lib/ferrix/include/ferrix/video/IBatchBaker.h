#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
class CAppendMeshBuffer;
}  // namespace ferrix::scene

namespace ferrix::video
{

class CMaterial;

/// Copies small draws of compatible materials into an append buffer so that they draw as one.
/// Count 0 at creation.
class IBatchBaker : public IReferenceCounted
{
public:
    IBatchBaker() : IReferenceCounted(0) {}

    /// The material that draws a batch started with material and technique.
    virtual boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material,
                                                             core::u8 technique) = 0;
    /// Prepares the baker for a new append buffer (not held).
    virtual void configureAppendBuffer(scene::CAppendMeshBuffer* buffer) = 0;
    /// Whether material with technique can join the current batch.
    virtual bool isCompatible(CMaterial* material, core::u8 technique) = 0;
};

}  // namespace ferrix::video
