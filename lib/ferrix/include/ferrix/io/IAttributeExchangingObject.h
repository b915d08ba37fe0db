#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::io
{

class IAttributes;

/// Options of the attribute exchange; only the flags word is read.
struct SAttributeReadWriteOptions
{
    /// ATTRIBUTES_FOR_EDITOR asks for the editor-only attributes as well.
    core::u32 Flags = 0;
};

/// The flags value that asks for the editor-only attributes too (compared as a whole word).
constexpr core::u32 ATTRIBUTES_FOR_EDITOR = 2;

/// An object that writes its settings into an attribute set and reads them back. Reference
/// counted through a virtual base, so combined interfaces share one count.
class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
    /// Adds the object's attributes to out (options may be null); the base writes nothing.
    virtual void serializeAttributes(IAttributes* out,
                                     SAttributeReadWriteOptions* options = nullptr) const
    {
        (void)out;
        (void)options;
    }
    /// Reads the object's attributes from in (options may be null); the base reads nothing.
    virtual void deserializeAttributes(IAttributes* in,
                                       SAttributeReadWriteOptions* options = nullptr)
    {
        (void)in;
        (void)options;
    }
};

}  // namespace ferrix::io
