#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include <cmath>
#include <numbers>

// The control commands: what a controller's command that passed its gate does to the
// character. Movement goes through the heading and path of the game object, everything else
// through the AI and the character events the AI hands to the state machine.

namespace
{

constexpr float RELEASED_SQUARED = 0.0001f;
constexpr float NO_PICK_DISTANCE_SQ = 999999.0f;
constexpr std::uint16_t NO_SPOT_INDEX = 0xFFFF;
constexpr std::int32_t TROPHY_POTIONS_AT = 99;

float PointDistanceSq(const Point3D<float>& a, const Point3D<float>& b)
{
    const Point3D<float> d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

const Structs::DesignSettings* Settings()
{
    return Arrays::RowAt<Arrays::DesignSettingsTable>(0);
}

float AngleBetween(const Point3D<float>& a, const Point3D<float>& b)
{
    const float lengths = std::sqrt(a.dot(a) * b.dot(b));
    if (lengths <= 0.0f)
    {
        return 0.0f;
    }
    return std::acos(std::clamp(a.dot(b) / lengths, -1.0f, 1.0f));
}

}  // namespace

bool Character::CTRLIsAllowed() const
{
    return !SM_IsScared(true) && !SM_IsStunned(true);
}

// ---- Movement ----

void Character::Ctrl_RotateBy(float angleRad)
{
    Point3D<float> rotation = GetRotation();
    rotation.z += angleRad;
    SetRotation(rotation);
}

void Character::Ctrl_LookAt(const Point3D<float>& point)
{
    LookAt(point);
}

void Character::Ctrl_LookAt(GameObject* object)
{
    if (object != nullptr)
    {
        Ctrl_LookAt(object->GetTargetPosition());
    }
}

void Character::Ctrl_WarpTo(const Point3D<float>& point)
{
    if (IsRemotelyUpdated())
    {
        return;
    }
    Point3D<float> corrected = point;
    if (!Singleton<PFWorld>::s_inst.ValidatePosition(corrected, &m_pfObject))
    {
        return;
    }
    SetPosition(corrected, true);
    m_pfObject.m_position = corrected;
    Ctrl_Stop();
    RaiseEvent(EV_WARP, nullptr);
}

void Character::Ctrl_HeadTowards(const Point3D<float>& direction)
{
    if (direction.dot(direction) > RELEASED_SQUARED)
    {
        if (SM_IsUsingSkill() || SM_IsCasting())
        {
            return;
        }
        if (const GameObject* target = AI_GetTarget())
        {
            const Point3D<float> toTarget = target->GetTargetPosition() - GetTargetPosition();
            if (AngleBetween(direction, toTarget) > std::numbers::pi_v<float> / 2.0f)
            {
                // Walking away from a target deselects it.
                AI_SetTarget(nullptr, false);
                AI_SyncLastTarget();
            }
        }
        SetHeadingDirection(direction, true);
        RaiseEvent(EV_MOVE, nullptr);
    }
    else if (IsHeadingValid())
    {
        SetHeadingDirection(direction, true);
        Ctrl_Stop();
    }
}

void Character::Ctrl_HeadTowards(GameObject* object)
{
    if (IsRemotelyUpdated())
    {
        return;
    }
    if (object != nullptr)
    {
        Ctrl_HeadTowards(object->GetTargetPosition() - GetTargetPosition());
    }
    else if (IsHeadingValid())
    {
        Ctrl_HeadTowards(Point3D<float>());
    }
}

void Character::Ctrl_HeadTo(const Point3D<float>& point)
{
    if (IsRemotelyUpdated())
    {
        return;
    }
    SetHeadingDirection(point - GetPosition(), true);
    SetDestination(point);
    RaiseEvent(EV_MOVE, nullptr);
}

void Character::Ctrl_HeadTo(GameObject* object)
{
    if (IsRemotelyUpdated() || object == nullptr)
    {
        return;
    }
    SetDestination(object->GetTargetPosition());
    RaiseEvent(EV_MOVE, object);
}

void Character::Ctrl_MoveTo(const Point3D<float>& point)
{
    if (IsRemotelyUpdated())
    {
        return;
    }
    PathTo(point);
    // Beyond the search's reach (or off the floors) no path is found: the character then walks
    // straight at the point, sliding along what stands in its way, instead of standing still.
    if (!m_pfObject.HasPath())
    {
        SetDestination(point);
    }
}

void Character::Ctrl_MoveTo(GameObject* object)
{
    if (object != nullptr)
    {
        Ctrl_MoveTo(object->GetTargetPosition());
    }
}

void Character::Ctrl_Stop()
{
    if (!IsRemotelyUpdated())
    {
        Stop();
        RaiseEvent(CharStateMachine::EVENT_MOVEMENT_STOPPED, nullptr);
    }
}

// ---- Selection by touch ----

void Character::Ctrl_Click(const Point3D<float>& point, bool flag)
{
    if (!CTRLIsAllowed())
    {
        return;
    }
    if (SM_IsUsingSkill() || SM_IsCasting())
    {
        m_spotTargeting = !flag;
        if (!flag)
        {
            m_spotTarget[0] = point;
            m_spotTarget[1] = point;
        }
        m_spotTargetIndex = NO_SPOT_INDEX;
        return;
    }
    m_spotTargeting = false;
    m_spotTargetIndex = NO_SPOT_INDEX;
    ObjectManager* manager = ObjectManager::GetInstance();
    const bool dpad = Singleton<Application>::s_inst.IsUsingDPad();
    const Structs::DesignSettings* settings = Settings();
    if (manager != nullptr && settings != nullptr)
    {
        Character* picked = nullptr;
        float best = NO_PICK_DISTANCE_SQ;
        for (Character* other : manager->GetCharacters())
        {
            // A living hero offers another hero nothing to do with it: a tap beside an ally
            // walks there (picked, the ally would hold the tapping hero still within a wide
            // reach of it); a fallen ally is picked, to be raised.
            if (other == this || !other->IsInteractive(this) || AI_IsNeutral(other) ||
                (dpad && !AI_IsEnemy(other)) ||
                (IsPlayer() && other->IsPlayer() && !other->IsDead()))
            {
                continue;
            }
            const float radius =
                AI_IsEnemy(other) ? settings->EnemyClickSensitivity : settings->NPCClickSensitivity;
            const float d = PointDistanceSq(other->GetPosition(), point);
            if (d < best && other->IsNearby(point, radius))
            {
                best = d;
                picked = other;
            }
        }
        if (picked != nullptr)
        {
            m_stickyTarget = true;
            SeekPickedTarget(picked);
            return;
        }
    }
    if (dpad)
    {
        return;
    }
    if (!flag)
    {
        AI_SetTarget(nullptr, false);
        AI_SyncLastTarget();
        Ctrl_HeadTo(point);
        return;
    }
    GameObject* picked = nullptr;
    float best = NO_PICK_DISTANCE_SQ;
    if (manager != nullptr && settings != nullptr)
    {
        for (const auto& [id, entry] : manager->GetObjects())
        {
            if (entry.object == nullptr || !entry.object->IsGameObject() || entry.object == this)
            {
                continue;
            }
            auto* object = static_cast<GameObject*>(entry.object);
            if (!object->IsInteractive(this) ||
                std::string_view(object->getUDTypeName()) == "Character")
            {
                continue;
            }
            const float d = PointDistanceSq(object->GetPosition(), point);
            if (d < best && object->IsNearby(point, settings->ObjectClickSensitivity))
            {
                best = d;
                picked = object;
            }
        }
    }
    if (picked != nullptr)
    {
        SeekPickedTarget(picked);
        return;
    }
    AI_SetTarget(nullptr, false);
    AI_SyncLastTarget();
    Ctrl_MoveTo(point);
}

void Character::SeekPickedTarget(GameObject* picked)
{
    // The AI walks into reach of what was tapped and fights or uses it (a target-seeking
    // walk), whatever let the flag go before: a target dropped, a skill or a spell.
    m_targetSeeking = true;
    AI_SetTarget(picked, false);
}

// ---- Actions ----

void Character::Ctrl_Attack(GameObject* target)
{
    AI_DoMeleeAttack(target, false);
}

void Character::Ctrl_BeginSkill(unsigned long skill)
{
    AI_BeginSkill(skill);
}

void Character::Ctrl_EndSkill(unsigned long skill)
{
    AI_EndSkill(skill);
}

void Character::Ctrl_BeginCast(bool replayed)
{
    AI_BeginSpell(replayed);
}

void Character::Ctrl_EndCast(bool replayed)
{
    AI_EndSpell(replayed);
}

void Character::Ctrl_UsePotion()
{
    if (IsDead() || !RemoveOnePotion())
    {
        return;
    }
    if (IsPlayer())
    {
        PROPS_AddInt(PROP_ACHIEVEMENT_POTIONS_COUNT, 1);
        const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
        if (players != nullptr && players->IsLocalPlayer(this) &&
            PROPS_GetInt(PROP_ACHIEVEMENT_POTIONS_COUNT) > TROPHY_POTIONS_AT &&
            TrophyManager::s_instance != nullptr)
        {
            TrophyManager::s_instance->UnlockTrophy(
                Arrays::GetMemberIDByString<Arrays::TrophyTable>("use_100_potions"));
        }
    }
    RegenHP(-1);
    RegenMP(-1);
}

void Character::Ctrl_UseOOI(GameObject* object)
{
    if (IsDead() || AI_GetTarget() != nullptr)
    {
        return;
    }
    GameObject* used = object != nullptr ? object : GetObjectOfInterest();
    if (used == nullptr || !(SM_IsIdle(false) || SM_IsMoving(false)))
    {
        return;
    }
    AI_SetTarget(used, false);
    m_targetSeeking = true;
}

void Character::Ctrl_DropObject()
{
    if (!IsDead())
    {
        RaiseEvent(CharStateMachine::EVENT_PUT_DOWN, nullptr);
    }
}

void Character::Ctrl_Kill(GameObject* killer, bool flag)
{
    if (!IsDead())
    {
        Kill(killer, flag);
        RaiseEvent(EV_KILLED, killer);
    }
}

void Character::Ctrl_OpenIGM()
{
    MenuManager* menus = Singleton<Application>::s_inst.m_menuManager;
    if (menus == nullptr)
    {
        return;
    }
    if (MenuBase::s_igmOpened)
    {
        menus->OnFSCommand("PopAllAbove", "menu_Ingame");
        menus->OnFSCommand("PopMenu", "");
    }
    else
    {
        menus->OnFSCommand("PushMenu", "menu_Ingame");
    }
}

GameObject* Character::GetObjectOfInterest() const
{
    return m_objectOfInterest;
}
