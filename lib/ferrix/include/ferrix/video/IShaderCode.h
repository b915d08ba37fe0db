#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"

namespace ferrix::io
{
class IAttributes;
}  // namespace ferrix::io

namespace ferrix::video
{

/// One compiled stage of a program, made by a code shader manager. Count 0 at creation.
class IShaderCode : public IReferenceCounted
{
public:
    /// A code named name (copied; null gives an empty name).
    explicit IShaderCode(const char* name) : IReferenceCounted(0), m_name(name ? name : "") {}

    const char* getName() const { return m_name.c_str(); }
    virtual void serializeAttributes(io::IAttributes* out) const = 0;
    virtual void deserializeAttributes(io::IAttributes* in) = 0;

private:
    core::stringc m_name;
};

}  // namespace ferrix::video
