#include "ferrix/collada/CSceneNodeAnimatorBlender.h"

#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/os/Printer.h"

#include <algorithm>

// Slot storage: target j owns a run of animators × (value size of j) bytes, animator k's value
// at k × size within it, runs back to back in target order: the layout the tracks' blend
// operations read as count consecutive values.

namespace ferrix::collada
{

CSceneNodeAnimatorBlender::~CSceneNodeAnimatorBlender() = default;

void CSceneNodeAnimatorBlender::addAnimator(boost::intrusive_ptr<ISceneNodeAnimator> animator)
{
    if (animator)
    {
        m_animators.push_back(std::move(animator));
        NeedsCompile = true;
    }
}

ISceneNodeAnimator* CSceneNodeAnimatorBlender::getAnimator(int index) const
{
    return index >= 0 && index < getAnimatorCount() ? m_animators[index].get() : nullptr;
}

bool CSceneNodeAnimatorBlender::compile(std::vector<core::u8>* buffer)
{
    m_compiled = false;
    if (m_animators.empty())
    {
        os::Printer::log("animator blender compiled without animators", ELL_WARNING);
        return false;
    }
    const std::size_t count = m_animators.size();
    const std::size_t bytes = count * static_cast<std::size_t>(getTargetsSize());
    if (buffer != nullptr && buffer->size() < bytes)
    {
        os::Printer::log("animator blender: the value buffer is too short", ELL_WARNING);
        return false;
    }
    std::vector<core::u8>& storage = buffer != nullptr ? *buffer : m_buffer;
    if (buffer == nullptr)
    {
        storage.resize(bytes);
    }
    Weights.assign(count, 0.0f);
    const int targets = getTargetCount();
    m_slots.assign(static_cast<std::size_t>(targets), nullptr);
    std::fill(storage.begin(), storage.end(), core::u8{0});
    std::size_t offset = 0;
    for (int j = 0; j < targets; ++j)
    {
        const std::size_t size = static_cast<std::size_t>(getTargetSize(j));
        core::u8* slot = storage.data() + offset;
        m_slots[j] = slot;
        m_animators[0]->setTarget(j, slot, nullptr);
        const SChannel* channel = m_animators[0]->getAnimationTrack(j);
        const res::File* file = m_animators[0]->getBindingFile(j);
        for (std::size_t k = 1; channel != nullptr && file != nullptr && k < count; ++k)
        {
            (void)m_animators[k]->setCompatibleTarget(*file, *channel, slot + k * size);
        }
        offset += count * size;
    }
    m_targets.resize(static_cast<std::size_t>(targets));
    NeedsCompile = false;
    m_compiled = true;
    forceBind();
    return true;
}

// ---- Evaluation ----

void CSceneNodeAnimatorBlender::normalizeWeights()
{
    if (Weights.empty())
    {
        return;
    }
    float sum = 0.0f;
    for (const float weight : Weights)
    {
        sum += weight;
    }
    if (sum != 0.0f)
    {
        for (float& weight : Weights)
        {
            weight /= sum;
        }
    }
    else
    {
        Weights[0] = 1.0f;
    }
}

void CSceneNodeAnimatorBlender::evaluate(core::u32 timeMs, bool apply)
{
    if (!m_compiled)
    {
        return;
    }
    for (std::size_t k = 0; k < m_animators.size(); ++k)
    {
        if (Weights[k] != 0.0f)
        {
            m_animators[k]->computeAnimationValues(timeMs);
        }
    }
    normalizeWeights();
    const int count = getAnimatorCount();
    for (int j = 0; j < static_cast<int>(m_targets.Targets.size()); ++j)
    {
        const CAnimationTrackEx* track = getAnimationTrackEx(j);
        void* target = m_targets.Targets[j];
        if (!isTrackEnabled(j) || target == nullptr || track == nullptr)
        {
            continue;
        }
        if (apply)
        {
            track->applyBlendedValue(m_slots[j], Weights.data(), count, target,
                                     m_targets.Infos[j].get());
        }
        else
        {
            track->getBlendedValue(m_slots[j], Weights.data(), count, target);
        }
    }
}

void CSceneNodeAnimatorBlender::animateNode(scene::ISceneNode* /*node*/, core::u32 timeMs)
{
    applyAnimationValues(timeMs);
}

void CSceneNodeAnimatorBlender::computeAnimationValues(core::u32 timeMs)
{
    evaluate(timeMs, false);
}

void CSceneNodeAnimatorBlender::applyAnimationValues(core::u32 timeMs)
{
    evaluate(timeMs, true);
}

// ---- Targets: the reference animator's ----

void CSceneNodeAnimatorBlender::setTarget(int i, void* target,
                                          const animation_track::CApplicatorInfo* info)
{
    m_targets.set(i, target, info);
}

core::s32 CSceneNodeAnimatorBlender::getLength() const
{
    return m_animators.empty() ? 0 : m_animators[0]->getLength();
}

const SChannel* CSceneNodeAnimatorBlender::getAnimationTrack(int i) const
{
    return m_animators.empty() ? nullptr : m_animators[0]->getAnimationTrack(i);
}

const CAnimationTrackEx* CSceneNodeAnimatorBlender::getAnimationTrackEx(int i) const
{
    return m_animators.empty() ? nullptr : m_animators[0]->getAnimationTrackEx(i);
}

const char* CSceneNodeAnimatorBlender::getBindURI(int i) const
{
    return m_animators.empty() ? nullptr : m_animators[0]->getBindURI(i);
}

int CSceneNodeAnimatorBlender::getTargetCount() const
{
    return m_animators.empty() ? 0 : m_animators[0]->getTargetCount();
}

int CSceneNodeAnimatorBlender::getTargetSize(int i) const
{
    return m_animators.empty() ? 0 : m_animators[0]->getTargetSize(i);
}

int CSceneNodeAnimatorBlender::getTargetsSize() const
{
    return m_animators.empty() ? 0 : m_animators[0]->getTargetsSize();
}

const res::File* CSceneNodeAnimatorBlender::getBindingFile(int i) const
{
    return m_animators.empty() ? nullptr : m_animators[0]->getBindingFile(i);
}

void CSceneNodeAnimatorBlender::getAnimationValue(int /*i*/, int /*timeMs*/, void* /*out*/) {}

}  // namespace ferrix::collada
