#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IMaterialParameters.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

namespace ferrix::video::detail::materialrenderermanager
{

/// A material parameter being declared, with what the builder tracks about it.
struct SParameterBuild
{
    SShaderParameterDef Def;
    /// Index in the finished renderer; 0xFFFF until numbered.
    core::u16 FinalIndex = 0xFFFF;
    /// Local binding slots that point at this parameter.
    core::u16 BindCount = 0;
    bool DeduceType = false;
    bool DeduceValueType = false;
    bool DeduceArraySize = false;
};

/// What one bindable shader parameter of a pass is fed from while the renderer is built.
struct SSlot
{
    SParameterBuild* Local = nullptr;
    core::u16 GlobalId = 0xFFFF;
    bool isBound() const { return Local != nullptr || GlobalId != 0xFFFF; }
};

/// A pass with one slot per bindable shader parameter: the vertex stage's non-automatic
/// parameters, then the fragment stage's.
struct SPassBuild
{
    SRenderPass Pass;
    std::vector<SSlot, core::SAllocator<SSlot>> Slots;
};

/// An ended technique. Its address is the technique's temporary handle.
struct STechniqueBuild
{
    core::stringc Name;
    std::vector<SPassBuild, core::SAllocator<SPassBuild>> Passes;
};

/// A pink pass whose shader takes the pink colour from a material parameter.
struct SPinkBind
{
    SParameterBuild* Parameter = nullptr;
    core::u8 Pass = 0;
    core::u16 ShaderParameter = 0xFFFF;
};

/// Everything about the one renderer under construction.
struct SCreationState
{
    core::stringc Name;
    /// The technique begun; meaningful while InTechnique.
    core::stringc CurrentTechnique;
    bool InTechnique = false;
    /// Ended techniques; a list so that handles (addresses) stay put.
    std::list<STechniqueBuild, core::SAllocator<STechniqueBuild>> Techniques;
    std::vector<SPassBuild, core::SAllocator<SPassBuild>> CurrentPasses;
    std::vector<SPinkBind, core::SAllocator<SPinkBind>> PinkBinds;
    /// Parameters by name; the nodes own them and never move.
    std::map<core::stringc, SParameterBuild, std::less<>,
             core::SAllocator<std::pair<const core::stringc, SParameterBuild>>>
        Parameters;
    /// The same parameters in declaration order.
    std::vector<SParameterBuild*, core::SAllocator<SParameterBuild*>> Order;
};

}  // namespace ferrix::video::detail::materialrenderermanager
