// The functions through which a game object's script acts on the world: effects (played, or
// held by the script until it drops them) and 3D sounds at the object, summons of characters and
// traps, damage dealt from the object, draws from the seeded random sequence and the object's
// collisions. Argument mismatches give no result.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/GameObjectLuaArguments.h"
#include "Game/Objects/Traps/TimerTrap.h"
#include "Game/Objects/Traps/TriggerTrap.h"
#include "Game/Objects/Zones/RoomPlacement.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"

#include <box2d/b2_fixture.h>

namespace lua = sfc::script::lua;
using namespace ObjectLua;

namespace
{

/// Draws without arguments span 0 to 99.
constexpr std::uint32_t DEFAULT_RAND_SPAN = 100;
/// The collision categories a physics-only switch-off stops meeting.
constexpr std::uint16_t PHYSICS_ONLY_BITS = 0x04 | 0x08 | 0x10;
constexpr int ATTACK_INTERACTION = 8;
constexpr const char* SUMMON_SPOT_NODE = "summon_spot";

/// A point from three numbers at index, in self's own frame when the value after them is true.
Point3D<float> PlacedPoint(const GameObject& self, const lua::Arguments& arguments,
                           std::size_t index)
{
    const Point3D<float> values(Number(arguments, index), Number(arguments, index + 1),
                                Number(arguments, index + 2));
    return IsTrue(arguments, index + 3) ? OwnFramePoint(self, values) : values;
}

bool ThreeNumbersAt(const lua::Arguments& arguments, std::size_t index)
{
    return IsNumber(arguments, index) && IsNumber(arguments, index + 1) &&
           IsNumber(arguments, index + 2);
}

/// The effect instance a light pointer at index names when a script holds it, else null.
AnimatedFX* HeldEffectAt(const lua::Arguments& arguments, std::size_t index)
{
    if (!arguments.is(index, lua::Value::KIND_POINTER))
    {
        return nullptr;
    }
    auto* fx = dynamic_cast<AnimatedFX*>(arguments.at(index)->getUserData());
    return fx != nullptr && fx->IsHeldByScript() ? fx : nullptr;
}

bool IsOnline()
{
    const COnline* online = GetOnline();
    return online != nullptr && online->m_isOnlineGame;
}

/// Where Summon places its character: an object's place, three numbers, or the object's
/// "summon_spot" node (the object's position without one); the fast-forward time is set only in
/// the node form with a third number.
struct SummonPlace
{
    Point3D<float> position;
    Point3D<float> rotation;
    std::int32_t fastForwardMs = 0;
};

SummonPlace PlaceSummon(const GameObject& self, const lua::Arguments& arguments)
{
    SummonPlace place{self.GetPosition(), self.GetRotation(), 0};
    if (const GameObject* at =
            arguments.is(2, lua::Value::KIND_USER_DATA) ? ObjectAt(arguments, 2) : nullptr)
    {
        place.position = at->GetPosition();
        place.rotation = at->GetRotation();
    }
    else if (arguments.size() >= 5 && ThreeNumbersAt(arguments, 2))
    {
        place.position = PlacedPoint(self, arguments, 2);
    }
    else
    {
        const VisualObject* visual = self.GetVisualObject();
        if (const ferrix::scene::ISceneNode* spot =
                visual != nullptr ? visual->GetSpecificNode(SUMMON_SPOT_NODE) : nullptr)
        {
            const ferrix::core::vector3df absolute = spot->getAbsolutePosition();
            place.position = Point3D<float>(absolute.x, absolute.y, absolute.z);
        }
        if (arguments.size() == 3 && IsNumber(arguments, 2))
        {
            place.fastForwardMs = arguments.integerAt(2);
        }
    }
    // Without a floor under it the summon comes at the object.
    float height = 0.0f;
    if (!Singleton<PFWorld>::s_inst.GetFloorHeightAt(place.position, &height, nullptr, nullptr,
                                                     nullptr, false))
    {
        place.position = self.GetPosition();
    }
    return place;
}

/// Online, a summon is the same character on every device: it takes an id from the range of
/// summoned characters and follows the summoner's driving peer until its first update here; the
/// peers of the lobby and of Game Center are sent the character to make.
void ShareSummon(const GameObject& self, Character& character, std::uint32_t row)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr)
    {
        return;
    }
    objects->AssignObjectNetworkId(&character);
    character.m_senderPeer = self.m_senderPeer;
    character.m_senderTimer = 0.0f;
    character.m_remotelyUpdated = true;
    const OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    if (state == nullptr || (state->m_connectionType != OnlineGameState::CONNECTION_ONLINE_LOBBY &&
                             state->m_connectionType != OnlineGameState::CONNECTION_GAME_CENTER))
    {
        return;
    }
    CMessaging* messaging = CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
    auto message =
        messaging != nullptr ? NewGameMessage<CMsgSpawnObject>("CMsgSpawnObject") : nullptr;
    if (message == nullptr)
    {
        return;
    }
    const Point3D<float>& at = character.GetPosition();
    message->m_objectId = character.m_networkId;
    message->m_template = static_cast<std::int32_t>(row);
    message->m_spawnerId = self.m_networkId;
    message->m_position[0] = at.x;
    message->m_position[1] = at.y;
    message->m_position[2] = at.z;
    message->m_delete = 0;
    messaging->SendMsg(message.release());
}

/// A trap of table Table: its row, its damager row and where to put it (an object, three numbers
/// or where its creation left it). Null for mismatched arguments.
template <typename Table, typename Trap>
GameObject* SummonTrap(GameObject* self, const lua::Arguments& arguments)
{
    if (self == nullptr || !IsNumber(arguments, 0) || !IsNumber(arguments, 1) ||
        Unsigned(arguments, 0) >= Table::size ||
        Unsigned(arguments, 1) >= Arrays::GameObjectDamager::size)
    {
        return nullptr;
    }
    GameObject* trap = Trap::Create(self, static_cast<int>(Unsigned(arguments, 0)),
                                    static_cast<int>(Unsigned(arguments, 1)));
    if (trap == nullptr)
    {
        return nullptr;
    }
    if (const GameObject* at =
            arguments.is(2, lua::Value::KIND_USER_DATA) ? ObjectAt(arguments, 2) : nullptr)
    {
        trap->SetPosition(at->GetPosition(), true);
    }
    else if (arguments.size() >= 5 && ThreeNumbersAt(arguments, 2))
    {
        trap->SetPosition(PlacedPoint(*self, arguments, 2), true);
    }
    return trap;
}

}  // namespace

// ---- Effects and sound ----

void GameObject::_PlayFX(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    if (self == nullptr || !IsNumber(arguments, 0) ||
        Unsigned(arguments, 0) >= Arrays::AnimatedEffectTable::size)
    {
        return;
    }
    const auto row = static_cast<std::int32_t>(Unsigned(arguments, 0));
    if (arguments.size() >= 4)
    {
        const Point3D<float> at =
            ThreeNumbersAt(arguments, 1)
                ? Point3D<float>(Number(arguments, 1), Number(arguments, 2), Number(arguments, 3))
                : self->GetPosition();
        effects.PlayAnimFXSet(row, at, nullptr, nullptr);
        return;
    }
    effects.PlayAnimFXSet(row, self, nullptr);
}

void GameObject::_GrabFX(const LuaArgs& arguments, LuaResults& results, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr || !IsNumber(arguments, 0) ||
        Unsigned(arguments, 0) >= Arrays::AnimatedEffectTable::size)
    {
        return;
    }
    AnimatedFX* fx = Singleton<VisualFXManager>::s_inst.GrabAnimFX(
        static_cast<std::int32_t>(Unsigned(arguments, 0)), self);
    if (fx != nullptr)
    {
        fx->SetHeldByScript(true);
    }
    // The instance's id, never its address; none reaches the script as a null pointer.
    results.add().setLuaId(fx);
}

void GameObject::_DropFX(const LuaArgs& arguments, LuaResults&, void*)
{
    AnimatedFX* fx = HeldEffectAt(arguments, 0);
    Singleton<VisualFXManager>::s_inst.DropAnimatedFX(fx);
}

void GameObject::_SetFXEndPoint(const LuaArgs& arguments, LuaResults&, void*)
{
    AnimatedFX* fx = HeldEffectAt(arguments, 0);
    if (fx == nullptr)
    {
        return;
    }
    if (arguments.size() == 2)
    {
        if (const GameObject* target = ObjectAt(arguments, 1))
        {
            fx->SetEndPoint(target->GetTargetPosition());
        }
    }
    else if (arguments.size() == 4 && ThreeNumbersAt(arguments, 1))
    {
        fx->SetEndPoint(
            Point3D<float>(Number(arguments, 1), Number(arguments, 2), Number(arguments, 3)));
    }
}

void GameObject::_PlaySound3D(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (self == nullptr || sounds == nullptr || arguments.size() == 0)
    {
        return;
    }
    const std::int32_t row =
        Arrays::GetMemberIDByString<Arrays::Sounds>(arguments.at(0)->getString());
    const Point3D<float> at =
        arguments.size() >= 4 && ThreeNumbersAt(arguments, 1)
            ? Point3D<float>(Number(arguments, 1), Number(arguments, 2), Number(arguments, 3))
            : self->GetPosition();
    (void)sounds->Play3D(row, ferrix::core::vector3d<float>(at.x, at.y, at.z), false, 1, -1.0f,
                         -1.0f);
}

// ---- Summons and traps ----

void GameObject::_Summon(const LuaArgs& arguments, LuaResults& results, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr || !IsNumber(arguments, 0) || !arguments.is(1, lua::Value::KIND_BOOLEAN) ||
        Unsigned(arguments, 0) >= Arrays::CharacterTable::size)
    {
        return;
    }
    const SummonPlace place = PlaceSummon(*self, arguments);
    Character* character =
        Character::CreateNPC(static_cast<int>(Unsigned(arguments, 0)), nullptr, false);
    if (character == nullptr)
    {
        return;
    }
    (void)character->SetInitialPosition(place.position);
    character->SetPosition(place.position, true);
    character->SetRotation(place.rotation);
    character->m_summoned = true;
    PlaceInRoomOf(*self, *character);
    if (arguments.at(1)->getBool())
    {
        character->SM_SetSpawnState(false, false);
    }
    results.add().setUserData(character);
    VisualObject* visual = character->GetVisualObject();
    if (auto* root =
            visual != nullptr ? dynamic_cast<RootSceneNode*>(visual->GetSceneNode()) : nullptr;
        root != nullptr && place.fastForwardMs > 0)
    {
        root->ForwardAnim(static_cast<ferrix::core::u32>(place.fastForwardMs));
    }
    if (IsOnline())
    {
        ShareSummon(*self, *character, Unsigned(arguments, 0));
    }
}

void GameObject::_RegisterSummon(const LuaArgs& arguments, LuaResults&, void*)
{
    if (IsNumber(arguments, 0) && Unsigned(arguments, 0) < Arrays::CharacterTable::size)
    {
        Character::AddCharOIDToCache(static_cast<int>(Unsigned(arguments, 0)),
                                     IsNumber(arguments, 1) ? Unsigned(arguments, 1) : 1u);
    }
}

void GameObject::_SummonTriggerTrap(const LuaArgs& arguments, LuaResults& results, void* object)
{
    if (GameObject* trap =
            SummonTrap<Arrays::TriggerTraps, TriggerTrap>(FromUser(object), arguments))
    {
        results.add().setUserData(trap);
    }
}

void GameObject::_SummonTimerTrap(const LuaArgs& arguments, LuaResults& results, void* object)
{
    if (GameObject* trap = SummonTrap<Arrays::TimerTraps, TimerTrap>(FromUser(object), arguments))
    {
        results.add().setUserData(trap);
    }
}

// ---- Damage, random numbers and collisions ----

void GameObject::_DealDamages(const LuaArgs& arguments, LuaResults& results, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr || arguments.size() < 3 || !arguments.is(0, lua::Value::KIND_USER_DATA) ||
        !IsNumber(arguments, 1) || Unsigned(arguments, 1) >= Arrays::GameObjectDamager::size)
    {
        return;
    }
    GameObject* target = ObjectAt(arguments, 0);
    if (target == nullptr)
    {
        return;
    }
    if (auto* defender = dynamic_cast<Character*>(target))
    {
        Character::AttackResult result;
        Character::F_GOAttack(result, self, defender,
                              static_cast<std::int32_t>(Unsigned(arguments, 1)), 0);
        Character::F_ApplyResult(result, self, defender, false);
        results.pushInteger(result.damage);
    }
    else if (target->GetInteractionType(self) == ATTACK_INTERACTION)
    {
        target->Interact(self);
        results.add().setBool(false);
    }
}

void GameObject::_Rand(const LuaArgs& arguments, LuaResults& results, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr)
    {
        return;
    }
    std::uint32_t low = 0;
    std::uint32_t span = DEFAULT_RAND_SPAN;
    if (arguments.size() == 1)
    {
        if (!IsNumber(arguments, 0))
        {
            return;
        }
        span = Unsigned(arguments, 0);
    }
    else if (arguments.size() == 2)
    {
        if (!IsNumber(arguments, 0) || !IsNumber(arguments, 1))
        {
            return;
        }
        low = Unsigned(arguments, 0);
        span = Unsigned(arguments, 1) - low;
    }
    // Online each object continues its own sequence, the same on every peer.
    const bool online = IsOnline();
    if (online)
    {
        Random::s_seed = self->m_syncedSeed;
    }
    std::uint32_t value = 0;
    if (span != 0)
    {
        value = Random::Draw(false) % span;
    }
    else
    {
        ++Random::s_debugRandomCounters[0];
    }
    results.add().setNumber(static_cast<float>(low + value));
    if (online)
    {
        self->m_syncedSeed = Random::s_seed;
    }
}

void GameObject::_EnableCollisions(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr || !arguments.is(0, lua::Value::KIND_BOOLEAN))
    {
        return;
    }
    const bool on = arguments.at(0)->getBool();
    if (IsTrue(arguments, 1))
    {
        PhysicalObject* body = self->GetPhysicalObject();
        const b2Fixture* shape = body != nullptr ? body->getShape() : nullptr;
        if (shape == nullptr)
        {
            return;
        }
        if (on)
        {
            body->resetFilter();
            return;
        }
        const b2Filter filter = shape->GetFilterData();
        body->setFilter(filter.groupIndex, filter.categoryBits,
                        static_cast<std::uint16_t>(filter.maskBits & ~PHYSICS_ONLY_BITS), false);
        return;
    }
    if (on)
    {
        self->EnableCollisions();
    }
    else
    {
        self->DisableCollisions();
    }
}
