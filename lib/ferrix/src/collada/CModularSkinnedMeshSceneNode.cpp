#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"

#include "ferrix/io/IAttributes.h"

#include <vector>

namespace ferrix::collada
{

namespace
{

constexpr const char* NOT_USED = "not used (-1)";

/// The category's module names, "not used (-1)" and the closing null.
std::vector<const char*> literalsOf(const CModularSkinnedMesh& mesh, core::u32 category)
{
    std::vector<const char*> literals;
    for (core::u32 m = 0; m < mesh.getCategoryModuleCount(category); ++m)
    {
        const char* name = mesh.getModuleName(category, m);
        literals.push_back(name != nullptr ? name : "");
    }
    literals.push_back(NOT_USED);
    literals.push_back(nullptr);
    return literals;
}

}  // namespace

CModularSkinnedMeshSceneNode::CModularSkinnedMeshSceneNode(
    const boost::intrusive_ptr<CModularSkinnedMesh>& mesh)
    : CSkinnedMeshSceneNode(mesh)
{
}

void CModularSkinnedMeshSceneNode::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CSkinnedMeshSceneNode::serializeAttributes(out, options);
    const CModularSkinnedMesh& mesh = *getModularMesh();
    for (core::u32 c = 0; out != nullptr && c < mesh.getCategoryCount(); ++c)
    {
        const char* name = mesh.getCategoryName(c);
        if (name == nullptr)
        {
            continue;
        }
        const std::vector<const char*> literals = literalsOf(mesh, c);
        const core::s32 current = mesh.getCurrentModuleId(c);
        // None selects the closing "not used (-1)".
        out->addEnum(name, current >= 0 ? current : static_cast<core::s32>(literals.size() - 2),
                     literals.data());
    }
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                                         io::SAttributeReadWriteOptions* options)
{
    CSkinnedMeshSceneNode::deserializeAttributes(in, options);
    CModularSkinnedMesh& mesh = *getModularMesh();
    for (core::u32 c = 0; in != nullptr && c < mesh.getCategoryCount(); ++c)
    {
        const char* name = mesh.getCategoryName(c);
        if (name == nullptr || !in->existsAttribute(name))
        {
            continue;
        }
        // The module is looked up in its own category, so a name shared by two categories
        // selects the right one.
        (void)mesh.setCategoryModule(c, mesh.findModule(c, in->getEnum(name)), true);
    }
}

}  // namespace ferrix::collada
