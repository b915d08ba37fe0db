#pragma once

#include "ferrix/core/types.h"

#include "base/LittleEndian.h"

namespace ferrix::res
{

/// The 60-byte header of a stored scene file, decoded field by field.
struct SStoredHeader
{
    core::u8 Magic[4];
    core::u16 Flags;
    core::u32 HeaderSize;
    core::u32 StoredSize;
    core::u32 RelocationCount;
    core::u32 Base;
    core::u32 RelocationTable;
    core::u32 Root;
    core::u32 DependencyOffset;
    core::u32 SectionPartSize;
    core::u32 SectionCount;
    core::u32 OneBlockPerSection;
    core::u32 TrailingCount;
};

constexpr core::u32 FLAGS_FIELD = 0x06;
constexpr core::u32 RELOCATION_TABLE_FIELD = 0x18;
constexpr core::u32 ROOT_FIELD = 0x20;

inline SStoredHeader decodeStoredHeader(const core::u8* raw)
{
    SStoredHeader h{};
    for (int i = 0; i < 4; ++i)
    {
        h.Magic[i] = raw[i];
    }
    h.Flags = ReadU16Le(raw + FLAGS_FIELD);
    h.HeaderSize = ReadU32Le(raw + 0x08);
    h.StoredSize = ReadU32Le(raw + 0x0c);
    h.RelocationCount = ReadU32Le(raw + 0x10);
    h.Base = ReadU32Le(raw + 0x14);
    h.RelocationTable = ReadU32Le(raw + RELOCATION_TABLE_FIELD);
    h.Root = ReadU32Le(raw + ROOT_FIELD);
    h.DependencyOffset = ReadU32Le(raw + 0x24);
    h.SectionPartSize = ReadU32Le(raw + 0x2c);
    h.SectionCount = ReadU32Le(raw + 0x30);
    h.OneBlockPerSection = ReadU32Le(raw + 0x34);
    h.TrailingCount = ReadU32Le(raw + 0x38);
    return h;
}

inline bool hasMagic(const SStoredHeader& h)
{
    return h.Magic[0] == 'B' && h.Magic[1] == 'R' && h.Magic[2] == 'E' && h.Magic[3] == 'S';
}

}  // namespace ferrix::res
