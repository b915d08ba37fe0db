// The plays of effect sets: start element, sequences with their repeats, nested sets, and the
// end of a play (see the design note of VisualFXManager.cpp).
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include <algorithm>

namespace
{

constexpr std::int32_t MODE_SEQUENCE = 1;
constexpr std::int32_t MODE_RANDOM = 2;
/// Sets nested deeper than this are not played.
constexpr int MAX_NESTING = 8;

int Depth(const VisualFXManager::AnimFXSetData* play)
{
    int depth = 0;
    for (; play != nullptr; play = play->parent)
    {
        ++depth;
    }
    return depth;
}

}  // namespace

VisualFXManager::AnimFXData VisualFXManager::SettingsOf(const Structs::AnimFXTpl& row,
                                                        std::int32_t element, AnimFXSetData* play,
                                                        bool asStart)
{
    const Structs::AnimFX& step = row.Steps[element];
    AnimFXData settings;
    settings.followRotation = step.OrientWithAnchor;
    settings.rotateOnAttach = step.OrientOnce;
    settings.scaleWithOwner = step.ScaleWithAnchor;
    settings.speed = step.Speed;
    settings.timer = step.PlayTime;
    settings.setData = play;
    settings.loops = step.Loop;
    if (asStart && row.Type != MODE_SEQUENCE)
    {
        // A single element plays the set's repeats as its own loops.
        const std::int32_t repeats = row.LoopAFX;
        settings.loops = step.Loop == -1 || repeats == -1 ? -1
                         : step.Loop == 0                 ? repeats
                         : repeats == 0                   ? step.Loop
                                                          : step.Loop * repeats;
    }
    return settings;
}

VisualFXManager::AnimFXSetInfo* VisualFXManager::SetOf(std::int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_sets.size() ||
        Arrays::RowAt<Arrays::AnimatedEffectTable>(row) != m_sets[row].row)
    {
        return nullptr;
    }
    return &m_sets[static_cast<std::size_t>(row)];
}

std::int32_t VisualFXManager::StartElement(const Structs::AnimFXTpl& row) const
{
    if (row.Type != MODE_RANDOM)
    {
        return 0;
    }
    if (row.StepsSize == 0)
    {
        ++Random::s_debugRandomCounters[0];
        return 0;
    }
    return static_cast<std::int32_t>(Random::Draw(false) % row.StepsSize);
}

VisualFXManager::AnimFXSetData* VisualFXManager::NewPlay(
    AnimFXSetInfo& set, std::int32_t row, std::int32_t step, const Point3D<float>& position,
    const Point3D<float>& rotation, const GameObject* owner, AnimFXSetData* parent)
{
    auto play = std::make_unique<AnimFXSetData>();
    play->step = step;
    play->row = row;
    play->repeats = set.row->LoopAFX;
    play->position = position;
    play->rotation = rotation;
    play->owner = owner;
    play->parent = parent;
    return set.plays.emplace_back(std::move(play)).get();
}

void VisualFXManager::EndPlay(AnimFXSetData* play)
{
    // Nothing keeps pointing at a freed play: not the instances, not the plays nested in it.
    for (AnimatedFXInfo& pool : m_pools)
    {
        for (const std::unique_ptr<AnimatedFX>& fx : pool.instances)
        {
            if (fx->GetSetData() == play)
            {
                fx->ClearSetData();
            }
        }
    }
    for (AnimFXSetInfo& set : m_sets)
    {
        for (const std::unique_ptr<AnimFXSetData>& other : set.plays)
        {
            if (other->parent == play)
            {
                other->parent = nullptr;
            }
        }
    }
    if (AnimFXSetInfo* set = SetOf(play->row))
    {
        set->plays.remove_if([play](const std::unique_ptr<AnimFXSetData>& p)
                             { return p.get() == play; });
    }
}

std::size_t VisualFXManager::GetSetPlayCount(std::int32_t row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_sets.size()
               ? m_sets[static_cast<std::size_t>(row)].plays.size()
               : 0u;
}

// ---- Playing a set ----

void VisualFXManager::PlayAnimFXSet(std::int32_t row, const Point3D<float>& position,
                                    const GameObject* owner, AnimFXSetData* parent)
{
    (void)PlaySet(row, position, nullptr, owner, parent);
}

void VisualFXManager::PlayAnimFXSet(std::int32_t row, const Point3D<float>& position,
                                    const Point3D<float>& rotation, const GameObject* owner,
                                    AnimFXSetData* parent)
{
    (void)PlaySet(row, position, &rotation, owner, parent);
}

void VisualFXManager::PlayAnimFXSet(std::int32_t row, const GameObject* owner,
                                    AnimFXSetData* parent)
{
    (void)PlaySet(row, {}, nullptr, owner, parent);
}

bool VisualFXManager::PlaySet(std::int32_t row, const Point3D<float>& position,
                              const Point3D<float>* rotation, const GameObject* owner,
                              AnimFXSetData* parent)
{
    if (parent == nullptr)
    {
        if (m_played.size() >= MAX_PLAYED_SETS)
        {
            m_played.erase(m_played.begin());
        }
        m_played.push_back({row, position, owner});
    }
    AnimFXSetInfo* set = SetOf(row);
    // An empty row has no element to play; a chain of sets too deep is refused.
    if (set == nullptr || set->steps.empty() || Depth(parent) >= MAX_NESTING)
    {
        return false;
    }
    const std::int32_t element = StartElement(*set->row);
    AnimFXSetData* play =
        NewPlay(*set, row, element, position, rotation != nullptr ? *rotation : Point3D<float>(),
                owner, parent);
    if (PlayAnimFXStep(*play, SettingsOf(*set->row, element, play, true)))
    {
        return true;
    }
    EndPlay(play);
    return false;
}

bool VisualFXManager::PlayAnimFXStep(AnimFXSetData& play, const AnimFXData& settings)
{
    const AnimFXSetInfo* set = SetOf(play.row);
    if (set == nullptr || play.step < 0 || static_cast<std::size_t>(play.step) >= set->steps.size())
    {
        return false;
    }
    const AnimFXStep& step = set->steps[static_cast<std::size_t>(play.step)];
    if (step.id == -1)
    {
        return false;
    }
    const Point3D<float>* rotation = play.rotation == Point3D<float>() ? nullptr : &play.rotation;
    return step.type == 1 ? PlaySet(step.id, play.position, rotation, play.owner, &play)
                          : PlayEffect(step.id, play.position, rotation, play.owner, &settings);
}

// ---- End of a step ----

void VisualFXManager::__Anim_EndOfLoop(AnimatedFX* fx, AnimFXSetData* setData)
{
    Singleton<VisualFXManager>::s_inst.EndOfLoop(fx, setData);
}

void VisualFXManager::EndOfLoop(AnimatedFX* fx, AnimFXSetData* setData)
{
    if (std::find(m_ended.begin(), m_ended.end(), fx) == m_ended.end())
    {
        m_ended.push_back(fx);
    }
    fx->ClearSetData();
    const AnimFXSetInfo* set = setData != nullptr ? SetOf(setData->row) : nullptr;
    if (set == nullptr)
    {
        return;
    }
    if (set->row->Type == MODE_SEQUENCE)
    {
        _HandleSequence(*setData);
    }
    else
    {
        PlayEnded(setData);
    }
}

void VisualFXManager::_HandleSequence(AnimFXSetData& play)
{
    const AnimFXSetInfo* set = SetOf(play.row);
    if (set == nullptr)
    {
        return;
    }
    const Structs::AnimFXTpl& row = *set->row;
    play.finished = false;
    if (static_cast<std::uint32_t>(play.step + 1) < row.StepsSize)
    {
        ++play.step;
    }
    else if (play.repeats <= 0 && play.repeats != -1)
    {
        PlayEnded(&play);
        return;
    }
    else
    {
        if (play.repeats > 0)
        {
            --play.repeats;
        }
        play.step = 0;
    }
    // A step that cannot start ends the sequence rather than leave it waiting.
    if (!PlayAnimFXStep(play, SettingsOf(row, play.step, &play, false)))
    {
        PlayEnded(&play);
    }
}

void VisualFXManager::PlayEnded(AnimFXSetData* play)
{
    AnimFXSetData* parent = play->parent;
    EndPlay(play);
    if (parent == nullptr)
    {
        return;
    }
    parent->finished = true;
    const AnimFXSetInfo* set = SetOf(parent->row);
    if (set != nullptr && set->row->Type == MODE_SEQUENCE)
    {
        _HandleSequence(*parent);
    }
    else
    {
        PlayEnded(parent);
    }
}
