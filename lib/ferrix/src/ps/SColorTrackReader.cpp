#include "ferrix/ps/SColorTrackReader.h"

#include "ferrix/collada/CAnimationSegmentData.h"
#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/SColorf.h"

#include <cstring>

// The track reference is a record inside the data's own file: its index in the file's
// animation library selects the resolved keys and the shared track, so a record of another
// file, or any other address, is refused rather than read.

namespace ferrix::ps
{

namespace
{

using collada::animation_track::ETK_LIGHT_COLOR;
using collada::animation_track::ETK_MATERIAL_COLOR;
using collada::animation_track::ETK_MATERIAL_FLOAT;

/// Largest value a colour track writes: four floats.
constexpr int MAX_VALUE_BYTES = 16;

bool refuse(const char* file, const char* why)
{
    os::Printer::logf(ELL_WARNING, "particle colour track of %s not read: %s",
                      file != nullptr ? file : "(no file)", why);
    return false;
}

}  // namespace

bool SColorTrackReader::bind(const collada::SAnimation* track, const void* data)
{
    m_track = nullptr;
    m_parts = nullptr;
    const auto* segment = static_cast<const collada::CAnimationSegmentData*>(data);
    const collada::CResFile* file = segment != nullptr ? segment->getFile() : nullptr;
    if (track == nullptr || file == nullptr || file->getRoot() == nullptr)
    {
        return refuse(file != nullptr ? file->getName() : nullptr, "no track or animation data");
    }
    const collada::vector<collada::SAnimation>& library = file->getRoot()->Animations;
    const collada::SAnimation* records = file->getFile().array(library);
    const bool inLibrary =
        records != nullptr && track >= records && track < records + library.Count;
    const auto index = inLibrary ? static_cast<core::u32>(track - records) : 0;
    const collada::SAnimationAccessor::SParts* parts =
        inLibrary ? segment->getParts(index) : nullptr;
    if (parts == nullptr)
    {
        return refuse(file->getName(), "not an animation of the file with keys");
    }
    const collada::animation_track::ITrack* kind = file->getAnimationTrack(index);
    const collada::CAnimationTrackEx* evaluator = collada::animation_track::getTrackEx(kind);
    const int size = evaluator != nullptr ? evaluator->getValueSize() : 0;
    const bool bytes =
        kind != nullptr &&
        (kind->getKind() == ETK_MATERIAL_COLOR || kind->getKind() == ETK_LIGHT_COLOR) &&
        (size == 3 || size == 4);
    const bool floats = kind != nullptr && kind->getKind() == ETK_MATERIAL_FLOAT &&
                        (size == 3 * 4 || size == 4 * 4);
    if (!bytes && !floats)
    {
        return refuse(file->getName(), "its values are not a colour");
    }
    m_track = evaluator;
    m_parts = parts;
    m_floats = floats;
    m_components = static_cast<core::u32>(floats ? size / 4 : size);
    return true;
}

void SColorTrackReader::getValue(core::s32 timeMs, video::SColor& color, core::s32& keyHint) const
{
    if (m_track == nullptr)
    {
        return;
    }
    alignas(core::f32) core::u8 value[MAX_VALUE_BYTES] = {};
    int hint = keyHint;
    m_track->getValue(collada::SAnimationAccessor(*m_parts), timeMs, value, hint, true);
    keyHint = hint;
    if (m_floats)
    {
        core::f32 c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(c, value, m_components * sizeof(core::f32));
        color = video::SColorf(c[0], c[1], c[2], c[3]).toSColor();
        return;
    }
    color = video::SColor(m_components == 4 ? value[3] : 255u, value[0], value[1], value[2]);
}

}  // namespace ferrix::ps
