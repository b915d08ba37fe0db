#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IBatchBaker.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

/// A shader program of a render pass; count 0 at creation.
class IShader : public IReferenceCounted
{
public:
    IShader() : IReferenceCounted(0) {}

    /// The baker that batches draws with this shader, or null when it cannot be batched.
    virtual boost::intrusive_ptr<IBatchBaker> getBatchBaker() { return nullptr; }
    /// The number of parameters of stage (0 or 1); 0 for any other stage.
    virtual core::u16 getParameterCount(core::u8 stage) const
    {
        (void)stage;
        return 0;
    }
};

}  // namespace ferrix::video
