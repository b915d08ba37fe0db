#include "ferrix/collada/IAnimationSetTemplate.h"

#include "ferrix/scene/ISceneNode.h"

namespace ferrix::collada
{

void IAnimationSetTemplate::setUnAdded()
{
    for (SEntry& entry : Entries)
    {
        entry.Added = false;
        entry.Channel = SChannel{};
        entry.TargetName.clear();
    }
}

void IAnimationSetTemplate::addChannels()
{
    for (SEntry& entry : Entries)
    {
        if (entry.Added)
        {
            continue;
        }
        entry.Channel = SChannel{};
        entry.Channel.ChannelType = entry.ChannelType;
        const char* uid = entry.Node != nullptr ? entry.Node->getUID() : nullptr;
        entry.TargetName = uid != nullptr ? uid : "";
        entry.Added = true;
    }
}

}  // namespace ferrix::collada
