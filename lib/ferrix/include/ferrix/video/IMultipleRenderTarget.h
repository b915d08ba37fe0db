#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IRenderTarget.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

class IRenderBuffer;
class ITexture;

/// Faces of a cube map texture; 0 for other textures.
enum E_TEXTURE_CUBE_MAP_FACE
{
    ETCMF_POSITIVE_X = 0,
    ETCMF_NEGATIVE_X,
    ETCMF_POSITIVE_Y,
    ETCMF_NEGATIVE_Y,
    ETCMF_POSITIVE_Z,
    ETCMF_NEGATIVE_Z
};

/// A render target drawing into attached render buffers and textures: up to the driver's
/// maximum of colour attachments, one depth and one stencil attachment (a packed depth-stencil
/// object serves both). Attaching holds a reference to the object. Count 0 at creation.
class IMultipleRenderTarget : public IRenderTarget
{
public:
    using IRenderTarget::IRenderTarget;

    /// The pixel format of the colour attachments; EPF_UNKNOWN while there is none.
    virtual E_PIXEL_FORMAT getColorFormat() const = 0;
    /// Appends buffer as an attachment of type; false when it cannot be attached (null, no
    /// framebuffer objects, another size or format, no free slot).
    [[nodiscard]] virtual bool addTarget(E_ATTACHMENT_TYPE type,
                                         const boost::intrusive_ptr<IRenderBuffer>& buffer) = 0;
    /// Appends a face and mipmap level of texture (not 3D) as an attachment; false as above.
    [[nodiscard]] virtual bool addTarget(E_ATTACHMENT_TYPE type,
                                         const boost::intrusive_ptr<ITexture>& texture,
                                         E_TEXTURE_CUBE_MAP_FACE face, core::u32 level) = 0;
    /// Replaces the attachment of type at index (colour) or the only one (others).
    [[nodiscard]] virtual bool setTarget(E_ATTACHMENT_TYPE type,
                                         const boost::intrusive_ptr<IRenderBuffer>& buffer,
                                         core::u32 index) = 0;
    [[nodiscard]] virtual bool setTarget(E_ATTACHMENT_TYPE type,
                                         const boost::intrusive_ptr<ITexture>& texture,
                                         E_TEXTURE_CUBE_MAP_FACE face, core::u32 level,
                                         core::u32 index) = 0;
    /// Number of attachments of type (colour: 0 to the maximum; others 0 or 1).
    virtual core::u32 getTargetCount(E_ATTACHMENT_TYPE type) const = 0;
    /// Detaches the attachment of type at index; false only for a depth-stencil removal whose
    /// depth and stencil objects differ.
    [[nodiscard]] virtual bool removeTarget(E_ATTACHMENT_TYPE type, core::u32 index) = 0;
};

}  // namespace ferrix::video
