#include "Core/Verizude/Nodes/Animators/AnimationSet.h"

#include "Data/PyData/PyDataTables.h"
#include "Utils/ProfilingContext.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"

namespace
{

/// The timing scope of loading and replacing animations.
constexpr char LOAD_SCOPE[] = "AnimationSet::ReplaceAnimation";

Animation MakeInvalid()
{
    Animation invalid;
    invalid.Name = "Invalid";
    invalid.Users = -1;
    return invalid;
}

}  // namespace

Animation AnimationSet::s_invalidAnim = MakeInvalid();

bool AnimationSet::OpenRecord(int id, Animation& out) const
{
    if (id < 0 || static_cast<ferrix::core::u32>(id) >= Arrays::AnimDict::size ||
        Arrays::AnimDict::members == nullptr)
    {
        return false;
    }
    const char* name = Arrays::AnimDict::members[id].Name;
    out.Name = name != nullptr ? name : "";
    out.Database = ferrix::collada::CColladaDatabase(out.Name.c_str(), nullptr);
    if (out.Database.getFile() == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "animation %d: the scene file \"%s\" does not load", id,
                                  out.Name.c_str());
        return false;
    }
    out.SetIndex = -1;
    out.Users = 0;
    out.LastUse = ferrix::os::Timer::getRealTime();
    out.UseCount = 0;
    return true;
}

Animation& AnimationSet::GetAnimation(int id)
{
    if (auto found = m_animations.find(id); found != m_animations.end())
    {
        found->second.LastUse = ferrix::os::Timer::getRealTime();
        return found->second;
    }
    if (!m_loadOnDemand)
    {
        return s_invalidAnim;
    }
    if (m_animations.size() < m_cacheSize)
    {
        return LoadAnimation(id);
    }
    Animation& replaced = ReplaceAnimation(id, ChooseEviction());
    return replaced.SetIndex != -1 ? replaced : LoadAnimation(id);
}

int AnimationSet::ChooseEviction() const
{
    if (m_animations.empty())
    {
        return -1;
    }
    ferrix::core::u32 bestCount = m_animations.begin()->second.UseCount;
    ferrix::core::u32 bestLastUse = m_animations.begin()->second.LastUse;
    int choice = -1;
    for (const auto& [id, animation] : m_animations)
    {
        if (animation.Users > 0)
        {
            continue;
        }
        if (animation.UseCount < bestCount ||
            (animation.UseCount == bestCount && animation.LastUse < bestLastUse))
        {
            choice = id;
            bestCount = animation.UseCount;
            bestLastUse = animation.LastUse;
        }
    }
    if (choice != -1)
    {
        return choice;
    }
    for (const auto& [id, animation] : m_animations)
    {
        if (animation.Users <= 0)
        {
            return id;
        }
    }
    return -1;
}

Animation& AnimationSet::GetAnimationBySetIndex(int setIndex)
{
    for (auto& [id, animation] : m_animations)
    {
        if (animation.SetIndex == setIndex)
        {
            animation.LastUse = ferrix::os::Timer::getRealTime();
            return animation;
        }
    }
    return s_invalidAnim;
}

Animation& AnimationSet::LoadAnimation(int id)
{
    ProfilingScope scope(LOAD_SCOPE);
    MemoryContext context(MemoryContext::ANIM_SET_ADD_ANIM);
    if (auto found = m_animations.find(id); found != m_animations.end())
    {
        return found->second;
    }
    Animation record;
    if (!OpenRecord(id, record))
    {
        return s_invalidAnim;
    }
    if (m_dynamicSet)
    {
        if (m_dynamicSet->needsCompile())
        {
            record.SetIndex = m_dynamicSet->addAnimationLibrary(record.Database);
        }
        else
        {
            record.SetIndex = m_dynamicSet->getAnimationCount();
            m_dynamicSet->addAnimationLibraryBindings(record.Database);
        }
    }
    return m_animations.emplace(id, std::move(record)).first->second;
}

Animation& AnimationSet::ReplaceAnimation(int id, int oldId)
{
    ProfilingScope scope(LOAD_SCOPE);
    MemoryContext context(MemoryContext::ANIM_SET_ADD_ANIM);
    const auto old = m_animations.find(oldId);
    if (old == m_animations.end() || old->second.Users > 0 ||
        (id != oldId && m_animations.count(id) != 0))
    {
        return s_invalidAnim;
    }
    Animation record;
    if (!OpenRecord(id, record))
    {
        return s_invalidAnim;
    }
    if (m_dynamicSet)
    {
        record.SetIndex = old->second.SetIndex;
        m_dynamicSet->overwriteAnimationLibraryBindings(
            record.Database, static_cast<ferrix::core::u32>(record.SetIndex));
    }
    m_animations.erase(old);
    return m_animations.emplace(id, std::move(record)).first->second;
}

void AnimationSet::CreateAnimSet()
{
    m_dynamicSet.reset(new (ferrix::memory::EMH_DEFAULT) ferrix::collada::CDynamicAnimationSet(),
                       false);
    m_dynamicSet->setMismatchBehavior(ferrix::collada::CAnimationSet::EMB_KEEP);
}

void AnimationSet::CalculateCacheSize()
{
    m_cacheSize =
        static_cast<ferrix::core::u32>(m_cacheGrowth * (getReferenceCount() - 1)) + BASE_CACHE_SIZE;
}

void AnimationSet::FreeAll()
{
    m_dynamicSet.reset();
    for (auto entry = m_animations.begin(); entry != m_animations.end();)
    {
        if (entry->second.Users > 0)
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING, "animation %d is still played; kept",
                                      entry->first);
            ++entry;
        }
        else
        {
            entry = m_animations.erase(entry);
        }
    }
}
