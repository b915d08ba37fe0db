#include "ferrix/collada/CSceneNodeAnimator.h"

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CTimelineController.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/ISceneNode.h"

#include <algorithm>
#include <limits>

namespace ferrix::collada
{

CSceneNodeAnimator::CSceneNodeAnimator(const CColladaDatabase& database) : m_database(database)
{
    boost::intrusive_ptr<CTimelineController> timeline(
        new (memory::EMH_DEFAULT) CTimelineController(), false);
    const SCollada* root = m_database.getRoot();
    if (root != nullptr)
    {
        // The shared key times flag is the word before the root's whole-range clip.
        SharedKeyTimes = root->Reserved[0] != 0;
        m_wholeRange = m_database.getWholeRangeClip();
        m_clips = &root->AnimationClips;
    }
    if (m_clips != nullptr && m_clips->Count > 0)
    {
        timeline->setClips(m_database.getFile(), m_clips);
        timeline->setClip(0);
    }
    else
    {
        timeline->setRange(m_wholeRange.Start, m_wholeRange.End, true);
    }
    ClipStart = m_wholeRange.Start;
    ClipEnd = m_wholeRange.End;
    // The range comes from the file: its length is taken without overflow, at most s32's.
    Length = static_cast<core::s32>(std::clamp<core::s64>(core::s64{ClipEnd} - ClipStart,
                                                          std::numeric_limits<core::s32>::min(),
                                                          std::numeric_limits<core::s32>::max()));
    setTimelineCtrl(timeline.get());
}

CSceneNodeAnimator::~CSceneNodeAnimator() = default;

// ---- Attributes ----

void CSceneNodeAnimator::serializeAttributes(io::IAttributes* out,
                                             io::SAttributeReadWriteOptions* /*options*/) const
{
    if (out == nullptr)
    {
        return;
    }
    constexpr core::f32 MS_PER_SECOND = 1000.0f;
    out->addFloat("BlendOutWeight", BlendOutWeight);
    out->addFloat("Start", static_cast<core::f32>(ClipStart) / MS_PER_SECOND, true);
    out->addFloat("End", static_cast<core::f32>(ClipEnd) / MS_PER_SECOND, true);
    out->addFloat("Length", static_cast<core::f32>(Length) / MS_PER_SECOND, true);
    out->addEnum("Interpolation Type", static_cast<core::s32>(InterpolationMode),
                 getStringsInternal(static_cast<E_INTERPOLATION_MODE*>(nullptr)));
    // An unbound animator, or one without a file, writes empty texts rather than nothing.
    const char* bound = BoundNode != nullptr ? BoundNode->getUID() : nullptr;
    out->addString("Binded to", bound != nullptr ? bound : "", true);
    const CResFile* file = m_database.getResFile();
    out->addString("Source", file != nullptr ? file->getName() : "", true);
}

// ---- Bindings ----

bool CSceneNodeAnimator::addAnimationTrack(const SAnimation* animation)
{
    const SCollada* root = m_database.getRoot();
    const SAnimation* first =
        root != nullptr ? m_database.getFile()->array(root->Animations) : nullptr;
    if (animation == nullptr || first == nullptr || animation < first ||
        animation >= first + root->Animations.Count)
    {
        return false;
    }
    m_bindings.push_back(
        {animation, static_cast<core::u32>(animation - first), nullptr, nullptr, 0});
    return true;
}

void CSceneNodeAnimator::removeAnimationTrack(const SAnimation* animation)
{
    const auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                                    [&](const SBinding& b) { return b.Animation == animation; });
    if (found != m_bindings.end())
    {
        m_bindings.erase(found);
    }
}

void CSceneNodeAnimator::removeAnimationTracks()
{
    for (SBinding& binding : m_bindings)
    {
        binding.ApplicatorInfo.reset();
    }
}

const SChannel* CSceneNodeAnimator::getAnimationTrack(int i) const
{
    return i >= 0 && i < getTargetCount() ? m_database.getChannel(m_bindings[i].Animation)
                                          : nullptr;
}

const CAnimationTrackEx* CSceneNodeAnimator::getAnimationTrackEx(int i) const
{
    return i >= 0 && i < getTargetCount()
               ? animation_track::getTrackEx(
                     m_database.getAnimationTrack(static_cast<int>(m_bindings[i].Index)))
               : nullptr;
}

void CSceneNodeAnimator::setTarget(int i, void* target,
                                   const animation_track::CApplicatorInfo* info)
{
    if (i < 0 || i >= getTargetCount())
    {
        return;
    }
    m_bindings[i].Target = target;
    m_bindings[i].ApplicatorInfo = info != nullptr ? info->clone() : nullptr;
}

const char* CSceneNodeAnimator::getBindURI(int i) const
{
    const SChannel* channel = getAnimationTrack(i);
    return channel != nullptr ? m_database.getString(channel->Target) : nullptr;
}

int CSceneNodeAnimator::getTargetSize(int i) const
{
    const CAnimationTrackEx* track = getAnimationTrackEx(i);
    return track != nullptr ? track->getValueSize() : 0;
}

// ---- Evaluation ----

void CSceneNodeAnimator::animateNode(scene::ISceneNode* /*node*/, core::u32 timeMs)
{
    applyAnimationValues(timeMs);
}

void CSceneNodeAnimator::updateTime(core::u32 timeMs)
{
    if (!m_bindings.empty())
    {
        ISceneNodeAnimator::updateTime(timeMs);
    }
}

core::s32 CSceneNodeAnimator::evaluationTime(core::u32 timeMs)
{
    updateTime(timeMs);
    if (const scene::ITimelineController* timeline = getTimelineCtrl())
    {
        return timeline->CurrentTime;
    }
    const core::u32 within = Length > 0 ? timeMs % static_cast<core::u32>(Length) : 0;
    return static_cast<core::s32>(within) + ClipStart;
}

CAnimationBlock* CSceneNodeAnimator::getAnimationData(core::s32 time)
{
    CAnimationStreamingManager* streaming = CAnimationStreamingManager::ofLoadedFiles();
    if (streaming == nullptr)
    {
        return nullptr;
    }
    const scene::ITimelineController* timeline = getTimelineCtrl();
    const SAnimationClip* clip =
        m_clips == nullptr || m_clips->Count == 0
            ? &m_wholeRange
            : m_database.getAnimationClip(timeline != nullptr ? timeline->getCurrentClipIndex()
                                                              : 0);
    if (clip == nullptr)
    {
        return nullptr;
    }
    streaming->getAnimationBlock({m_database, clip, std::clamp(time, clip->Start, clip->End)},
                                 m_blocks);
    return m_blocks.Current.get();
}

void CSceneNodeAnimator::evaluate(core::u32 timeMs, bool apply)
{
    if (m_bindings.empty())
    {
        return;
    }
    const core::s32 time = evaluationTime(timeMs);
    const CAnimationBlock* block = getAnimationData(time);
    if (block == nullptr)
    {
        return;
    }
    const bool interpolate = InterpolationMode != EIM_STEP;
    SKeySearchCache cache;
    cache.Enabled = SharedKeyTimes;
    for (int i = 0; i < getTargetCount(); ++i)
    {
        SBinding& binding = m_bindings[i];
        const SAnimationAccessor::SParts* parts = block->getParts(binding.Index);
        const CAnimationTrackEx* track = getAnimationTrackEx(i);
        if (binding.Target == nullptr || parts == nullptr || track == nullptr)
        {
            continue;
        }
        const SAnimationAccessor accessor(*parts, &cache);
        int& hint = SharedKeyTimes ? m_bindings[0].KeyHint : binding.KeyHint;
        if (apply)
        {
            track->applyValue(accessor, time, binding.Target, binding.ApplicatorInfo.get(), hint,
                              interpolate);
        }
        else
        {
            track->getValue(accessor, time, binding.Target, hint, interpolate);
        }
    }
}

void CSceneNodeAnimator::computeAnimationValues(core::u32 timeMs)
{
    evaluate(timeMs, false);
}

void CSceneNodeAnimator::applyAnimationValues(core::u32 timeMs)
{
    evaluate(timeMs, true);
}

void CSceneNodeAnimator::getAnimationValue(int i, int timeMs, void* out)
{
    const CAnimationBlock* block = getAnimationData(timeMs);
    const CAnimationTrackEx* track = getAnimationTrackEx(i);
    const SAnimationAccessor::SParts* parts =
        block != nullptr && track != nullptr ? block->getParts(m_bindings[i].Index) : nullptr;
    if (parts != nullptr)
    {
        track->getValue(SAnimationAccessor(*parts), timeMs, out, m_bindings[i].KeyHint,
                        InterpolationMode != EIM_STEP);
    }
}

}  // namespace ferrix::collada
