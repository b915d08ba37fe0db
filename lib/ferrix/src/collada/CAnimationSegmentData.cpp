#include "ferrix/collada/CAnimationSegmentData.h"

#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/resolveAnimation.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "readOnDemand.h"

// A streamed segment is read from the scene file's own trailing bytes: the file is opened
// again by the name it was loaded under, through the device's file system when there is one.
// Offsets and sizes come from the file and are checked against the file's length before a
// byte is allocated; the block's sources are then checked like those of a segment inside the
// image, so tracks read only keys that exist.

namespace ferrix::collada
{

namespace
{

/// A streamed segment larger than this is refused as damaged.
constexpr core::s32 MAX_SEGMENT_BYTES = 64 * 1024 * 1024;

/// Reads size bytes at offset of the file called name into out; false, logged, on failure.
bool readSegment(const char* name, const SAnimationSegment& segment, std::vector<core::u8>& out)
{
    if (segment.StreamOffset <= 0 || segment.StreamSize <= 0 ||
        segment.StreamSize > MAX_SEGMENT_BYTES)
    {
        os::Printer::log("streamed animation segment with a bad offset or size", name, ELL_WARNING);
        return false;
    }
    const boost::intrusive_ptr<io::IReadFile> file = reopenSceneFile(name);
    if (file == nullptr)
    {
        os::Printer::log("streamed animation segment: the scene file cannot be opened", name,
                         ELL_WARNING);
        return false;
    }
    out.resize(static_cast<std::size_t>(segment.StreamSize));
    if (!readFileRange(*file, segment.StreamOffset, static_cast<core::u32>(out.size()), out.data()))
    {
        out.clear();
        os::Printer::log("streamed animation segment lies past the end of the file", name,
                         ELL_WARNING);
        return false;
    }
    return true;
}

}  // namespace

boost::intrusive_ptr<CAnimationSegmentData> CAnimationSegmentData::acquire(CResFile& file,
                                                                           core::u32 index,
                                                                           core::u32& reads)
{
    if (CAnimationSegmentData* living = file.getSegmentData(index))
    {
        return living;
    }
    const SCollada* root = file.getRoot();
    const vector<SAnimationSegment>* list =
        root != nullptr ? file.getFile().get(root->AnimationSegments) : nullptr;
    const SAnimationSegment* segment = list != nullptr ? file.getFile().at(*list, index) : nullptr;
    if (segment == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<CAnimationSegmentData> data(
        new (memory::EMH_DEFAULT) CAnimationSegmentData(file, index), false);
    if (segment->Data.isNull())
    {
        ++reads;
        if (!readSegment(file.getName(), *segment, data->m_bytes))
        {
            return nullptr;
        }
    }
    data->resolveAll();
    file.setSegmentData(index, data.get());
    return data;
}

CAnimationSegmentData::CAnimationSegmentData(CResFile& file, core::u32 index)
    : IReferenceCounted(1), m_file(&file), m_index(index)
{
}

CAnimationSegmentData::~CAnimationSegmentData()
{
    if (m_file->getSegmentData(m_index) == this)
    {
        m_file->setSegmentData(m_index, nullptr);
    }
}

void CAnimationSegmentData::resolveAll()
{
    const res::File& file = m_file->getFile();
    const SCollada* root = m_file->getRoot();
    const core::u32 count = root->Animations.Count;
    const SAnimationSegment* segment =
        file.at(*file.get(root->AnimationSegments), static_cast<core::u32>(m_index));
    m_sources.resize(count);
    m_parts.resize(count);
    m_resolved.assign(count, false);
    for (core::u32 i = 0; i < count; ++i)
    {
        const SAnimation* animation = file.at(root->Animations, i);
        if (animation == nullptr)
        {
            continue;
        }
        m_resolved[i] = isStreamed() ? resolveAnimation(file, *animation, m_bytes.data(), getSize(),
                                                        m_sources[i], m_parts[i])
                                     : resolveAnimation(file, *animation, segment->Data,
                                                        m_sources[i], m_parts[i]);
    }
}

const SAnimationAccessor::SParts* CAnimationSegmentData::getParts(core::u32 animation) const
{
    return animation < m_parts.size() && m_resolved[animation] ? &m_parts[animation] : nullptr;
}

}  // namespace ferrix::collada
