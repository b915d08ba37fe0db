#pragma once

#include "ferrix/collada/CModularSkinnedMesh.h"
#include "ferrix/collada/CSkinnedMeshSceneNode.h"

namespace ferrix::collada
{

/// Draws a modular skinned mesh and offers its selection: one enumeration attribute per
/// category, named after it, whose literals are the category's module names and "not used
/// (-1)". One reference held by the creator.
class CModularSkinnedMeshSceneNode : public CSkinnedMeshSceneNode
{
public:
    explicit CModularSkinnedMeshSceneNode(const boost::intrusive_ptr<CModularSkinnedMesh>& mesh);

    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_MODULAR_SKINNED_MESH; }

    /// Selects module (-1: none) of category and gathers the buffers again; false (logged)
    /// when either is out of range.
    [[nodiscard]] bool setCategoryModule(core::u32 category, core::s32 module)
    {
        return getModularMesh()->setCategoryModule(category, module, true);
    }
    core::u32 getCategoryCount() const { return getModularMesh()->getCategoryCount(); }
    core::u32 getCategoryModuleCount(core::u32 category) const
    {
        return getModularMesh()->getCategoryModuleCount(category);
    }
    const char* getModuleName(core::u32 category, core::u32 module) const
    {
        return getModularMesh()->getModuleName(category, module);
    }
    core::s32 getModuleId(const char* name) const { return getModularMesh()->getModuleId(name); }
    core::s32 getCategoryId(const char* name) const
    {
        return getModularMesh()->getCategoryId(name);
    }
    CModularSkinnedMesh* getModularMesh() const
    {
        return static_cast<CModularSkinnedMesh*>(getSkinnedMesh());
    }

    /// The base attributes, then each category's selection.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// The base attributes, then each category present selects the module its text names
    /// ("not used (-1)" or an unknown name: none).
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
};

}  // namespace ferrix::collada
