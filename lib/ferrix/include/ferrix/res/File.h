#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"
#include "ferrix/res/pointer.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace ferrix::res
{

class FileReader;
struct SStoredHeader;

/// Layout constants of a stored scene file.
constexpr core::u32 HEADER_SIZE = 60;
constexpr core::u32 DEPENDENCY_BASE = 0x80000000u;
constexpr core::u32 MAX_DEPENDENCY_NAME = 256;
constexpr core::u16 FLAG_RELOCATED = 0x8000;

/// One loaded scene-file image: the main block (header first), its sections, and the dependency
/// file it points into. Every pointer word listed by the file is checked and turned into an
/// offset at load time; records are then read in place through get and at, which check each
/// access again. Not counted: it lives inside its owner (collada::CResFile). Main thread only.
class File
{
public:
    /// A record without an image; name is used in log lines.
    explicit File(const char* name = "");
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Loads a stored file through reader and relocates it. Returns 0 on success, 1 on failure
    /// (logged; the record then holds nothing), also for a stored file marked relocated. A main
    /// file's dependency is asked of the scene file manager when one exists; a missing one is
    /// logged and its addresses read as null.
    [[nodiscard]] int Init(FileReader* reader);
    /// Relocates the image given by setImage, whose relocation table lies inside it. Returns 0
    /// on success or when it was relocated before, -1 for a wrong magic, -2 for a refused image
    /// (logged).
    [[nodiscard]] int Init();
    /// Gives the record an image in memory of size bytes (at most 2 GiB - 1); with owned the
    /// record frees it through FerrixFree. Drops what the record held.
    void setImage(void* image, core::u32 size, bool owned);
    /// Drops the image, the sections and the dependency.
    void clear();

    /// True after a successful relocation.
    bool isOk() const { return m_ok != 0; }

    /// The item p designates, or null when p is null or the bytes of a T do not lie, aligned,
    /// inside one block of the selected file.
    template <class T>
    const T* get(pointer<T> p) const
    {
        return static_cast<const T*>(resolve(p.Word, sizeof(T), alignof(T)));
    }
    /// Item index of v, or null when index is not below v's count or the item does not lie
    /// inside one block.
    template <class T>
    const T* at(const vector<T>& v, core::u32 index) const
    {
        if (index >= v.Count)
        {
            return nullptr;
        }
        const core::u64 span = (static_cast<core::u64>(index) + 1) * sizeof(T);
        const void* first = resolve(v.Data.Word, span, alignof(T));
        return first == nullptr ? nullptr : static_cast<const T*>(first) + index;
    }
    /// Items of v as one checked array (v.Count items), or null when empty or out of bounds.
    template <class T>
    const T* array(const vector<T>& v) const
    {
        return v.Count == 0
                   ? nullptr
                   : static_cast<const T*>(resolve(
                         v.Data.Word, static_cast<core::u64>(v.Count) * sizeof(T), alignof(T)));
    }
    /// True when v is empty or all of its items lie, aligned, inside one block: the check a
    /// count needs before it bounds a loop or an allocation.
    template <class T>
    bool fits(const vector<T>& v) const
    {
        return v.Count == 0 || array(v) != nullptr;
    }
    /// The zero-terminated text p designates, or null when null or not terminated inside its
    /// block.
    const char* getString(pointer<char> p) const;
    /// The size bytes at word with the given alignment, or null (see get).
    const void* resolve(core::u32 word, core::u64 size, core::u32 alignment) const;
    /// The offset of address when it lies in this file's main block, else -1; lets a reader
    /// compare a record with a word designating it.
    core::s64 offsetOf(const void* address) const;

    /// The root record word of the header (offset 0x20).
    pointer<void> getRootWord() const;
    /// The main block (header first), or null; size in bytes.
    const core::u8* getImage() const { return m_image; }
    core::u32 getImageSize() const { return m_mainSize; }
    core::u32 getStoredSize() const { return m_storedSize; }
    core::u32 getRelocationCount() const { return m_relocationCount; }
    core::u32 getSectionCount() const { return m_sectionCount; }
    core::u32 getSectionPartSize() const { return m_sectionPartSize; }
    core::u32 getSectionPartStart() const { return m_sectionPartStart; }
    core::u32 getTrailingByteCount() const { return m_trailingCount; }
    bool isOneBlockPerSection() const { return m_oneBlockPerSection != 0; }
    /// Section i's size and block, or 0 and null when i is not below the section count.
    core::u32 getSectionSize(core::u32 i) const;
    const core::u8* getSectionBlock(core::u32 i) const;
    /// The dependency's name (empty without one) and loaded record (null when none or missing).
    const std::string& getDependencyName() const { return m_dependencyName; }
    const File* getDependency() const { return m_dependency; }
    /// The address base: 0 for a main file, DEPENDENCY_BASE for a dependency file.
    core::u32 getBase() const { return m_base; }
    /// Keeps holder alive with the record and resolves dependency words through file.
    void setDependency(const File* file, boost::intrusive_ptr<const IReferenceCounted> holder);
    const std::string& getName() const { return m_name; }

private:
    struct SSection
    {
        core::u32 Size;
        core::u32 Start;
    };

    /// The byte at an offset of this file and the bytes from it to its block's end, or null.
    const core::u8* locate(core::u32 offset, bool mainOnly, core::u64& available) const;
    const core::u8* locateWord(core::u32 word, core::u64& available) const;
    [[nodiscard]] bool readImage(FileReader* reader, SStoredHeader& header);
    [[nodiscard]] bool readSections(FileReader* reader);
    [[nodiscard]] bool readDependencyName(const SStoredHeader& header);
    void loadDependency();
    [[nodiscard]] bool relocate(const core::u8* table);
    [[nodiscard]] bool storedToImage(core::u32 storedOffset, bool withSections,
                                     core::u32& imageOffset) const;
    [[nodiscard]] bool translateLocation(core::u32 address, core::u32& imageOffset,
                                         bool& skip) const;
    [[nodiscard]] bool translateValue(core::u32 word, core::u32& out, core::u32& missing) const;
    bool refuse(const char* reason) const;

    std::string m_name;
    core::u8* m_image = nullptr;
    /// The stored relocation table, held while loading only.
    core::u8* m_relocationTable = nullptr;
    bool m_ownsImage = false;
    core::u8 m_ok = 0;
    core::u32 m_mainSize = 0;
    core::u32 m_base = 0;
    core::u32 m_storedSize = 0;
    core::u32 m_relocationCount = 0;
    core::u32 m_sectionPartSize = 0;
    core::u32 m_sectionCount = 0;
    core::u32 m_sectionPartStart = 0;
    SSection* m_sectionTable = nullptr;
    core::u8** m_sectionBlocks = nullptr;
    core::u8 m_oneBlockPerSection = 0;
    core::u32 m_trailingCount = 0;
    /// Image offset = stored-file offset - this, for data behind the relocation table.
    core::u32 m_tableBytes = 0;
    std::string m_dependencyName;
    const File* m_dependency = nullptr;
    boost::intrusive_ptr<const IReferenceCounted> m_dependencyHolder;
};

}  // namespace ferrix::res
