#include "resolveParticleTrack.h"

#include "ferrix/collada/CAnimationSegmentData.h"
#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/os/Printer.h"

// The track reference is a record inside the data's own file: its index in the file's
// animation library selects the resolved keys and the shared track, so a record of another
// file, or any other address, is refused rather than read.

namespace ferrix::ps
{

bool refuseParticleTrack(const char* what, const char* file, const char* why)
{
    os::Printer::logf(ELL_WARNING, "particle %s track of %s not read: %s", what,
                      file != nullptr ? file : "(no file)", why);
    return false;
}

bool resolveParticleTrack(const collada::SAnimation* track, const void* data, const char* what,
                          SResolvedTrack& resolved)
{
    resolved = SResolvedTrack();
    const auto* segment = static_cast<const collada::CAnimationSegmentData*>(data);
    const collada::CResFile* file = segment != nullptr ? segment->getFile() : nullptr;
    if (track == nullptr || file == nullptr || file->getRoot() == nullptr)
    {
        return refuseParticleTrack(what, file != nullptr ? file->getName() : nullptr,
                                   "no track or animation data");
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
        return refuseParticleTrack(what, file->getName(), "not an animation of the file with keys");
    }
    resolved.kind = file->getAnimationTrack(index);
    resolved.evaluator = collada::animation_track::getTrackEx(resolved.kind);
    resolved.parts = parts;
    resolved.fileName = file->getName();
    return true;
}

}  // namespace ferrix::ps
