#include "firstPass.h"

#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"

namespace ferrix::collada
{

const video::IShader* getFirstPassShader(const video::CMaterial* material)
{
    if (material == nullptr || !material->getRenderer())
    {
        return nullptr;
    }
    const video::SRenderPass* pass =
        material->getRenderer()->getRenderPass(material->getTechnique(), 0);
    return pass != nullptr ? pass->Shader.get() : nullptr;
}

core::u32 getFirstPassAttributes(const video::CMaterial* material, core::u32 mask)
{
    const video::IShader* shader = getFirstPassShader(material);
    return shader != nullptr ? shader->getVertexAttributeMask() & mask : mask;
}

}  // namespace ferrix::collada
