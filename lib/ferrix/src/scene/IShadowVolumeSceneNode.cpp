#include "ferrix/scene/IShadowVolumeSceneNode.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::scene
{

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;
core::s32 IShadowVolumeSceneNode::MaterialCount = 0;
core::u8 IShadowVolumeSceneNode::TechniqueZPass[2] = {255, 255};
core::u8 IShadowVolumeSceneNode::TechniqueZFail[2] = {255, 255};
core::u8 IShadowVolumeSceneNode::TechniqueDraw = 255;

namespace
{

/// The effect's stencil reference values are written for an 8-bit stencil buffer; a deeper or
/// shallower one counts volumes from the middle of its own range so that both directions fit.
void fitStencilReference(video::CMaterialRenderer& renderer, core::u8 stencilBits)
{
    if (stencilBits == 0 || stencilBits == 8)
    {
        return;
    }
    const core::u8 reference =
        static_cast<core::u8>(((1u << (stencilBits > 31 ? 31 : stencilBits - 1)) - 1u) & 0xFFu);
    for (core::u8 technique = 0; technique < renderer.getTechniqueCount(); ++technique)
    {
        video::SRenderPass* pass = renderer.getRenderPass(technique, 0);
        if (pass == nullptr || pass->RenderState.getStencilRef() == reference)
        {
            continue;
        }
        pass->RenderState.setStencilRefAndMask(reference, pass->RenderState.getStencilFuncMask());
        pass->Changed = 1;
    }
}

}  // namespace

void IShadowVolumeSceneNode::setupMaterials(video::IVideoDriver* driver)
{
    if (Material)
    {
        ++MaterialCount;
        return;
    }
    if (driver != nullptr)
    {
        // A driver made without a device has no scene file manager: one serves this load.
        boost::intrusive_ptr<collada::CResFileManager> ownManager;
        if (collada::CResFileManager::Inst == nullptr)
        {
            ownManager = adopt(new (memory::EMH_DEFAULT) collada::CResFileManager(nullptr));
        }
        const collada::CColladaDatabase database(MATERIAL_FILE,
                                                 &collada::CColladaDatabase::DefaultFactory);
        if (database.getRoot() == nullptr)
        {
            os::Printer::log(MATERIAL_FILE, "cannot be loaded: shadow volumes are not darkened",
                             ELL_ERROR);
        }
        else if (const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
                     collada::CColladaDatabase::DefaultFactory.createMaterialRenderer(
                         database, driver, database.getEffect(MATERIAL_EFFECT), MATERIAL_EFFECT,
                         MATERIAL_FILE, nullptr))
        {
            Material = video::CMaterial::allocate(renderer, MATERIAL_EFFECT, 0);
            fitStencilReference(*renderer, driver->getStencilBits());
            TechniqueZPass[0] = renderer->getTechniqueID("DepthPassFirstPass");
            TechniqueZPass[1] = renderer->getTechniqueID("DepthPassSecondPass");
            TechniqueZFail[0] = renderer->getTechniqueID("DepthFailFirstPass");
            TechniqueZFail[1] = renderer->getTechniqueID("DepthFailSecondPass");
            TechniqueDraw = renderer->getTechniqueID("DrawShadowZone");
        }
    }
    ++MaterialCount;
}

void IShadowVolumeSceneNode::unSetupMaterials()
{
    if (--MaterialCount <= 0)
    {
        MaterialCount = 0;
        Material = nullptr;
    }
}

}  // namespace ferrix::scene
