#include "ferrix/collada/CResFile.h"

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFileReader.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/os/Printer.h"

namespace ferrix::collada
{

CResFile::CResFile(const char* name, io::IReadFile* file)
    : IReferenceCounted(1), m_name(name), m_file(name)
{
    if (file == nullptr)
    {
        return;
    }
    CResFileReader reader(file);
    if (m_file.Init(&reader) != 0)
    {
        return;
    }
    m_root = m_file.get(res::pointer<SCollada>{m_file.getRootWord().Word});
    if (m_root == nullptr)
    {
        os::Printer::log("scene file refused: no root record", name, ELL_ERROR);
        m_file.clear();
    }
}

CResFile::~CResFile()
{
    if (CAnimationStreamingManager::Instance != nullptr)
    {
        CAnimationStreamingManager::Instance->releaseFile(this);
    }
}

const animation_track::ITrack* CResFile::getAnimationTrack(core::u32 index) const
{
    return index < m_animationTracks.size() ? m_animationTracks[index] : nullptr;
}

void CResFile::setAnimationTracks(std::vector<const animation_track::ITrack*> tracks)
{
    m_animationTracks = std::move(tracks);
}

}  // namespace ferrix::collada
