// Which texture a sampler binding really draws: placeholders for missing and broken textures,
// the debugger's 1 × 1 textures while it measures texture fetches, and substitutes.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/CTextureManager.h"
#include "video/CCommonGLDriverBase.h"

namespace ferrix::video
{

boost::intrusive_ptr<ITexture> CCommonGLDriverBase::resolveTexture(
    boost::intrusive_ptr<ITexture> texture, E_TEXTURE_TYPE type)
{
    CTextureManager* manager = getTextureManager();
    if (manager == nullptr)
    {
        return texture;
    }
    if (!texture)
    {
        return manager->getPlaceHolder(CTextureManager::EPH_TEXTURE_NOT_FOUND, type);
    }
    if ((texture->getState() & ITexture::ESF_BIND_FAILED) != 0)
    {
        return manager->getPlaceHolder(CTextureManager::EPH_TEXTURE_BIND_FAILED, type);
    }
    return texture;
}

namespace
{

bool standInsAsked()
{
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    return options != nullptr && options->ReplaceTextures &&
           debugger::CDebugger::Instance != nullptr;
}

}  // namespace

boost::intrusive_ptr<ITexture> CCommonGLDriverBase::getStandInTexture(
    boost::intrusive_ptr<ITexture> texture)
{
    if (!texture)
    {
        return texture;
    }
    boost::intrusive_ptr<ITexture> standIn;
    if (standInsAsked())
    {
        standIn = debugger::CDebugger::Instance->getTexture1x1(texture->getType(), *this);
    }
    if (!standIn)
    {
        standIn = texture->getSubstitute();
    }
    if (!standIn || standIn == texture)
    {
        return texture;
    }
    standIn->copyParametersFrom(*texture);
    return standIn;
}

bool CCommonGLDriverBase::standInSwitchFlipped()
{
    const bool asked = standInsAsked();
    const bool flipped = asked != m_standInsOn;
    m_standInsOn = asked;
    return flipped;
}

}  // namespace ferrix::video
