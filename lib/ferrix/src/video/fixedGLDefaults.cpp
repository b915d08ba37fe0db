#include "video/fixedGLDefaults.h"

#include "ferrix/video/CMaterialRenderer.h"

namespace ferrix::video
{

void setFixedFunctionDefaults(CMaterialRenderer& renderer)
{
    renderer.initParametersToIdentity();
    for (core::u16 id = 0; id < renderer.getParameterCount(); ++id)
    {
        switch (renderer.getParameterDef(id).Type)
        {
            case ESPT_AMBIENT_COLOR:
                (void)renderer.setParameterCvt(id, 0, SColor(255, 51, 51, 51));
                break;
            case ESPT_SPECULAR_COLOR:
            case ESPT_EMISSION_COLOR:
                (void)renderer.setParameterCvt(id, 0, SColor(255, 0, 0, 0));
                break;
            case ESPT_TEXTURE_ENV_COLOR:
            case ESPT_FOG_COLOR:
                (void)renderer.setParameterCvt(id, 0, SColor(0, 0, 0, 0));
                break;
            default:
                break;
        }
    }
}

}  // namespace ferrix::video
