#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/collada/SAnimationAccessor.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::collada
{

class CResFile;

/// The key data of one animation segment of a loaded scene file, in memory: a view of a
/// segment kept inside the file, or the bytes of a streamed segment read from the file's
/// trailing bytes. Every animation's key sources are checked and resolved once, when the data
/// arrive. Counted: blocks and cache entries hold it; the last release frees streamed bytes.
/// Does not hold its file: blocks do, and a file going away first drops the cache entries of
/// its segments. Main thread only.
class CAnimationSegmentData : public IReferenceCounted
{
public:
    /// The data of segment index of file: the living object when there is one, else a new one
    /// (reading a streamed segment now; reads counts the reads from storage). Null, logged,
    /// when the segment does not exist or cannot be read.
    static boost::intrusive_ptr<CAnimationSegmentData> acquire(CResFile& file, core::u32 index,
                                                               core::u32& reads);
    ~CAnimationSegmentData() override;

    /// The resolved key sources of animation index, or null when its keys did not check.
    const SAnimationAccessor::SParts* getParts(core::u32 animation) const;
    /// True for a segment read from storage.
    bool isStreamed() const { return !m_bytes.empty(); }
    /// Bytes read from storage (0 for a segment inside the file).
    core::u32 getSize() const { return static_cast<core::u32>(m_bytes.size()); }
    /// The file of the segment; not owned.
    CResFile* getFile() const { return m_file; }

private:
    CAnimationSegmentData(CResFile& file, core::u32 index);
    void resolveAll();

    CResFile* m_file;
    core::u32 m_index;
    std::vector<core::u8> m_bytes;
    std::vector<std::vector<SAnimationSource>> m_sources;
    std::vector<SAnimationAccessor::SParts> m_parts;
    std::vector<bool> m_resolved;
};

}  // namespace ferrix::collada
