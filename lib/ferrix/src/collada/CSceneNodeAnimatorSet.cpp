#include "ferrix/collada/CSceneNodeAnimatorSet.h"

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/CEventsManager.h"
#include "ferrix/collada/CTimelineController.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <algorithm>
#include <cstring>

namespace ferrix::collada
{

CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(boost::intrusive_ptr<CAnimationSet> set)
{
    init(std::move(set));
}

CSceneNodeAnimatorSet::~CSceneNodeAnimatorSet() = default;

void CSceneNodeAnimatorSet::init(boost::intrusive_ptr<CAnimationSet> set)
{
    m_set = std::move(set);
    const std::size_t channels = m_set ? m_set->getChannelCount() : 0;
    m_targets = SAnimatorTargets();
    m_targets.resize(channels);
    m_hints.assign(channels, 0);
    m_blocks = {};
    boost::intrusive_ptr<CTimelineController> timeline(
        new (memory::EMH_DEFAULT) CTimelineController(), false);
    timeline->setLoop(true);
    setTimelineCtrl(timeline.get());
    m_current = -1;
    // A set still empty (animations loaded on demand) starts with none.
    if (getAnimationCount() > 0)
    {
        setCurrentAnimation(0);
    }
}

void CSceneNodeAnimatorSet::setCurrentAnimation(int index)
{
    if (index < 0 || index >= getAnimationCount())
    {
        os::Printer::logf(ELL_WARNING, "animator set: no animation %d of %d", index,
                          getAnimationCount());
        return;
    }
    m_current = index;
    Length = m_set->getLength(index);
    const CColladaDatabase& library = m_set->getLibrary(index);
    const SCollada* root = library.getRoot();
    m_wholeRange = library.getWholeRangeClip();
    if (auto* timeline = dynamic_cast<CTimelineController*>(getTimelineCtrl()))
    {
        if (root == nullptr || root->AnimationClips.Count == 0)
        {
            timeline->setClips(nullptr, nullptr);
            timeline->setRange(m_set->getStart(index), m_set->getEnd(index), true);
        }
        else
        {
            timeline->setClips(library.getFile(), &root->AnimationClips);
            timeline->setClip(0);
        }
    }
    const SAnimationEvents* events =
        root != nullptr ? library.getFile()->get(root->AnimationEvents) : nullptr;
    setEventsManager(
        events != nullptr
            ? boost::intrusive_ptr<IEventsManager>(
                  new (memory::EMH_DEFAULT) CEventsManager(*library.getFile(), events), false)
            : nullptr);
}

// ---- Evaluation ----

CAnimationBlock* CSceneNodeAnimatorSet::getAnimationData(core::s32 time)
{
    CAnimationStreamingManager* streaming = CAnimationStreamingManager::ofLoadedFiles();
    if (streaming == nullptr || !m_set || m_current < 0)
    {
        return nullptr;
    }
    const CColladaDatabase& library = m_set->getLibrary(m_current);
    const SCollada* root = library.getRoot();
    const scene::ITimelineController* timeline = getTimelineCtrl();
    const SAnimationClip* clip =
        root != nullptr && root->AnimationClips.Count > 0
            ? library.getAnimationClip(timeline != nullptr ? timeline->getCurrentClipIndex() : 0)
            : &m_wholeRange;
    if (clip == nullptr)
    {
        return nullptr;
    }
    streaming->getAnimationBlock({library, clip, std::clamp(time, clip->Start, clip->End)},
                                 m_blocks);
    return m_blocks.Current.get();
}

void CSceneNodeAnimatorSet::evaluate(core::u32 timeMs, bool apply)
{
    if (!m_set || m_current < 0 || (m_set->getChannelCount() == 0 && getEventsManager() == nullptr))
    {
        return;
    }
    updateTime(timeMs);
    const scene::ITimelineController* timeline = getTimelineCtrl();
    const core::s32 time =
        timeline != nullptr
            ? timeline->CurrentTime
            : (Length > 0 ? static_cast<core::s32>(timeMs % static_cast<core::u32>(Length)) : 0);
    const bool interpolate = InterpolationMode != EIM_STEP;
    const SCollada* root = m_set->getLibrary(m_current).getRoot();
    const bool shared = root != nullptr && root->Reserved[0] != 0;
    const CAnimationBlock* block = getAnimationData(time);
    SKeySearchCache cache;
    cache.Enabled = shared;
    for (int c = 0; c < getTargetCount(); ++c)
    {
        const CAnimationSet::SBinding* entry = m_set->getBinding(m_current, c);
        const CAnimationTrackEx* track = m_set->getAnimationTrackEx(c);
        void* target = m_targets.Targets[c];
        if (!isTrackEnabled(c) || target == nullptr || entry == nullptr || track == nullptr)
        {
            continue;
        }
        animation_track::CApplicatorInfo* info = m_targets.Infos[c].get();
        // A default lands first, so that an animated part of a value lands on the whole.
        if (entry->DefaultValue != nullptr)
        {
            if (apply)
            {
                track->applyValue(const_cast<void*>(entry->DefaultValue), target, info);
            }
            else
            {
                std::memcpy(target, entry->DefaultValue,
                            static_cast<std::size_t>(track->getValueSize()));
            }
        }
        const SAnimationAccessor::SParts* parts =
            entry->Kind == 2 && block != nullptr ? block->getParts(entry->AnimationIndex) : nullptr;
        if (parts == nullptr)
        {
            continue;
        }
        const SAnimationAccessor accessor(*parts, &cache);
        int& hint = shared ? m_hints[0] : m_hints[c];
        if (apply)
        {
            track->applyValue(accessor, time, target, info, hint, interpolate);
        }
        else
        {
            track->getValue(accessor, time, target, hint, interpolate);
        }
    }
}

void CSceneNodeAnimatorSet::animateNode(scene::ISceneNode* /*node*/, core::u32 timeMs)
{
    applyAnimationValues(timeMs);
}

void CSceneNodeAnimatorSet::computeAnimationValues(core::u32 timeMs)
{
    evaluate(timeMs, false);
}

void CSceneNodeAnimatorSet::applyAnimationValues(core::u32 timeMs)
{
    evaluate(timeMs, true);
}

void CSceneNodeAnimatorSet::getAnimationValue(int i, int timeMs, void* out)
{
    const CAnimationSet::SBinding* entry = m_set ? m_set->getBinding(m_current, i) : nullptr;
    const CAnimationTrackEx* track = m_set ? m_set->getAnimationTrackEx(i) : nullptr;
    if (entry == nullptr || track == nullptr)
    {
        return;
    }
    if (entry->DefaultValue != nullptr)
    {
        std::memcpy(out, entry->DefaultValue, static_cast<std::size_t>(track->getValueSize()));
    }
    const CAnimationBlock* block = entry->Kind == 2 ? getAnimationData(timeMs) : nullptr;
    const SAnimationAccessor::SParts* parts =
        block != nullptr ? block->getParts(entry->AnimationIndex) : nullptr;
    if (parts != nullptr)
    {
        track->getValue(SAnimationAccessor(*parts), timeMs, out, m_hints[i],
                        InterpolationMode != EIM_STEP);
    }
}

// ---- Targets: the set's channels ----

void CSceneNodeAnimatorSet::setTarget(int i, void* target,
                                      const animation_track::CApplicatorInfo* info)
{
    m_targets.set(i, target, info);
}

const SChannel* CSceneNodeAnimatorSet::getAnimationTrack(int i) const
{
    return m_set ? m_set->getAnimationTrack(i) : nullptr;
}

const CAnimationTrackEx* CSceneNodeAnimatorSet::getAnimationTrackEx(int i) const
{
    return m_set ? m_set->getAnimationTrackEx(i) : nullptr;
}

const char* CSceneNodeAnimatorSet::getBindURI(int i) const
{
    const SChannel* channel = getAnimationTrack(i);
    const res::File* file = getBindingFile(i);
    return channel != nullptr && file != nullptr ? file->getString(channel->Target) : nullptr;
}

int CSceneNodeAnimatorSet::getTargetCount() const
{
    return static_cast<int>(m_targets.Targets.size());
}

int CSceneNodeAnimatorSet::getTargetSize(int i) const
{
    const CAnimationTrackEx* track = getAnimationTrackEx(i);
    return track != nullptr ? track->getValueSize() : 0;
}

const res::File* CSceneNodeAnimatorSet::getBindingFile(int i) const
{
    return m_set ? m_set->getChannelFile(i) : nullptr;
}

}  // namespace ferrix::collada
