#pragma once

#include "ferrix/collada/SCollada.h"

#include <string>
#include <vector>

namespace ferrix::res
{
class File;
}  // namespace ferrix::res

namespace ferrix::scene
{
class ISceneNode;
}  // namespace ferrix::scene

namespace ferrix::collada
{

/// A hook an animation set owns: it filters the channels the set takes from its libraries,
/// gives defaults to channels a library has none for, and names channels of its own, one per
/// entry (a channel type on a node). Deleted by its set; main thread only.
class IAnimationSetTemplate
{
public:
    /// A channel of the template's own.
    struct SEntry
    {
        /// Set by addChannels once the record is made.
        bool Added = false;
        SChannel::Type ChannelType = 0;
        /// Not held; must outlive the entry's use.
        scene::ISceneNode* Node = nullptr;
        /// The record addChannels made: the channel type and no file words; the target name
        /// is TargetName.
        SChannel Channel{};
        std::string TargetName;
    };

    virtual ~IAnimationSetTemplate() = default;

    /// True to let the set take channel, a record of file.
    virtual bool filterChannel(const res::File& file, const SChannel& channel) const = 0;
    /// True with *out pointing at a value laid out as channel's track value (kept by the
    /// template) when it gives channel, a record of file, a default.
    virtual bool getDefaultValue(const res::File& file, const SChannel& channel,
                                 const void** out) const = 0;

    /// Clears every entry's added mark and record.
    void setUnAdded();
    /// Makes the record of every entry not added yet (its type, its node's uid as target name)
    /// and marks it added.
    void addChannels();

    std::vector<SEntry> Entries;
};

}  // namespace ferrix::collada
