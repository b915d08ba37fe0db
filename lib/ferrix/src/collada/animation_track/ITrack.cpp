#include "ferrix/collada/animation_track/ITrack.h"

#include <deque>

// Every track is made on its first request and lives until exit; the tables are built once,
// under the guarded initialisation of function statics.

namespace ferrix::collada::animation_track
{

namespace
{

constexpr core::u32 NODE_KINDS = ETK_SCALE_Z + 1;
constexpr core::u32 STORAGES = 3;
constexpr core::u32 MAX_COMPONENTS = 4;
/// Per component count 1 to 4: the whole value and components 0 to 3.
constexpr core::u32 COLUMNS = MAX_COMPONENTS + 1;

struct STrackArgs
{
    E_TRACK_KIND Kind;
    E_KEY_STORAGE Storage;
    core::u32 ComponentCount;
    core::s32 ComponentIndex;
};

/// count tracks, track i made from the arguments args(i) gives.
template <class Args>
std::deque<ITrack> makeTable(core::u32 count, Args args)
{
    std::deque<ITrack> table;
    for (core::u32 i = 0; i < count; ++i)
    {
        const auto [kind, storage, components, component] = args(i);
        table.emplace_back(kind, storage, components, component);
    }
    return table;
}

}  // namespace

const ITrack* getNodeTrack(E_TRACK_KIND kind, E_KEY_STORAGE storage)
{
    static const std::deque<ITrack> tracks =
        makeTable(NODE_KINDS * STORAGES,
                  [](core::u32 i)
                  {
                      return STrackArgs{static_cast<E_TRACK_KIND>(i / STORAGES),
                                        static_cast<E_KEY_STORAGE>(i % STORAGES), 0, -1};
                  });
    if (static_cast<core::u32>(kind) >= NODE_KINDS || static_cast<core::u32>(storage) >= STORAGES)
    {
        return nullptr;
    }
    return &tracks[kind * STORAGES + storage];
}

const ITrack* getFixedTrack(E_TRACK_KIND kind)
{
    constexpr core::u32 FIRST = ETK_WEIGHT;
    constexpr core::u32 COUNT = ETK_TEXTURE_TRANSFORM - ETK_WEIGHT + 1;
    static const std::deque<ITrack> tracks =
        makeTable(COUNT,
                  [](core::u32 i) {
                      return STrackArgs{static_cast<E_TRACK_KIND>(FIRST + i), EKS_ANY, 0, -1};
                  });
    const core::u32 index = static_cast<core::u32>(kind) - FIRST;
    return index < COUNT ? &tracks[index] : nullptr;
}

const ITrack* getMaterialTrack(E_TRACK_KIND kind, core::u32 componentCount,
                               core::s32 componentIndex)
{
    const bool colour = kind == ETK_MATERIAL_COLOR;
    if ((!colour && kind != ETK_MATERIAL_FLOAT) || componentCount == 0 ||
        componentCount > MAX_COMPONENTS || (colour && componentCount < 3) || componentIndex < -1 ||
        componentIndex >= static_cast<core::s32>(componentCount))
    {
        return nullptr;
    }
    // Rows by component count - 1, columns whole value then components 0 to 3.
    const auto layout = [](E_TRACK_KIND tableKind)
    {
        return [tableKind](core::u32 i)
        {
            return STrackArgs{tableKind, EKS_ANY, i / COLUMNS + 1,
                              static_cast<core::s32>(i % COLUMNS) - 1};
        };
    };
    static const std::deque<ITrack> colourTracks =
        makeTable(MAX_COMPONENTS * COLUMNS, layout(ETK_MATERIAL_COLOR));
    static const std::deque<ITrack> floatTracks =
        makeTable(MAX_COMPONENTS * COLUMNS, layout(ETK_MATERIAL_FLOAT));
    const core::u32 index = (componentCount - 1) * COLUMNS + (componentIndex + 1);
    return colour ? &colourTracks[index] : &floatTracks[index];
}

}  // namespace ferrix::collada::animation_track
