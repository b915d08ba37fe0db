// The functions every game object gives Lua: identity and kind queries, the lock, the position,
// and (GameObject_LuaTargetLists.cpp) the target list. Each checks its arguments first and, on a
// mismatch, returns no value and changes nothing.
#include "Core/ObjectManager/ObjectHandle.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Decor.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/GameObjectLuaArguments.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/Scripts/LuaScript.h"

#include <algorithm>
#include <cmath>

namespace lua = sfc::script::lua;
using namespace ObjectLua;

namespace
{

/// A follower's path-search budget is at most this many steps.
constexpr std::uint32_t MAX_PATH_BUDGET = 100;

float SquaredDistance(const Point3D<float>& a, const Point3D<float>& b)
{
    const Point3D<float> d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

/// The object a name finds (special names too), or null.
GameObject* ObjectByName(const char* name)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    return objects != nullptr ? objects->GetObjectByName(name, -1, false).operator GameObject*()
                              : nullptr;
}

/// Whether target lies within range of self: by the bodies' radii when both have one and the
/// target's is a circle, else by self's box grown by range touching the target's box.
bool WithinRange(const GameObject& self, const GameObject& target, float range)
{
    const PhysicalObject* own = self.GetPhysicalObject();
    const PhysicalObject* other = target.GetPhysicalObject();
    if (own != nullptr && other != nullptr && other->isCircle())
    {
        const float distance = std::sqrt(SquaredDistance(self.GetPosition(), target.GetPosition()));
        return distance - own->getRadius() - other->getRadius() <= range;
    }
    const ferrix::core::aabbox3d<float>& mine = self.GetAbsoluteAABB();
    const ferrix::core::aabbox3d<float>& theirs = target.GetAbsoluteAABB();
    return mine.minEdge.x - range <= theirs.maxEdge.x &&
           mine.maxEdge.x + range >= theirs.minEdge.x &&
           mine.minEdge.y - range <= theirs.maxEdge.y &&
           mine.maxEdge.y + range >= theirs.minEdge.y &&
           mine.minEdge.z - range <= theirs.maxEdge.z && mine.maxEdge.z + range >= theirs.minEdge.z;
}

/// Answers a boolean of self's path-finding agent.
template <typename Query>
void AnswerAgent(void* object, lua::ReturnValues& results, Query query)
{
    if (GameObject* self = GameObject::FromUser(object))
    {
        results.add().setBool(query(self->m_pfObject));
    }
}

}  // namespace

// ---- Argument readers ----

Character* ObjectLua::CharacterAt(const lua::Arguments& arguments, std::size_t index)
{
    const lua::Value* value = arguments.at(index);
    return value != nullptr ? dynamic_cast<Character*>(value->getUserData()) : nullptr;
}

GameObject* ObjectLua::NamedObjectAt(const lua::Arguments& arguments, std::size_t index)
{
    return arguments.is(index, lua::Value::KIND_STRING)
               ? ObjectByName(arguments.at(index)->getString())
               : ObjectAt(arguments, index);
}

Point3D<float> ObjectLua::OwnFramePoint(const GameObject& object, const Point3D<float>& offsets)
{
    Point3D<float> facing;
    object.GetLookAtVec(facing);
    // The up axis (0, 0, 1) crossed with the facing.
    const Point3D<float> side(-facing.y, facing.x, 0.0f);
    return object.GetPosition() + side * offsets.x + facing * offsets.y +
           Point3D<float>(0.0f, 0.0f, offsets.z);
}

GameObject* GameObject::FromUser(void* user)
{
    return dynamic_cast<GameObject*>(static_cast<lua::UserData*>(user));
}

void GameObject::createBindings(lua::Binder& binder)
{
    void* self = static_cast<lua::UserData*>(this);
    struct Entry
    {
        const char* name;
        lua::Callback callback;
        bool global;
        bool method;
    };
    static constexpr Entry ENTRIES[] = {
        {"LOCK", &_Lock, false, true},
        {"UNLOCK", &_Unlock, false, true},
        {"GetID", &_GetID, true, true},
        {"GetName", &_GetName, true, true},
        {"GetSelf", &_GetSelf, true, false},
        {"GetObjectByName", &_GetObjectByName, true, false},
        {"IsDead", &_IsDead, true, true},
        {"IsCharacter", &_IsCharacter, true, true},
        {"IsPlayer", &_IsPlayer, true, true},
        {"IsDoor", &_IsDoor, true, true},
        {"IsDecor", &_IsDecor, true, true},
        {"GetPosition", &_GetPosition, true, true},
        {"SetPosition", &_SetPosition, true, true},
        {"GetDistanceFrom", &_GetDistanceFrom, true, true},
        {"GetDistanceBetween", &_GetDistanceBetween, true, false},
        {"IsInRange", &_IsInRange, true, true},
        {"IsOverAHole", &_IsOverAHole, true, true},
        {"IsInWater", &_IsInWater, true, true},
        {"IsFlying", &_IsFlying, true, true},
        {"MarkAsFlying", &_MarkAsFlying, true, true},
        {"IsSwimming", &_IsSwimming, true, true},
        {"MarkAsSwimming", &_MarkAsSwimming, true, true},
        {"HasPath", &_HasPath, true, true},
        {"SetTargetListCharacterFilter", &_SetTargetListCharacterFilter, true, true},
        {"SetTargetListObjectFilter", &_SetTargetListObjectFilter, true, true},
        {"SetTargetListSorting", &_SetTargetListSorting, true, true},
        {"TargetListSearch", &_TargetListSearch, true, true},
        {"TargetListSearchRect", &_TargetListSearchRect, true, true},
        {"TargetListResort", &_TargetListResort, true, true},
        {"TargetListBackup", &_TargetListBackup, true, true},
        {"IsTargetListEmpty", &_IsTargetListEmpty, true, true},
        {"GetTargetListSize", &_GetTargetListSize, true, true},
        {"GetTargetListTop", &_GetTargetListTop, true, true},
        {"PopTargetList", &_PopTargetList, true, true},
        {"PlayFX", &_PlayFX, true, true},
        {"GrabFX", &_GrabFX, true, true},
        {"DropFX", &_DropFX, true, true},
        {"SetFXEndPoint", &_SetFXEndPoint, true, false},
        {"PlaySound3D", &_PlaySound3D, true, false},
        {"Summon", &_Summon, true, true},
        {"RegisterSummon", &_RegisterSummon, true, false},
        {"SummonTriggerTrap", &_SummonTriggerTrap, true, true},
        {"SummonTimerTrap", &_SummonTimerTrap, true, true},
        {"GetRand", &_Rand, true, true},
        {"EnableCollisions", &_EnableCollisions, true, true},
        {"DealDamages", &_DealDamages, true, true},
        {"SetMaxPath", &_SetMaxPath, true, true},
    };
    for (const Entry& entry : ENTRIES)
    {
        if (entry.global)
        {
            binder.bindFunction(entry.name, entry.callback, self);
        }
        if (entry.method)
        {
            binder.bindMethod(entry.name, entry.callback);
        }
    }
}

void GameObject::LoadExternalScript(const char* name, const char* folder)
{
    m_externalScript.reset();
    if (name == nullptr || name[0] == '\0')
    {
        return;
    }
    auto script = std::make_unique<LuaScript>(false);
    createBindings(script->GetBinder());
    if (folder != nullptr)
    {
        script->SetFolder(folder);
    }
    if (script->Load(name))
    {
        m_externalScript = std::move(script);
    }
}

bool GameObject::CallExternalScript(const char* function, GameObject* argument)
{
    if (!m_externalScript)
    {
        return true;
    }
    lua::Arguments arguments;
    if (argument != nullptr)
    {
        arguments.add().setUserData(argument);
    }
    lua::ReturnValues results;
    m_externalScript->Call(function, arguments, results);
    const lua::Value* first = results.at(0);
    return first == nullptr || !first->isBool() || first->getBool();
}

void GameObject::CallExternalScriptText(const char* function, const char* text)
{
    if (m_externalScript)
    {
        lua::Arguments arguments;
        arguments.add().setString(text);
        m_externalScript->Call(function, arguments);
    }
}

// ---- Identity and kind ----

void GameObject::_Lock(const LuaArgs&, LuaResults&, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        self->Lock();
    }
}

void GameObject::_Unlock(const LuaArgs&, LuaResults&, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        self->Unlock();
    }
}

void GameObject::_GetID(const LuaArgs&, LuaResults& results, void* object)
{
    // The object's id, never its address: it names the object only while the object lives.
    if (GameObject* self = FromUser(object))
    {
        results.add().setLuaId(self);
    }
}

void GameObject::_GetName(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setString(self->GetName().c_str());
    }
}

void GameObject::_GetSelf(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setUserData(self);
    }
}

void GameObject::_GetObjectByName(const LuaArgs& arguments, LuaResults& results, void*)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (arguments.size() != 1 || !arguments.is(0, lua::Value::KIND_STRING) || objects == nullptr)
    {
        return;
    }
    ObjectBase* found =
        objects->GetObjectByName(arguments.at(0)->getString(), -1, false).GetObject();
    // Absent objects reach Lua as nil.
    results.add().setUserData(found);
}

void GameObject::_IsDead(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->IsDead());
    }
}

void GameObject::_IsCharacter(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->IsCharacter());
    }
}

void GameObject::_IsPlayer(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->IsPlayer());
    }
}

void GameObject::_IsDoor(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->GetType() == GO_DOOR);
    }
}

void GameObject::_GetPosition(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        const Point3D<float>& position = self->GetPosition();
        results.add().setNumber(position.x);
        results.add().setNumber(position.y);
        results.add().setNumber(position.z);
    }
}

void GameObject::_IsDecor(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(dynamic_cast<Decor*>(self) != nullptr);
    }
}

// ---- Position and distance ----

void GameObject::_SetPosition(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr)
    {
        return;
    }
    Point3D<float> position;
    if (arguments.size() == 3 && IsNumber(arguments, 0) && IsNumber(arguments, 1) &&
        IsNumber(arguments, 2))
    {
        position = Point3D<float>(Number(arguments, 0), Number(arguments, 1), Number(arguments, 2));
    }
    else if (GameObject* target = arguments.size() == 1 ? NamedObjectAt(arguments, 0) : nullptr)
    {
        position = target->GetPosition();
    }
    else
    {
        return;
    }
    self->SetPosition(position, true);
    self->m_pfObject.m_position = position;
    self->ForceUpdatePosition();
}

void GameObject::_GetDistanceFrom(const LuaArgs& arguments, LuaResults& results, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr ||
        !(arguments.is(0, lua::Value::KIND_STRING) || arguments.is(0, lua::Value::KIND_USER_DATA)))
    {
        return;
    }
    const GameObject* target = NamedObjectAt(arguments, 0);
    results.add().setNumber(
        target != nullptr ? SquaredDistance(self->GetPosition(), target->GetPosition()) : -1.0f);
}

void GameObject::_GetDistanceBetween(const LuaArgs& arguments, LuaResults& results, void*)
{
    if (!arguments.is(0, lua::Value::KIND_STRING) || !arguments.is(1, lua::Value::KIND_STRING))
    {
        return;
    }
    const GameObject* first = NamedObjectAt(arguments, 0);
    const GameObject* second = NamedObjectAt(arguments, 1);
    results.add().setNumber(first != nullptr && second != nullptr
                                ? SquaredDistance(first->GetPosition(), second->GetPosition())
                                : -1.0f);
}

void GameObject::_IsInRange(const LuaArgs& arguments, LuaResults& results, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr || arguments.size() < 2 || !IsNumber(arguments, 1) ||
        (arguments.size() >= 3 && !IsNumber(arguments, 2)))
    {
        return;
    }
    // A name or object that holds no live object is out of range.
    const GameObject* target = NamedObjectAt(arguments, 0);
    if (target == nullptr || !WithinRange(*self, *target, Number(arguments, 1)))
    {
        results.add().setBool(false);
        return;
    }
    if (arguments.size() != 3)
    {
        results.add().setBool(true);
        return;
    }
    Point3D<float> facing;
    self->GetLookAtVec(facing);
    const Point3D<float> toTarget = target->GetPosition() - self->GetPosition();
    const float length = std::sqrt(SquaredDistance(target->GetPosition(), self->GetPosition()));
    const float dot = facing.x * toTarget.x + facing.y * toTarget.y + facing.z * toTarget.z;
    results.add().setBool(length > 0.0f && dot / length >= Number(arguments, 2));
}

// ---- Path-finding agent ----

void GameObject::_IsOverAHole(const LuaArgs&, LuaResults& results, void* object)
{
    AnswerAgent(object, results, [](const PFObject& agent) { return agent.IsOverAHole(); });
}

void GameObject::_IsInWater(const LuaArgs&, LuaResults& results, void* object)
{
    AnswerAgent(object, results, [](const PFObject& agent) { return agent.IsInWater(); });
}

void GameObject::_IsFlying(const LuaArgs&, LuaResults& results, void* object)
{
    AnswerAgent(object, results, [](const PFObject& agent) { return agent.IsFlying(); });
}

void GameObject::_IsSwimming(const LuaArgs&, LuaResults& results, void* object)
{
    AnswerAgent(object, results, [](const PFObject& agent) { return agent.IsSwimming(); });
}

void GameObject::_HasPath(const LuaArgs&, LuaResults& results, void* object)
{
    AnswerAgent(object, results, [](const PFObject& agent) { return agent.HasPath(); });
}

void GameObject::_MarkAsFlying(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self != nullptr && arguments.is(0, lua::Value::KIND_BOOLEAN))
    {
        self->m_pfObject.SetFlying(arguments.at(0)->getBool());
    }
}

void GameObject::_MarkAsSwimming(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self != nullptr && arguments.is(0, lua::Value::KIND_BOOLEAN))
    {
        self->m_pfObject.SetSwimming(arguments.at(0)->getBool());
    }
}

void GameObject::_SetMaxPath(const LuaArgs& arguments, LuaResults&, void* object)
{
    const Character* character = dynamic_cast<Character*>(FromUser(object));
    if (character != nullptr && character->IsFollower() && IsNumber(arguments, 0))
    {
        // Writable through the base: the character is the object the script acts on.
        FromUser(object)->m_pfObject.m_pathLengthLimit =
            static_cast<int>(std::min(Unsigned(arguments, 0), MAX_PATH_BUDGET));
    }
}
