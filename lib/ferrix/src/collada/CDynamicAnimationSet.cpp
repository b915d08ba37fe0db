#include "ferrix/collada/CDynamicAnimationSet.h"

#include "ferrix/collada/IColladaSceneNodeAnimatorChannelType.h"

#include <cstring>

namespace ferrix::collada
{

void CDynamicAnimationSet::setDefaultAnimationLibrary(const CColladaDatabase& database)
{
    m_defaultLibrary = database;
    m_needsCompile = true;
}

int CDynamicAnimationSet::addAnimationLibrary(const CColladaDatabase& database)
{
    m_needsCompile = true;
    return CAnimationSet::addAnimationLibrary(database);
}

void CDynamicAnimationSet::remAnimationLibrary(const CColladaDatabase& database)
{
    for (std::size_t a = 0; a < m_libraries.size(); ++a)
    {
        if (m_libraries[a].getResFile() == database.getResFile())
        {
            remAnimationLibrary(static_cast<int>(a));
            return;
        }
    }
}

void CDynamicAnimationSet::remAnimationLibrary(int index)
{
    if (index < 0 || index >= getAnimationCount())
    {
        return;
    }
    const std::size_t a = static_cast<std::size_t>(index);
    const std::size_t channels = m_channels.size();
    if (m_bindings.size() >= (a + 1) * channels)
    {
        const auto row = m_bindings.begin() + static_cast<std::ptrdiff_t>(a * channels);
        m_bindings.erase(row, row + static_cast<std::ptrdiff_t>(channels));
    }
    if (a < m_starts.size())
    {
        m_starts.erase(m_starts.begin() + index);
        m_ends.erase(m_ends.begin() + index);
    }
    m_libraries.erase(m_libraries.begin() + index);
    m_needsCompile = true;
}

int CDynamicAnimationSet::remAnimation(int library, const SAnimation* animation)
{
    const CColladaDatabase* database =
        library >= 0 && library < getAnimationCount() ? &m_libraries[library] : nullptr;
    const SChannel* channel = database != nullptr ? database->getChannel(animation) : nullptr;
    const char* target = channel != nullptr ? database->getString(channel->Target) : nullptr;
    if (target == nullptr)
    {
        return -1;
    }
    const std::size_t count = m_channels.size();
    for (std::size_t c = 0; c < count; ++c)
    {
        const SChannel& mine = *m_channels[c].Record;
        const char* name = m_channels[c].Owner.getString(mine.Target);
        if ((mine.SubType & 0xffu) != (channel->SubType & 0xffu) ||
            !detail::IColladaSceneNodeAnimatorChannelType::isCompatible(mine.ChannelType,
                                                                        channel->ChannelType) ||
            name == nullptr || std::strcmp(name, target) != 0)
        {
            continue;
        }
        // The rows lose the channel's column, last row first, so that they keep describing
        // the channels that remain.
        for (std::size_t a = m_bindings.size() / count; a-- > 0;)
        {
            m_bindings.erase(m_bindings.begin() + static_cast<std::ptrdiff_t>(a * count + c));
        }
        m_channels.erase(m_channels.begin() + static_cast<std::ptrdiff_t>(c));
        return static_cast<int>(c);
    }
    return -1;
}

void CDynamicAnimationSet::compile()
{
    if (!m_needsCompile)
    {
        return;
    }
    CAnimationSet::compile();
    m_needsCompile = false;
}

void CDynamicAnimationSet::clearTracks()
{
    m_channels.clear();
    m_bindings.clear();
    m_needsCompile = true;
}

void CDynamicAnimationSet::fillRow(std::size_t a)
{
    CAnimationSet::fillRow(a);
    const std::size_t channels = m_channels.size();
    for (std::size_t c = 0; m_defaultLibrary.getFile() != nullptr && c < channels; ++c)
    {
        SBinding& entry = m_bindings[a * channels + c];
        if (entry.DefaultValue == nullptr)
        {
            entry.DefaultValue = defaultValue(m_defaultLibrary, c);
        }
    }
}

void CDynamicAnimationSet::addAnimationLibraryBindings(const CColladaDatabase& database)
{
    m_libraries.push_back(database);
    m_bindings.resize(m_libraries.size() * m_channels.size());
    m_starts.resize(m_libraries.size(), 0);
    m_ends.resize(m_libraries.size(), 0);
    fillRow(m_libraries.size() - 1);
}

void CDynamicAnimationSet::overwriteAnimationLibraryBindings(const CColladaDatabase& database,
                                                             core::u32 index)
{
    if (index >= m_libraries.size())
    {
        return;
    }
    // The library replaced stays held until its row no longer points into it.
    const CColladaDatabase previous = m_libraries[index];
    m_libraries[index] = database;
    fillRow(index);
}

}  // namespace ferrix::collada
