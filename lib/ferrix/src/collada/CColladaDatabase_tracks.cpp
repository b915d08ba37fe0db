#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <cstring>

namespace ferrix::collada
{

using namespace animation_track;

namespace
{

constexpr core::u32 VALUE_KIND_COLOR = 1;
constexpr core::u32 VALUE_KIND_FLOAT = 6;
constexpr core::u32 MASK_ALL = 15;

/// The component a one-bit mask selects, or -1 for any other mask.
core::s32 maskComponent(core::u32 mask)
{
    switch (mask)
    {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return -1;
    }
}

/// No track for a channel of one value per key whose target names several components: a track
/// for the whole value would read several values from each key.
const ITrack* refuseSeveralComponents(const res::File& file, const SAnimation& animation)
{
    const char* id = file.getString(animation.Id);
    os::Printer::logf(ELL_WARNING,
                      "Animation \"%s\" of %s not played: one value per key for several "
                      "material components",
                      id != nullptr ? id : "", file.getName().c_str());
    return nullptr;
}

const ITrack* materialTrack(const res::File& file, const SAnimation& animation)
{
    const SAnimationSampler* sampler = file.at(animation.Samplers, 0);
    if (sampler == nullptr)
    {
        return nullptr;
    }
    const core::u32 keys = sampler->ValuesPerKey;
    const SAnimationTarget* target = file.get(animation.Target);
    const core::u32 mask = target != nullptr ? target->ComponentMask : 0;
    const core::u32 count = target != nullptr ? target->ComponentCount : 0;
    const core::s32 component = maskComponent(mask);
    if (sampler->OutputType == VALUE_KIND_COLOR)
    {
        if (keys == 3 || keys == 4)
        {
            return getMaterialTrack(ETK_MATERIAL_COLOR, keys, -1);
        }
        if (keys != 1 || count < 2 || (component < 0 && mask != MASK_ALL))
        {
            return nullptr;
        }
        return component < 0 ? refuseSeveralComponents(file, animation)
                             : getMaterialTrack(ETK_MATERIAL_COLOR, 4, component);
    }
    if (sampler->OutputType != VALUE_KIND_FLOAT)
    {
        return nullptr;
    }
    if (keys >= 2 && keys <= 4)
    {
        return getMaterialTrack(ETK_MATERIAL_FLOAT, keys, -1);
    }
    if (keys != 1 || count == 0 || count > 4)
    {
        return nullptr;
    }
    // One float per key: a single-component parameter takes it whole, whatever its mask.
    if (count == 1)
    {
        return component > 0 ? nullptr : getMaterialTrack(ETK_MATERIAL_FLOAT, 1, -1);
    }
    return component < 0 ? refuseSeveralComponents(file, animation)
                         : getMaterialTrack(ETK_MATERIAL_FLOAT, count, component);
}

E_TRACK_KIND fixedKind(SChannel::Type type, bool& found)
{
    found = true;
    switch (type)
    {
        case 14:
            return ETK_WEIGHT;
        case 16:
            return ETK_LIGHT_COLOR;
        case 20:
            return ETK_VISIBILITY;
        case 33:
        case 39:
        case 57:
        case 58:
        case 67:
            return ETK_VECTOR3D;
        default:
            break;
    }
    if (type >= 28 && type <= 70)
    {
        return ETK_FLOAT;
    }
    if (type >= 87 && type <= 91)
    {
        return ETK_TEXTURE_TRANSFORM;
    }
    found = false;
    return ETK_COUNT;
}

E_TRACK_KIND nodeKind(SChannel::Type type, bool& found)
{
    static constexpr E_TRACK_KIND KINDS[] = {ETK_POSITION,         ETK_POSITION_X,
                                             ETK_POSITION_Y,       ETK_POSITION_Z,
                                             ETK_QUATERNION,       ETK_QUATERNION_ANGLE,
                                             ETK_QUATERNION_ANGLE, ETK_QUATERNION_ANGLE,
                                             ETK_QUATERNION_ANGLE, ETK_SCALE,
                                             ETK_SCALE_X,          ETK_SCALE_Y,
                                             ETK_SCALE_Z};
    found = type >= 1 && type <= 13;
    return found ? KINDS[type - 1] : ETK_COUNT;
}

}  // namespace

const ITrack* CColladaDatabase::getAnimationTrackEx(const res::File& file,
                                                    const SAnimation* animation)
{
    const SChannel* channel = animation != nullptr ? file.at(animation->Channels, 0) : nullptr;
    if (channel == nullptr)
    {
        return nullptr;
    }
    const SChannel::Type type = channel->ChannelType;
    bool found = false;
    const E_TRACK_KIND node = nodeKind(type, found);
    if (found)
    {
        const SAnimationQuantization* quantization = file.get(animation->Quantization);
        const core::u32 storage =
            quantization != nullptr ? quantization->Storage : static_cast<core::u32>(EKS_FLOAT);
        return storage <= EKS_FLOAT ? getNodeTrack(node, static_cast<E_KEY_STORAGE>(storage))
                                    : nullptr;
    }
    const E_TRACK_KIND fixed = fixedKind(type, found);
    if (found)
    {
        return getFixedTrack(fixed);
    }
    return type == 86 ? materialTrack(file, *animation) : nullptr;
}

// ---- Default values ----

bool CColladaDatabase::getDefaultValue(const char* target, SChannel::Type type, const void** out,
                                       core::u32 subType) const
{
    const void* value = nullptr;
    const SCollada* root = getRoot();
    if (root != nullptr && target != nullptr)
    {
        const res::File& file = *getFile();
        if (type >= 1 && type <= 13)
        {
            const SNode* node = getNode(target);
            value = node == nullptr ? nullptr
                    : type <= 4     ? static_cast<const void*>(node->Position)
                    : type <= 9     ? static_cast<const void*>(node->Rotation)
                                    : static_cast<const void*>(node->Scale);
        }
        else if (type == 20)
        {
            const SNode* node = getNode(target);
            value = node != nullptr ? &node->Visible : nullptr;
        }
        else if (type == 14)
        {
            unsigned int mask = EFM_CONTROLLERS;
            const auto* controller = static_cast<const SController*>(find(target, mask));
            const SMorph* morph = controller != nullptr && controller->Kind == 1
                                      ? file.get(pointer<SMorph>{controller->Data.Word})
                                      : nullptr;
            value = morph != nullptr
                        ? file.at(vector<core::f32>{morph->Targets.Count, morph->DefaultWeights},
                                  subType & 0xff)
                        : nullptr;
        }
        else if (type == 16)
        {
            const SLight* light = nullptr;
            const SLight* lights = file.array(root->Lights);
            for (core::u32 i = 0; lights != nullptr && i < root->Lights.Count && !light; ++i)
            {
                const char* id = file.getString(lights[i].Id);
                light = id != nullptr && std::strcmp(id, target) == 0 ? &lights[i] : nullptr;
            }
            value = light != nullptr ? light->Color : nullptr;
        }
        else if (type == 86)
        {
            unsigned int mask = EFM_MATERIALS;
            const auto* material = static_cast<const SMaterial*>(find(target, mask));
            const SSetParam* params =
                material != nullptr ? file.array(material->SetParams) : nullptr;
            for (core::u32 i = 0; params != nullptr && i < material->SetParams.Count; ++i)
            {
                if (params[i].Reference.Word == subType)
                {
                    os::Printer::log("TODO - SetParam Default Values", ELL_INFORMATION);
                }
            }
            if (material == nullptr)
            {
                os::Printer::logf(ELL_WARNING, "Material \"%s\" not found.", target);
            }
        }
    }
    if (out != nullptr)
    {
        *out = value;
    }
    return value != nullptr;
}

bool CColladaDatabase::getDefaultValue(const SChannel* channel, const void** out) const
{
    const char* target = channel != nullptr ? getString(channel->Target) : nullptr;
    return getDefaultValue(target, channel != nullptr ? channel->ChannelType : 0, out,
                           channel != nullptr ? channel->SubType : 0);
}

}  // namespace ferrix::collada
