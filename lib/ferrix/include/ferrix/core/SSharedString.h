#pragma once

#include "ferrix/core/types.h"

namespace ferrix::core
{
namespace detail
{

/// One interned text, stored once in the shared-string heap and counted by its handles.
struct SSharedStringHeapEntry
{
    struct SData
    {
        s32 RefCount;
        char Text[4];  // zero-terminated, never empty; the block extends past this array

        /// The entry for text: the existing one, a new one with count 0 when create is set, or
        /// null (also for a null or empty text, or outside ferrix::init / ferrix::exit).
        static SData* get(const char* text, bool create);
        /// Removes an entry whose count has reached 0 from the heap and frees it.
        static void release(SData* entry);
    };
};

}  // namespace detail

/// Handle to an interned text: equal handles hold the same entry, so equality is a pointer
/// comparison. Handles must be released before ferrix::exit ends the engine.
class SSharedString
{
public:
    SSharedString() = default;
    /// Interns text (or only looks it up when create is false); empty when that gives nothing.
    explicit SSharedString(const char* text, bool create = true);
    SSharedString(const SSharedString& other);
    SSharedString(SSharedString&& other) noexcept;
    SSharedString& operator=(const SSharedString& other);
    SSharedString& operator=(SSharedString&& other) noexcept;
    ~SSharedString();

    /// The text, or null for an empty handle.
    const char* get() const { return m_entry ? m_entry->Text : nullptr; }
    bool empty() const { return m_entry == nullptr; }

    bool operator==(const SSharedString& other) const { return m_entry == other.m_entry; }
    /// Orders by text, for ordered maps keyed by handles; the empty handle comes first.
    bool operator<(const SSharedString& other) const;

private:
    void reset(detail::SSharedStringHeapEntry::SData* entry);

    detail::SSharedStringHeapEntry::SData* m_entry = nullptr;
};

/// Registers the shared-string heap's engine step once; returns 0.
int registerSharedStringHeapInit();

}  // namespace ferrix::core
