#include "Core/ObjectManager/ObjectBase.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/ConditionList.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Assert.h"
#include "Utils/StreamReader.h"
#include "Utils/memory/CustomAlloc.h"

namespace
{

/// Conditions wait until the local player's save has synchronised its quest state.
bool QuestStateReady()
{
    const Character* character =
        LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    if (character == nullptr)
    {
        return true;
    }
    return character->m_playerSavegame != nullptr && character->m_playerSavegame->m_questSyncDone;
}

void WriteByte(IStreamBase* stream, bool value)
{
    if (!StreamReader::write(stream, value))
    {
        ReportAssertFailure("bytesWritten == sizeof(T)", __FILE__, __LINE__);
    }
}

}  // namespace

ObjectBase::ObjectBase(GO_IDS type)
    : m_handle(new (MEMORY_HINT_DEFAULT) ObjectHandle(0, this, -1, 0)), m_type(type)
{
}

ObjectBase::~ObjectBase()
{
    ASSERT(!IsLocked());
}

// ---- Lifecycle ----

void ObjectBase::InitPost()
{
    m_activateCondition.Init();
    m_deactivateCondition.Init();
    m_minDifficulty =
        m_minDifficultyName.empty()
            ? -1
            : Arrays::GetMemberIDByString<Arrays::GameDifficulties>(m_minDifficultyName.c_str());
}

void ObjectBase::Delete()
{
    m_markedForDeletion = true;
    m_deletionCountdown = DELETION_COUNTDOWN;
}

// ---- Flags ----

void ObjectBase::SetVisible(bool visible)
{
    m_visible = visible && m_enabled;
}

void ObjectBase::Enabled()
{
    SetVisible(true);
    setUpdating(true);
}

void ObjectBase::Disabled()
{
    setUpdating(false);
    SetVisible(false);
}

void ObjectBase::SetEnable(bool enable)
{
    if (enable == m_enabled)
    {
        return;
    }
    m_enabled = enable;
    if (enable)
    {
        Enabled();
    }
    else
    {
        Disabled();
    }
}

void ObjectBase::Unlock()
{
    if (m_lockCount > 0)
    {
        --m_lockCount;
    }
}

// ---- Conditions and culling ----

bool ObjectBase::TestEnableCondition(bool markTested)
{
    if (!QuestStateReady())
    {
        return m_enabled;
    }
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const int minDifficulty = m_minDifficulty < 0 ? 0 : m_minDifficulty;
    const bool tooHard = level != nullptr && minDifficulty > level->m_difficulty;
    const bool failed = m_activateCondition.IsPending() && !m_activateCondition.GetList()->Eval();
    if (tooHard || m_demoOnly || failed)
    {
        SetEnable(false);
        return m_enabled;
    }
    SetEnable(true);
    if (markTested)
    {
        m_activateCondition.SetAsTested(true);
    }
    return m_enabled;
}

bool ObjectBase::TestDisableCondition(bool markTested)
{
    if (!QuestStateReady() || !m_deactivateCondition.IsPending() ||
        m_deactivateCondition.GetList()->Eval())
    {
        return m_enabled;
    }
    SetEnable(false);
    if (markTested)
    {
        m_deactivateCondition.SetAsTested(true);
    }
    return m_enabled;
}

bool ObjectBase::HasPendingCondition() const
{
    return m_activateCondition.IsPending() || m_deactivateCondition.IsPending();
}

bool ObjectBase::TestCullingBeforeUpdate(const ferrix::core::aabbox3d<float>& box)
{
    if (m_cullingState == CULLING_NOT_SEEN)
    {
        m_cullingState = CULLING_SEEN_ONCE;
        return true;
    }
    if (m_cullingState == CULLING_PASSED)
    {
        return true;
    }
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const ferrix::core::plane3d<float>* planes =
        level != nullptr ? level->GetViewFrustum() : nullptr;
    if (planes != nullptr)
    {
        for (int i = 0; i < Level::FRUSTUM_PLANE_COUNT; ++i)
        {
            const ferrix::core::plane3d<float>& plane = planes[i];
            // The corner nearest the inner side: when even it lies outside, the whole box does.
            const ferrix::core::vector3d<float> nearest(
                plane.normal.x >= 0 ? box.minEdge.x : box.maxEdge.x,
                plane.normal.y >= 0 ? box.minEdge.y : box.maxEdge.y,
                plane.normal.z >= 0 ? box.minEdge.z : box.maxEdge.z);
            if (plane.getDistanceTo(nearest) > 0)
            {
                return false;
            }
        }
    }
    m_cullingState = CULLING_PASSED;
    return true;
}

// ---- Identity ----

ObjectHandle ObjectBase::GetHandle() const
{
    const ObjectManager* manager = ObjectManager::GetInstance();
    ObjectHandle handle = *m_handle;
    handle.Restamp(manager != nullptr ? manager->GetChangeCounter() : -1);
    return handle;
}

void ObjectBase::SetName(const char* name)
{
    m_name = name != nullptr ? name : "";
    if (ObjectManager* manager = ObjectManager::GetInstance())
    {
        manager->RenameEntry(GetId(), m_name);
    }
}

void ObjectBase::OnRegistered(int id, int generation, const char* name, const char* gameType,
                              int moduleIndex)
{
    *m_handle = ObjectHandle(id, this, -1, generation);
    m_name = name;
    m_gameType = gameType;
    m_moduleIndex = moduleIndex;
}

// ---- Saved state ----

void ObjectBase::Serialize(IStreamBase* stream)
{
    WriteByte(stream, m_visible);
    WriteByte(stream, m_enabled);
}

void ObjectBase::Deserialize(IStreamBase* stream)
{
    (void)StreamReader::read(stream, m_visible);
    (void)StreamReader::read(stream, m_enabled);
    m_activateCondition.SetAsTested(false);
    m_deactivateCondition.SetAsTested(false);
}

// ---- Properties ----

void ObjectBase::DeclareProperties()
{
    AddProperty("static", m_static, m_static);
    AddProperty("visible", m_visible, true);
    AddProperty("name", m_name, std::string());
    AddProperty("gametype", m_gameType, std::string());
    AddProperty("roomname", m_roomName, std::string());
    AddProperty("isUnderlay", m_underlay, false);
    AddProperty("isGlobal", m_global, false);
    AddProperty("activate_cond", m_activateCondition.m_name, std::string());
    AddProperty("deactivate_cond", m_deactivateCondition.m_name, std::string());
    AddProperty("min_difficulty", m_minDifficultyName, std::string());
    AddProperty("is_tutorial_only", m_tutorialOnly, false);
    AddProperty("is_demo_only", m_demoOnly, false);
}
