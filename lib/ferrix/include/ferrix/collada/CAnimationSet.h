#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/IAnimationSetTemplate.h"

#include <memory>
#include <vector>

namespace ferrix::collada
{

class CAnimationTrackEx;

/// Several animations for one kind of model, each a loaded scene file (an animation library),
/// whose channels are merged into one list so that one animator switches between them without
/// rebinding. compile builds the binding table: per library and channel, whether the library
/// animates the channel or only gives its target a constant. Counted; main thread only.
class CAnimationSet : public IReferenceCounted
{
public:
    /// 0: compile drops a channel some library neither animates nor gives a default; other
    /// values keep it.
    enum E_MISMATCH_BEHAVIOR
    {
        EMB_REMOVE = 0,
        EMB_KEEP = 1
    };

    /// One entry of the binding table.
    struct SBinding
    {
        /// 1 = a constant only, 2 = animated; 0 before compile.
        core::s32 Kind = 0;
        /// The library's constant for the target, laid out as the track's value, or null.
        const void* DefaultValue = nullptr;
        /// The library's animation of the channel (kind 2), else null.
        const SAnimation* Animation = nullptr;
        /// Its index in the library.
        core::u32 AnimationIndex = 0;
    };

    CAnimationSet() : IReferenceCounted(1) {}

    /// Merges animation of library (one of this set's) into the channel list: the index of the
    /// first compatible channel of the same target, else of a new channel; -1 without a track.
    int addAnimation(int library, const SAnimation* animation);
    /// Takes animation's channel out of the set; this set keeps every channel and answers 0.
    virtual int remAnimation(int library, const SAnimation* animation);
    void setMismatchBehavior(E_MISMATCH_BEHAVIOR behavior) { m_mismatch = behavior; }

    /// Loads the scene file called name and adds it; its index, or the last index (-1 for an
    /// empty set) when it cannot be loaded (printed).
    int addAnimationLibrary(const char* fileName);
    /// Adds a copy of database; its index.
    virtual int addAnimationLibrary(const CColladaDatabase& database);
    /// Removes library index and compiles the set again, so that nothing refers to the file
    /// any more; nothing for an index outside the set. Animator sets over the set must be
    /// initialised again.
    virtual void remAnimationLibrary(int index);
    /// Rebuilds the channels, the binding table and the ranges from the libraries, asking the
    /// template (when installed) which channels to take and for defaults the libraries lack.
    virtual void compile();
    /// Installs animationTemplate (null allowed), deleting the previous one; it takes effect at
    /// the next compile.
    void setAnimationTemplate(std::unique_ptr<IAnimationSetTemplate> animationTemplate)
    {
        m_template = std::move(animationTemplate);
    }
    IAnimationSetTemplate* getAnimationTemplate() const { return m_template.get(); }
    /// Deletes the template; the set then has none.
    void remAnimationTemplate() { m_template.reset(); }

    int getAnimationCount() const { return static_cast<int>(m_libraries.size()); }
    const CColladaDatabase& getLibrary(int index) const { return m_libraries[index]; }
    core::u32 getChannelCount() const { return static_cast<core::u32>(m_channels.size()); }
    /// Channel index (in the file getChannelFile gives), or null.
    const SChannel* getAnimationTrack(int index) const;
    const res::File* getChannelFile(int index) const;
    /// The shared track of channel index, or null.
    const CAnimationTrackEx* getAnimationTrackEx(int index) const;
    /// Entry (library, channel) of the binding table, or null outside it.
    const SBinding* getBinding(int library, int channel) const;
    core::s32 getStart(int library) const;
    core::s32 getEnd(int library) const;
    core::s32 getLength(int library) const { return getEnd(library) - getStart(library); }

protected:
    /// A merged channel: the record, the file it lies in (held, so the record stays valid
    /// while the set uses it) and its shared track.
    struct SSetChannel
    {
        const SChannel* Record;
        CColladaDatabase Owner;
        const CAnimationTrackEx* Track;
    };

    ~CAnimationSet() override = default;
    /// The library's animation of channel c, or null.
    const SAnimation* blendable(const CColladaDatabase& library, std::size_t c) const;
    /// The library's default value for channel c, or null.
    const void* defaultValue(const CColladaDatabase& library, std::size_t c) const;
    /// The template's default value for channel c, or null (also without a template).
    const void* templateDefault(std::size_t c) const;
    /// Rebuilds the channel list from the libraries, pruned by the mismatch behaviour; the
    /// binding table is left empty.
    void mergeChannels();
    /// Refills binding row a and the range of library a (both sized already).
    virtual void fillRow(std::size_t a);

    E_MISMATCH_BEHAVIOR m_mismatch = EMB_REMOVE;
    std::vector<SSetChannel> m_channels;
    std::vector<CColladaDatabase> m_libraries;
    std::vector<SBinding> m_bindings;
    std::vector<core::s32> m_starts;
    std::vector<core::s32> m_ends;
    std::unique_ptr<IAnimationSetTemplate> m_template;
};

}  // namespace ferrix::collada
