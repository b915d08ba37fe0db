// Conditional breakpoints: a draw stops the frame when it samples a chosen texture or uses a
// chosen material renderer. The texture test follows what the driver binds, placeholders
// included, so a draw whose texture is missing stops on the missing-texture placeholder.
#include "PacketReader.h"
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::debugger
{
namespace
{

constexpr core::u32 MAX_ID = 0xFFFF;

/// The texture the driver binds for a sampler parameter holding texture.
video::ITexture* boundTexture(video::CTextureManager& manager, video::ITexture* texture,
                              core::u8 valueType)
{
    const core::u32 type =
        valueType >= video::ESPVT_SAMPLER2D && valueType <= video::ESPVT_SAMPLERRECT
            ? valueType - video::ESPVT_SAMPLER2D
            : 0;
    if (texture == nullptr)
    {
        return manager.getPlaceHolder(video::CTextureManager::EPH_TEXTURE_NOT_FOUND, type);
    }
    if ((texture->getState() & video::ITexture::ESF_BIND_FAILED) != 0)
    {
        return manager.getPlaceHolder(video::CTextureManager::EPH_TEXTURE_BIND_FAILED, type);
    }
    return texture;
}

/// One switch byte per event kind, as many as the message holds; the rest keep their state.
void readEventBreakpoints(PacketReader& reader, bool (&breakpoints)[EEK_COUNT])
{
    for (core::u32 kind = 0; kind < EEK_COUNT && reader.Cursor < reader.End; ++kind)
    {
        breakpoints[kind] = *reader.Cursor++ != 0;
    }
}

/// Whether the skip list's count and its 4-byte entries fit the message.
bool skipListFits(PacketReader& reader)
{
    core::u32 count = 0;
    return reader.read(count) && count <= reader.remaining() / 4;
}

}  // namespace

void CDebugger::handleBreakpointRequest(core::u32 type, PacketReader& reader)
{
    switch (type)
    {
        case EDMT_SET_EVENT_BREAKPOINTS:
            readEventBreakpoints(reader, m_eventBreakpoints);
            break;
        case EDMT_RESUME:
            m_resumeFlag = true;
            break;
        case EDMT_HOLD:
        case EDMT_HOLD_2:
            m_resumeFlag = false;
            break;
        case EDMT_SKIP_LIST:
            if (!skipListFits(reader))
            {
                refuseRequest(type, "the list does not fit the message");
            }
            break;
        case EDMT_SET_CONDITIONAL_BREAKPOINTS:
            setConditionalBreakpoints(reader);
            break;
        default:
            break;
    }
}

void CDebugger::setConditionalBreakpoints(PacketReader& reader)
{
    core::u32 count = 0;
    if (!reader.read(count) || count > reader.remaining() / 8)
    {
        refuseRequest(EDMT_SET_CONDITIONAL_BREAKPOINTS, "the list does not fit");
        return;
    }
    std::vector<SConditionalBreakpoint> conditions(count);
    for (SConditionalBreakpoint& condition : conditions)
    {
        (void)reader.read(condition.Condition);
        (void)reader.read(condition.Id);
    }
    ConditionalBreakpoints = std::move(conditions);
}

bool CDebugger::checkConditionalBreakpoints(core::u32 kind) const
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    if (kind != EEK_DRAW || driver == nullptr)
    {
        return false;
    }
    video::CMaterial* material = driver->getCurrentMaterial();
    video::CMaterialRenderer* renderer =
        material != nullptr ? material->getRenderer().get() : nullptr;
    if (renderer == nullptr)
    {
        return false;
    }
    for (const SConditionalBreakpoint& condition : ConditionalBreakpoints)
    {
        if (condition.Id > MAX_ID)
        {
            continue;
        }
        const auto id = static_cast<core::u16>(condition.Id);
        if (condition.Condition == ECB_TEXTURE)
        {
            video::CTextureManager* manager = driver->getTextureManager();
            video::ITexture* wanted = manager != nullptr ? manager->get(id).get() : nullptr;
            if (wanted == nullptr)
            {
                return false;
            }
            for (core::u16 parameter = 0; parameter < renderer->getParameterCount(); ++parameter)
            {
                const video::SShaderParameterDef& def = renderer->getParameterDef(parameter);
                boost::intrusive_ptr<video::ITexture> texture;
                if (def.Type == video::ESPT_TEXTURE &&
                    material->getParameter(parameter, 0, texture) &&
                    boundTexture(*manager, texture.get(), def.ValueType) == wanted)
                {
                    return true;
                }
            }
        }
        else if (condition.Condition == ECB_MATERIAL_RENDERER &&
                 driver->getMaterialRendererManager() != nullptr &&
                 driver->getMaterialRendererManager()->getRenderer(id) == renderer)
        {
            return true;
        }
    }
    return false;
}

}  // namespace ferrix::debugger
