#include "ferrix/collada/CAnimationSet.h"

#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/IColladaSceneNodeAnimatorChannelType.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <cstring>

// Channel records stay in the file that first brought them; names in them (target, material
// parameter) are read through that file. A channel matches another when the compatibility
// table pairs their types and the target names agree (and the morph target or the parameter
// name, for weights and material parameters).

namespace ferrix::collada
{

namespace
{

constexpr SChannel::Type MORPH_WEIGHT = 14;
constexpr SChannel::Type MATERIAL_PARAMETER = 86;

/// Texts of two files that are both null or equal.
bool sameText(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

int CAnimationSet::addAnimation(int library, const SAnimation* animation)
{
    if (library < 0 || library >= getAnimationCount() || animation == nullptr)
    {
        return -1;
    }
    const CColladaDatabase& database = m_libraries[library];
    const res::File& file = *database.getFile();
    const SChannel* channel = database.getChannel(animation);
    if (channel == nullptr)
    {
        return -1;
    }
    const char* target = file.getString(channel->Target);
    for (std::size_t i = 0; i < m_channels.size(); ++i)
    {
        const SChannel& mine = *m_channels[i].Record;
        const res::File& mineFile = *m_channels[i].Owner.getFile();
        if (!detail::IColladaSceneNodeAnimatorChannelType::isCompatible(mine.ChannelType,
                                                                        channel->ChannelType) ||
            !sameText(mineFile.getString(mine.Target), target))
        {
            continue;
        }
        if (channel->ChannelType == MORPH_WEIGHT &&
            (mine.SubType & 0xffu) != (channel->SubType & 0xffu))
        {
            continue;
        }
        if (channel->ChannelType == MATERIAL_PARAMETER &&
            !sameText(mineFile.getString(pointer<char>{mine.SubType}),
                      file.getString(pointer<char>{channel->SubType})))
        {
            continue;
        }
        return static_cast<int>(i);
    }
    const CAnimationTrackEx* track =
        animation_track::getTrackEx(CColladaDatabase::getAnimationTrackEx(file, animation));
    if (track == nullptr)
    {
        return -1;
    }
    m_channels.push_back({channel, database, track});
    return static_cast<int>(m_channels.size() - 1);
}

int CAnimationSet::remAnimation(int /*library*/, const SAnimation* /*animation*/)
{
    return 0;
}

// ---- Libraries ----

int CAnimationSet::addAnimationLibrary(const char* fileName)
{
    CResFileManager* manager = CResFileManager::Inst;
    CResFile* file = manager != nullptr ? manager->load(fileName, false) : nullptr;
    if (file == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "CAnimationSet::addAnimationLibrary: Unable to add url: %s",
                          fileName != nullptr ? fileName : "");
        return getAnimationCount() - 1;
    }
    const core::u8 autoUnload = manager->AutoUnload;
    manager->AutoUnload = 0;
    int index = 0;
    {
        const CColladaDatabase database(file, &CColladaDatabase::DefaultFactory);
        index = addAnimationLibrary(database);
    }
    manager->AutoUnload = autoUnload;
    return index;
}

int CAnimationSet::addAnimationLibrary(const CColladaDatabase& database)
{
    m_libraries.push_back(database);
    return getAnimationCount() - 1;
}

void CAnimationSet::remAnimationLibrary(int index)
{
    if (index < 0 || index >= getAnimationCount())
    {
        return;
    }
    // Compiled again at once: no row, channel record or range may outlive its file.
    m_libraries.erase(m_libraries.begin() + index);
    compile();
}

// ---- Compile ----

const SAnimation* CAnimationSet::blendable(const CColladaDatabase& library, std::size_t c) const
{
    return library.getBlendableAnimation(*m_channels[c].Owner.getFile(), m_channels[c].Record);
}

const void* CAnimationSet::defaultValue(const CColladaDatabase& library, std::size_t c) const
{
    const SChannel& channel = *m_channels[c].Record;
    const res::File* file = m_channels[c].Owner.getFile();
    const void* value = nullptr;
    // Material defaults are looked up by the parameter name's address, which is only
    // meaningful in the channel's own file.
    if (library.getFile() == nullptr ||
        (channel.ChannelType == MATERIAL_PARAMETER && library.getFile() != file))
    {
        return nullptr;
    }
    (void)library.getDefaultValue(file->getString(channel.Target), channel.ChannelType, &value,
                                  channel.SubType);
    return value;
}

const void* CAnimationSet::templateDefault(std::size_t c) const
{
    const void* value = nullptr;
    return m_template && m_template->getDefaultValue(*m_channels[c].Owner.getFile(),
                                                     *m_channels[c].Record, &value)
               ? value
               : nullptr;
}

void CAnimationSet::mergeChannels()
{
    m_channels.clear();
    m_bindings.clear();
    if (m_template)
    {
        m_template->setUnAdded();
    }
    for (int a = 0; a < getAnimationCount(); ++a)
    {
        const CColladaDatabase& library = m_libraries[a];
        const SCollada* root = library.getRoot();
        for (core::u32 i = 0; root != nullptr && i < root->Animations.Count; ++i)
        {
            const SAnimation* animation = library.getAnimation(static_cast<int>(i));
            const SChannel* channel = library.getChannel(animation);
            if (m_template && channel != nullptr &&
                !m_template->filterChannel(*library.getFile(), *channel))
            {
                continue;
            }
            (void)addAnimation(a, animation);
        }
    }
    if (m_template)
    {
        m_template->addChannels();
    }
    for (const CColladaDatabase& library : m_libraries)
    {
        for (std::size_t c = 0; c < m_channels.size();)
        {
            if (m_mismatch != EMB_REMOVE || blendable(library, c) != nullptr ||
                defaultValue(library, c) != nullptr || templateDefault(c) != nullptr)
            {
                ++c;
                continue;
            }
            m_channels.erase(m_channels.begin() + static_cast<std::ptrdiff_t>(c));
        }
    }
}

void CAnimationSet::fillRow(std::size_t a)
{
    const CColladaDatabase& library = m_libraries[a];
    const SAnimation* first = library.getRoot() != nullptr
                                  ? library.getFile()->array(library.getRoot()->Animations)
                                  : nullptr;
    const std::size_t channels = m_channels.size();
    for (std::size_t c = 0; c < channels; ++c)
    {
        SBinding& entry = m_bindings[a * channels + c];
        entry.DefaultValue = defaultValue(library, c);
        entry.Animation = blendable(library, c);
        entry.Kind = entry.Animation != nullptr ? 2 : 1;
        if (entry.Kind == 1 && entry.DefaultValue == nullptr)
        {
            entry.DefaultValue = templateDefault(c);
        }
        entry.AnimationIndex =
            entry.Animation != nullptr ? static_cast<core::u32>(entry.Animation - first) : 0;
    }
    const SAnimationClip range = library.getWholeRangeClip();
    m_starts[a] = range.Start;
    m_ends[a] = range.End;
}

void CAnimationSet::compile()
{
    mergeChannels();
    m_bindings.assign(m_libraries.size() * m_channels.size(), SBinding{});
    m_starts.assign(m_libraries.size(), 0);
    m_ends.assign(m_libraries.size(), 0);
    for (std::size_t a = 0; a < m_libraries.size(); ++a)
    {
        fillRow(a);
    }
}

// ---- Queries ----

const SChannel* CAnimationSet::getAnimationTrack(int index) const
{
    return index >= 0 && index < static_cast<int>(m_channels.size()) ? m_channels[index].Record
                                                                     : nullptr;
}

const res::File* CAnimationSet::getChannelFile(int index) const
{
    return index >= 0 && index < static_cast<int>(m_channels.size())
               ? m_channels[index].Owner.getFile()
               : nullptr;
}

const CAnimationTrackEx* CAnimationSet::getAnimationTrackEx(int index) const
{
    return index >= 0 && index < static_cast<int>(m_channels.size()) ? m_channels[index].Track
                                                                     : nullptr;
}

const CAnimationSet::SBinding* CAnimationSet::getBinding(int library, int channel) const
{
    const std::size_t channels = m_channels.size();
    if (library < 0 || channel < 0 || static_cast<std::size_t>(channel) >= channels)
    {
        return nullptr;
    }
    const std::size_t entry = static_cast<std::size_t>(library) * channels + channel;
    return entry < m_bindings.size() ? &m_bindings[entry] : nullptr;
}

core::s32 CAnimationSet::getStart(int library) const
{
    return library >= 0 && library < static_cast<int>(m_starts.size()) ? m_starts[library] : 0;
}

core::s32 CAnimationSet::getEnd(int library) const
{
    return library >= 0 && library < static_cast<int>(m_ends.size()) ? m_ends[library] : 0;
}

}  // namespace ferrix::collada
