#include "collada/checkSceneFile.h"

#include "ferrix/collada/SSkin.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <algorithm>
#include <vector>

// Counts come from the file: each list, at every depth (effects down to their binds, materials'
// parameters, instances' vertex bindings), is checked against the bytes it claims before any loop
// or allocation uses its count, so a hostile count is refused at once instead of driving a
// loop of billions of rejected reads. The node walk is iterative and bounded, so a cycle, a
// shared subtree repeated exponentially or a very deep chain cannot exhaust the stack.

namespace ferrix::collada
{

namespace
{

template <class T>
bool fits(const res::File& file, const vector<T>& list, const char* what)
{
    if (file.fits(list))
    {
        return true;
    }
    os::Printer::logf(ELL_ERROR, "scene file refused: %s count %u runs past the file: %s", what,
                      list.Count, file.getName().c_str());
    return false;
}

bool refuseTree(const res::File& file, const char* defect, const SNode& node)
{
    const char* id = file.getString(node.Id);
    os::Printer::logf(ELL_ERROR, "scene file refused: node %s %s: %s", id != nullptr ? id : "?",
                      defect, file.getName().c_str());
    return false;
}

bool modularSkinFits(const res::File& file, const SInstanceModularSkin& skin)
{
    if (!fits(file, skin.Categories, "modular skin category"))
    {
        return false;
    }
    const SModularSkinCategory* categories = file.array(skin.Categories);
    for (core::u32 c = 0; c < skin.Categories.Count; ++c)
    {
        if (!fits(file, categories[c].Modules, "modular skin module"))
        {
            return false;
        }
    }
    if (skin.AdditionalSlotCount > MAX_ADDITIONAL_SLOTS)
    {
        os::Printer::logf(ELL_ERROR,
                          "scene file refused: modular skin additional slot count %u over %u: %s",
                          skin.AdditionalSlotCount, MAX_ADDITIONAL_SLOTS, file.getName().c_str());
        return false;
    }
    return true;
}

/// The techniques of one effect profile, their passes (records of type Pass) and the passes'
/// binds, and the profile's parameters.
template <class Pass, class Profile>
bool profileFits(const res::File& file, const Profile& profile)
{
    if (!fits(file, profile.Techniques, "effect technique") ||
        !fits(file, profile.NewParams, "effect parameter"))
    {
        return false;
    }
    const STechnique* techniques = file.array(profile.Techniques);
    for (core::u32 t = 0; t < profile.Techniques.Count; ++t)
    {
        const vector<Pass> passes{techniques[t].Passes.Count,
                                  pointer<Pass>{techniques[t].Passes.Data.Word}};
        if (!fits(file, passes, "technique pass"))
        {
            return false;
        }
        const Pass* records = file.array(passes);
        for (core::u32 p = 0; p < passes.Count; ++p)
        {
            if (!fits(file, records[p].Binds, "pass bind"))
            {
                return false;
            }
        }
    }
    return true;
}

/// Every nested list of the effects: the profiles' techniques, passes, binds and parameters.
bool effectsFit(const res::File& file, const vector<SEffect>& effects)
{
    const SEffect* records = file.array(effects);
    for (core::u32 e = 0; e < effects.Count; ++e)
    {
        if (!profileFits<SPassGLES>(file, records[e].Gles1) ||
            !profileFits<SPassGLES2>(file, records[e].Gles2))
        {
            return false;
        }
    }
    return true;
}

bool materialsFit(const res::File& file, const vector<SMaterial>& materials)
{
    const SMaterial* records = file.array(materials);
    for (core::u32 m = 0; m < materials.Count; ++m)
    {
        if (!fits(file, records[m].SetParams, "material parameter"))
        {
            return false;
        }
    }
    return true;
}

/// The vertex bindings of an instance's materials: techniques, passes and attribute pairs.
bool instanceMaterialsFit(const res::File& file, const vector<SInstanceMaterial>& materials)
{
    if (!fits(file, materials, "instance material"))
    {
        return false;
    }
    const SInstanceMaterial* records = file.array(materials);
    for (core::u32 m = 0; m < materials.Count; ++m)
    {
        for (const vector<STechniqueVertexBinding>& techniques : records[m].VertexBindings)
        {
            if (!fits(file, techniques, "vertex binding technique"))
            {
                return false;
            }
            const STechniqueVertexBinding* bound = file.array(techniques);
            for (core::u32 t = 0; t < techniques.Count; ++t)
            {
                if (!fits(file, bound[t].Passes, "vertex binding pass"))
                {
                    return false;
                }
                const SPassVertexBinding* passes = file.array(bound[t].Passes);
                for (core::u32 p = 0; p < bound[t].Passes.Count; ++p)
                {
                    if (!fits(file, passes[p].Pairs, "vertex binding pair"))
                    {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

bool instancesFit(const res::File& file, const SNode& node)
{
    if (!fits(file, node.Instances, "node instance"))
    {
        return false;
    }
    const SInstance* instances = file.array(node.Instances);
    for (core::u32 i = 0; i < node.Instances.Count; ++i)
    {
        const core::u32 kind = instances[i].Kind;
        const auto* record = kind == EIK_GEOMETRY || kind == EIK_CONTROLLER
                                 ? file.get(pointer<SInstanceRecord>{instances[i].Record.Word})
                                 : nullptr;
        if (record != nullptr && !instanceMaterialsFit(file, record->Materials))
        {
            return false;
        }
        const auto* modular =
            kind == EIK_MODULAR_SKIN
                ? file.get(pointer<SInstanceModularSkin>{instances[i].Record.Word})
                : nullptr;
        if (modular != nullptr && !modularSkinFits(file, *modular))
        {
            return false;
        }
        const auto* emitter = kind == EIK_EMITTER || kind == EIK_FNPS_EMITTER
                                  ? file.get(pointer<SInstanceEmitter>{instances[i].Record.Word})
                                  : nullptr;
        if (emitter != nullptr && (!instanceMaterialsFit(file, emitter->Prefix.Materials) ||
                                   !fits(file, emitter->Forces, "emitter force")))
        {
            return false;
        }
    }
    return true;
}

}  // namespace

bool checkLibraries(const res::File& file, const SCollada& root)
{
    const vector<SAnimationSegment>* segments = file.get(root.AnimationSegments);
    return (segments == nullptr || fits(file, *segments, "animation segment")) &&
           fits(file, root.Animations, "animation") &&
           fits(file, root.AnimationClips, "animation clip") &&
           fits(file, root.Cameras, "camera") && fits(file, root.Lights, "light") &&
           fits(file, root.Images, "image") && fits(file, root.Effects, "effect") &&
           fits(file, root.Materials, "material") && fits(file, root.Geometries, "geometry") &&
           fits(file, root.Controllers, "controller") && fits(file, root.Emitters, "emitter") &&
           fits(file, root.FNPSEmitters, "emitter") && fits(file, root.Forces, "force") &&
           fits(file, root.Coronas, "coronas") && fits(file, root.VisualScenes, "visual scene") &&
           fits(file, root.Scene, "scene entry") && effectsFit(file, root.Effects) &&
           materialsFit(file, root.Materials);
}

bool checkNodeTree(const res::File& file, const vector<SNode>& nodes)
{
    if (!fits(file, nodes, "node"))
    {
        return false;
    }
    struct SPending
    {
        const SNode* Node;
        core::u32 Depth;
    };
    std::vector<SPending> pending;
    for (core::u32 i = nodes.Count; i-- > 0;)
    {
        pending.push_back({file.array(nodes) + i, 0});
    }
    // The walk's current path: ancestors of the node being looked at, outermost first.
    std::vector<const SNode*> path;
    // Each node record is built once per tree, so a walk never queues more nodes than the
    // file has room for; a shared subtree repeated beyond that is refused.
    const core::u64 room = file.getImageSize() / sizeof(SNode) + 1;
    core::u64 queued = nodes.Count;
    while (!pending.empty())
    {
        const SPending current = pending.back();
        pending.pop_back();
        const SNode& node = *current.Node;
        path.resize(current.Depth);
        if (std::find(path.begin(), path.end(), &node) != path.end())
        {
            return refuseTree(file, "is its own ancestor", node);
        }
        if (current.Depth >= MAX_NODE_DEPTH)
        {
            return refuseTree(file, "lies deeper than the deepest hierarchy built", node);
        }
        if (!fits(file, node.Children, "child node") || !instancesFit(file, node))
        {
            return false;
        }
        queued += node.Children.Count;
        if (queued > room)
        {
            return refuseTree(file, "is reached more often than the file has nodes", node);
        }
        path.push_back(&node);
        const SNode* children = file.array(node.Children);
        for (core::u32 i = node.Children.Count; i-- > 0;)
        {
            pending.push_back({children + i, current.Depth + 1});
        }
    }
    return true;
}

}  // namespace ferrix::collada
