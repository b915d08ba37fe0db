// Attachments of the render targets: which slot an object goes to, which combinations of
// formats and sizes are refused, and how a packed depth-stencil object fills both slots.
#include "ferrix/os/Printer.h"
#include "ferrix/video/IRenderBuffer.h"
#include "ferrix/video/ITexture.h"
#include "video/CCommonGLDriverBase.h"

namespace ferrix::video
{

using CRenderTargetBase = CCommonGLDriverBase::CRenderTargetBase;

CRenderTargetBase::CRenderTargetBase(CCommonGLDriverBase* driver)
    : IMultipleRenderTarget(driver, core::dimension2d<core::s32>(-1, -1)), m_driver(driver)
{
}

CRenderTargetBase::~CRenderTargetBase()
{
    empty(m_stencil);
    empty(m_depth);
    for (core::u32 i = 4; i-- > 0;)
    {
        empty(m_color[i]);
    }
}

void CRenderTargetBase::empty(SAttachment& slot)
{
    if (slot.Object != nullptr)
    {
        slot.Object->drop();
    }
    slot = SAttachment();
}

E_PIXEL_FORMAT CRenderTargetBase::formatOf(const SAttachment& slot)
{
    if (slot.Object == nullptr)
    {
        return EPF_UNKNOWN;
    }
    if (slot.Kind == SAttachment::EK_RENDER_BUFFER)
    {
        return static_cast<const IRenderBuffer*>(slot.Object)->getPixelFormat();
    }
    return static_cast<E_PIXEL_FORMAT>(
        static_cast<const ITexture*>(slot.Object)->getDescription().PixelFormat);
}

CRenderTargetBase::SAttachment* CRenderTargetBase::chooseSlot(
    E_ATTACHMENT_TYPE type, E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size,
    const IReferenceCounted* object, core::u32 index)
{
    if (getSize().width == -1)
    {
        setSize(size);
        setViewport(core::rect<core::s32>(0, 0, size.width, size.height));
    }
    else if (getSize() != size)
    {
        return nullptr;
    }
    const bool adding = index == ADD;
    SAttachment* slot = nullptr;
    switch (type)
    {
        case EAT_COLOR:
            if (adding)
            {
                if (m_colorCount >= m_driver->getMaxColorAttachments() || m_colorCount >= 4)
                {
                    os::Printer::log("Color attachment overflow!", ELL_WARNING);
                    return nullptr;
                }
                if (m_colorCount == 0)
                {
                    m_colorFormat = static_cast<core::u8>(format);
                }
                else if (format != m_colorFormat)
                {
                    return nullptr;
                }
                slot = &m_color[m_colorCount++];
            }
            else
            {
                if (index >= m_colorCount)
                {
                    os::Printer::log("color attachment index out of bounds", ELL_INFORMATION);
                    return nullptr;
                }
                if (m_colorCount == 1)
                {
                    m_colorFormat = static_cast<core::u8>(format);
                }
                else if (format != m_colorFormat)
                {
                    return nullptr;
                }
                slot = &m_color[index];
            }
            break;
        case EAT_DEPTH:
            if (adding && m_depth.Object != nullptr)
            {
                os::Printer::log("depth attachement already added", ELL_ERROR);
                return nullptr;
            }
            if (format == EPF_DEPTH24_STENCIL8)
            {
                if (m_stencil.Object != nullptr && m_stencil.Object != object)
                {
                    os::Printer::log(
                        "invalid packed depth stencil attachment (does not match "
                        "added stencil attachment)",
                        ELL_ERROR);
                    return nullptr;
                }
            }
            else if (formatOf(m_stencil) == EPF_DEPTH24_STENCIL8)
            {
                os::Printer::log(
                    "invalid depth attachment (does not match added packed depth stencil "
                    "attachment)",
                    ELL_ERROR);
                return nullptr;
            }
            slot = &m_depth;
            break;
        case EAT_STENCIL:
            if (adding && m_stencil.Object != nullptr)
            {
                return nullptr;
            }
            if (format == EPF_DEPTH24_STENCIL8)
            {
                if (m_depth.Object != nullptr && m_depth.Object != object)
                {
                    os::Printer::log(
                        "invalid packed depth stencil attachment (does not match "
                        "added depth attachment)",
                        ELL_ERROR);
                    return nullptr;
                }
            }
            else if (formatOf(m_depth) == EPF_DEPTH24_STENCIL8)
            {
                os::Printer::log(
                    "invalid stencil attachment (does not match added packed depth stencil "
                    "attachment)",
                    ELL_ERROR);
                return nullptr;
            }
            slot = &m_stencil;
            break;
        case EAT_DEPTH_STENCIL:
            if (format != EPF_DEPTH24_STENCIL8)
            {
                os::Printer::log("invalid depth stencil pixel format", ELL_ERROR);
                return nullptr;
            }
            if (m_depth.Object != nullptr || m_stencil.Object != nullptr)
            {
                if (adding)
                {
                    os::Printer::log("depth or stencil attachment already added", ELL_ERROR);
                    return nullptr;
                }
                empty(m_stencil);
            }
            slot = &m_depth;
            break;
        default:
            return nullptr;
    }
    empty(*slot);
    m_dirty = true;
    return slot;
}

bool CRenderTargetBase::attach(E_ATTACHMENT_TYPE type, SAttachment::E_KIND kind,
                               IReferenceCounted* object, E_PIXEL_FORMAT format,
                               const core::dimension2d<core::s32>& size,
                               E_TEXTURE_CUBE_MAP_FACE face, core::u32 level, core::u32 index)
{
    SAttachment* slot = chooseSlot(type, format, size, object, index);
    if (slot == nullptr)
    {
        return false;
    }
    object->grab();
    slot->Kind = kind;
    slot->Face = static_cast<core::u8>(face);
    slot->Level = static_cast<core::u8>(level);
    slot->Object = object;
    if (type == EAT_DEPTH_STENCIL)
    {
        // One packed object serves both slots.
        empty(m_stencil);
        if (m_depth.Object != nullptr)
        {
            m_depth.Object->grab();
            m_stencil = m_depth;
        }
    }
    return true;
}

bool CRenderTargetBase::setTarget(E_ATTACHMENT_TYPE type,
                                  const boost::intrusive_ptr<IRenderBuffer>& buffer,
                                  core::u32 index)
{
    if (!buffer || (m_driver->getFeatures() & EGDF_FRAMEBUFFER_OBJECT) == 0)
    {
        return false;
    }
    return attach(type, SAttachment::EK_RENDER_BUFFER, buffer.get(), buffer->getPixelFormat(),
                  buffer->getSize(), ETCMF_POSITIVE_X, 0, index);
}

bool CRenderTargetBase::setTarget(E_ATTACHMENT_TYPE type,
                                  const boost::intrusive_ptr<ITexture>& texture,
                                  E_TEXTURE_CUBE_MAP_FACE face, core::u32 level, core::u32 index)
{
    if (!texture || texture->getType() == ETT_3D)
    {
        return false;
    }
    // Without framebuffer objects a colour texture is filled by copying the frame into it.
    if (type != EAT_COLOR && (m_driver->getFeatures() & EGDF_FRAMEBUFFER_OBJECT) == 0)
    {
        return false;
    }
    const STextureDesc& desc = texture->getDescription();
    return attach(type, SAttachment::EK_TEXTURE, texture.get(),
                  static_cast<E_PIXEL_FORMAT>(desc.PixelFormat),
                  core::dimension2d<core::s32>(desc.Width, desc.Height), face, level, index);
}

bool CRenderTargetBase::addTarget(E_ATTACHMENT_TYPE type,
                                  const boost::intrusive_ptr<IRenderBuffer>& buffer)
{
    return setTarget(type, buffer, ADD);
}

bool CRenderTargetBase::addTarget(E_ATTACHMENT_TYPE type,
                                  const boost::intrusive_ptr<ITexture>& texture,
                                  E_TEXTURE_CUBE_MAP_FACE face, core::u32 level)
{
    return setTarget(type, texture, face, level, ADD);
}

core::u32 CRenderTargetBase::getTargetCount(E_ATTACHMENT_TYPE type) const
{
    switch (type)
    {
        case EAT_COLOR:
            return m_colorCount;
        case EAT_DEPTH:
            return m_depth.Object != nullptr ? 1u : 0u;
        case EAT_STENCIL:
            return m_stencil.Object != nullptr ? 1u : 0u;
        case EAT_DEPTH_STENCIL:
            return m_depth.Object != nullptr && m_depth.Object == m_stencil.Object ? 1u : 0u;
        default:
            return 0;
    }
}

bool CRenderTargetBase::removeTarget(E_ATTACHMENT_TYPE type, core::u32 index)
{
    switch (type)
    {
        case EAT_COLOR:
            if (index >= m_colorCount)
            {
                break;
            }
            empty(m_color[index]);
            for (core::u32 i = index; i + 1 < m_colorCount; ++i)
            {
                m_color[i] = m_color[i + 1];
            }
            m_color[m_colorCount - 1] = SAttachment();
            --m_colorCount;
            if (m_colorCount == 0)
            {
                m_colorFormat = EPF_UNKNOWN;
            }
            break;
        case EAT_DEPTH:
            empty(m_depth);
            break;
        case EAT_STENCIL:
            empty(m_stencil);
            break;
        case EAT_DEPTH_STENCIL:
            if (m_depth.Object != m_stencil.Object)
            {
                return false;
            }
            empty(m_depth);
            empty(m_stencil);
            break;
        default:
            break;
    }
    m_dirty = true;
    return true;
}

}  // namespace ferrix::video
