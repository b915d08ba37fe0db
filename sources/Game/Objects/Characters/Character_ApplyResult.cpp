#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/CharacterHooks.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>

// Design note. F_ApplyResult turns a rolled result into its effects on the defender; in an
// online game only the device that owns the attacker resolves, and the others apply what its
// "CMsgAttackResult" brings. Such a message is outside input: it is applied only when its
// sender drives the attacker on this device and every word lies in the range a resolution can
// produce, so a peer can neither act for objects it does not own nor heal, revive or kill
// through out-of-range words.

namespace
{

constexpr std::uint32_t A_KIND2_SLOW = 1u << 16;
constexpr std::uint32_t A_KNOCK_BACK_VARIANT = 1u << 20;
constexpr std::uint32_t A_BLOOD = 1u << 21;
constexpr std::uint32_t A_GOLD = 1u << 22;
constexpr std::uint32_t A_OFF_HAND = 1u << 26;
constexpr std::uint32_t A_SKILL = 1u << 27;
constexpr std::uint32_t A_SPELL = 1u << 28;
constexpr std::uint32_t A_DOT = 1u << 29;
/// Kind-0 bits of push, stun, fear and slow: the kind-2 bit is the next one.
constexpr std::uint32_t A_STUN0 = 1u << 11;
constexpr std::uint32_t A_FEAR0 = 1u << 13;

constexpr int ELEMENTAL_BLOOD_SET = 124;
constexpr int ELEMENT_COUNT = 5;
constexpr int TEXT_SHEET_SCT = 23;
constexpr int TEXT_MISS = 8;
constexpr int TEXT_BLOCK = 9;
constexpr int TEXT_DODGE = 10;
constexpr int TEXT_SLOWED = 13;
constexpr int TEXT_FEARED = 14;
constexpr std::uint32_t ORANGE = 0xFFFF7F00u;
constexpr std::uint32_t YELLOW = 0xFFFFFF00u;
constexpr std::uint32_t RED = 0xFFFF3030u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
/// The reward lines: "+N gold" (sheet 24) and "+N XP" (sheet 19).
constexpr std::int32_t TEXT_GOLD_REWARD = (24 << 16) | 1;
constexpr std::int32_t TEXT_XP_REWARD = (19 << 16) | 139;

constexpr int STAT_KILLS = 0;
constexpr int STAT_DAMAGE = 1;
constexpr int STAT_CONTROL = 2;
constexpr int STAT_HIT = 3;

constexpr std::int32_t TROPHY_COUNT_DODGES = 500;
constexpr std::int32_t TROPHY_COUNT_BLOCKS = 500;
constexpr std::int32_t TROPHY_COUNT_KNOCKED = 50;

/// The largest damage, leech or damage per tick a result may carry from the network: 100000
/// points.
constexpr std::int64_t MAX_NET_DAMAGE = 100000LL * 256;
/// The longest effect a result may carry: ten minutes, 24.8 milliseconds.
constexpr std::int64_t MAX_NET_DURATION = 600000LL * 256;

PlayerManager* Players()
{
    return Singleton<Application>::s_inst.m_playerManager;
}

bool IsLocal(const Character& c)
{
    const PlayerManager* players = Players();
    return players != nullptr && players->IsLocalPlayer(&c);
}

bool IsOnline()
{
    return GetOnline()->m_isOnlineGame;
}

void UnlockTrophy(const char* name)
{
    if (TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(name));
    }
}

Point3D<float> TextPosition(const Character& defender)
{
    return defender.GetTargetPosition();
}

/// One sound picked by a range roll from a list, played at the defender.
void PlayOneOf(const std::int32_t* sounds, std::uint32_t count, const Character& defender)
{
    if (sounds == nullptr || count == 0)
    {
        return;
    }
    const std::int32_t sound = sounds[Random::Draw(false) % count];
    if (ZellSoundManager* manager = ZellSoundManager::GetInstance())
    {
        const Point3D<float> at = defender.GetTargetPosition();
        (void)manager->Play3D(sound, {at.x, at.y, at.z}, false, 1, -1.0f, -1.0f);
    }
}

void DefenderSound(const Character& defender, const Character::AttackResult& result)
{
    const Structs::CharSounds* sounds = defender.GetCharSounds();
    if (sounds == nullptr)
    {
        return;
    }
    if (defender.IsDead())
    {
        PlayOneOf(sounds->Die, sounds->DieSize, defender);
    }
    else if (result.damage >= 256)
    {
        PlayOneOf(sounds->Hurt, sounds->HurtSize, defender);
    }
}

void PlayBlood(Character& defender, const Character::AttackResult& result)
{
    int set = result.element >= 0 && result.element < ELEMENT_COUNT
                  ? ELEMENTAL_BLOOD_SET + result.element
              : defender.IsDead() ? defender.GetFXBloodDeath()
                                  : defender.GetFXBlood();
    if (set >= 0)
    {
        Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(set, defender.GetTargetPosition(), nullptr,
                                                         nullptr);
    }
}

std::int32_t DurationOf(const Character& attacker, std::uint32_t flags, std::uint32_t kind0Bit,
                        std::int32_t kind0, std::int32_t kind2)
{
    return attacker.PROPS_Get((flags & kind0Bit) != 0 ? kind0 : kind2);
}

void CountAndUnlock(Character& defender, std::int32_t id, std::int32_t threshold,
                    const char* trophy)
{
    defender.PROPS_Add(id, 1);
    if (IsLocal(defender) && defender.PROPS_Get(id) == threshold)
    {
        UnlockTrophy(trophy);
    }
}

void SendResult(const Character::AttackResult& result, const GameObject& attacker,
                const Character* defender, bool characterAttacker)
{
    ASSERT(attacker.m_networkId >= 0 && (defender == nullptr || defender->m_networkId >= 0) &&
           "attackerNetworkId >= 0 && defenderNetworkId >= 0");
    auto message = NewGameMessage<CMsgAttackResult>("CMsgAttackResult");
    CMessaging* messaging = CMessaging::Get();
    if (message == nullptr || messaging == nullptr)
    {
        return;
    }
    const ::Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    message->m_levelId = level != nullptr ? level->m_levelIndex : -1;
    std::memcpy(message->m_words, &result, sizeof(message->m_words));
    message->m_attackerId = static_cast<std::uint16_t>(attacker.m_networkId);
    message->m_defenderId = defender != nullptr ? static_cast<std::uint16_t>(defender->m_networkId)
                                                : CMsgAttackResult::NO_DEFENDER;
    message->m_characterAttacker = characterAttacker ? 1 : 0;
    messaging->SendMsg(message.release());
}

/// Every word within what a resolution produces.
bool InRange(const Character::AttackResult& r)
{
    const auto within = [](std::int64_t value, std::int64_t low, std::int64_t high)
    { return value >= low && value <= high; };
    return within(r.damage, -1, MAX_NET_DAMAGE) && within(r.dotElement, -1, ELEMENT_COUNT - 1) &&
           within(r.dotDuration, -1, MAX_NET_DURATION) && within(r.dotDamage, -1, MAX_NET_DAMAGE) &&
           within(r.leechHP, 0, MAX_NET_DAMAGE) && within(r.leechMP, 0, MAX_NET_DAMAGE) &&
           (r.moreResults & ~Character::MORE_SLOW) == 0 && r.padding[0] == 0 && r.padding[1] == 0 &&
           within(r.element, -1, ELEMENT_COUNT - 1) && (r.attackFlags & A_GOLD) == 0;
}

bool Refuse(int sender, const char* why)
{
    ferrix::os::Printer::logf(ferrix::ELL_WARNING, "CMsgAttackResult from member %d refused: %s",
                              sender, why);
    return false;
}

}  // namespace

// ---- Text and sound ----

namespace
{

void ScrollingCombatText(const Character& attacker, const Character& defender,
                         const Character::AttackResult& r)
{
    if (defender.IsFollower())
    {
        return;
    }
    CharacterHooks& hooks = CharacterHooks::Get();
    const Point3D<float> at = TextPosition(defender);
    const auto text = [&](int index, const char* style)
    { hooks.PlayScrollingCombatText(style, at, TEXT_SHEET_SCT * 65536 + index, ORANGE); };
    if (r.Has(Character::RESULT_MISS) || r.Has(Character::RESULT_DODGE))
    {
        text(r.Has(Character::RESULT_MISS) ? TEXT_MISS : TEXT_DODGE, "anim_sct_block");
        return;
    }
    if (r.Has(Character::RESULT_BLOCK))
    {
        text(TEXT_BLOCK, "anim_sct_block");
    }
    const bool kind2 = (r.attackFlags & A_KIND2_SLOW) != 0;
    if (r.Has(Character::RESULT_FEAR) &&
        attacker.PROPS_Get(kind2 ? PROP_SKILL_FEAR_DURATION : PROP_FEAR_DURATION) != 0)
    {
        text(TEXT_FEARED, "anim_sct_stun");
    }
    else if ((r.moreResults & Character::MORE_SLOW) != 0 &&
             attacker.PROPS_Get(kind2 ? PROP_SKILL_SLOW_DURATION : PROP_SLOW_DURATION) != 0)
    {
        text(TEXT_SLOWED, "anim_sct_stun");
    }
    if (r.damage < 256)
    {
        return;
    }
    const bool critical = r.Has(Character::RESULT_CRITICAL);
    const char* style = critical ? "anim_sct_crit" : "anim_sct_normaldamage";
    if ((r.attackFlags & A_DOT) != 0)
    {
        style = "anim_sct_dot";
    }
    else if (attacker.IsDualWielding())
    {
        const bool off = (r.attackFlags & A_OFF_HAND) != 0;
        style = off ? (critical ? "anim_sct_critleft" : "anim_sct_normaldamageleft")
                    : (critical ? "anim_sct_critright" : "anim_sct_normaldamageright");
    }
    hooks.PlayScrollingCombatValue(style, at, r.damage >> 8,
                                   critical              ? YELLOW
                                   : defender.IsPlayer() ? RED
                                                         : WHITE);
}

/// A reward amount over a character; nothing shows over a follower.
void RewardText(const Character& character, const char* style, std::int32_t stringId,
                std::int32_t amount, std::uint32_t argb)
{
    if (!character.IsFollower())
    {
        CharacterHooks::Get().PlayScrollingCombatAmount(style, TextPosition(character), stringId,
                                                        amount, argb);
    }
}

void CombatSound(const Character* attacker, const Character& defender,
                 const Character::AttackResult& r)
{
    DefenderSound(defender, r);
    if (attacker == nullptr || r.damage < 256)
    {
        return;
    }
    const Structs::CharSounds* mine = attacker->GetCharSounds();
    const Structs::CharSounds* theirs = defender.GetCharSounds();
    if (mine == nullptr || theirs == nullptr)
    {
        return;
    }
    if (theirs->IsFlesh)
    {
        PlayOneOf(mine->ImpactVsFlesh, mine->ImpactVsFleshSize, defender);
    }
    else if (theirs->IsMetallic)
    {
        PlayOneOf(mine->ImpactVsMetal, mine->ImpactVsMetalSize, defender);
    }
}

}  // namespace

// ---- Application ----

void Character::F_ApplyScrollingCombatTextGold(std::int32_t amount) const
{
    RewardText(*this, "anim_reward_gold", TEXT_GOLD_REWARD, amount, YELLOW);
}

void Character::F_ApplyScrollingCombatTextXP(std::int32_t amount, const char* style,
                                             std::uint32_t argb) const
{
    RewardText(*this, style, TEXT_XP_REWARD, amount, argb);
}

namespace
{

using Result = Character::AttackResult;

/// The damage of a hit on a defender without god mode: gold taken, damage scaled by the number
/// of players, aggro, the hit itself, blood, and the camera shake of a player's critical.
void ApplyDamage(Result& result, Character& attacker, Character& defender)
{
    if ((result.attackFlags & A_GOLD) != 0)
    {
        result.damage = static_cast<std::int32_t>(std::min<std::int64_t>(
            result.damage, static_cast<std::int64_t>(attacker.GetGold()) * 256));
        attacker.AddGold(-(result.damage >> 8));
    }
    if (result.damage <= 0)
    {
        return;
    }
    std::int64_t healthDamage = result.damage;
    const PlayerManager* players = Players();
    const std::int32_t count = players != nullptr ? players->GetNumPlayers() : 1;
    const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    if (count > 1 && settings != nullptr)
    {
        if (attacker.IsMonster())
        {
            result.damage = static_cast<std::int32_t>(std::min<std::int64_t>(
                result.damage * static_cast<std::int64_t>(
                                    1.0f + static_cast<float>(count - 1) *
                                               settings->ExtraMonsterDamageMultiplyerPerPlayer),
                INT32_MAX));
            healthDamage = result.damage;
        }
        else if (attacker.IsPlayer())
        {
            healthDamage /= std::max<std::int64_t>(
                1, static_cast<std::int64_t>(1.0f +
                                             static_cast<float>(count - 1) *
                                                 settings->ExtraMonsterHealthMultiplyerPerPlayer));
        }
    }
    (void)defender.AI_AddAggro(&attacker,
                               static_cast<float>(attacker.PROPS_Get(PROP_THREAT_PER_DAMAGE)) *
                                   static_cast<float>(result.damage) / 256.0f);
    defender.m_knockBackVariant =
        result.Has(Character::RESULT_PUSH) ? (result.attackFlags & A_KNOCK_BACK_VARIANT) : 0;
    if (!defender.IsRemotelyUpdated())
    {
        defender.HitFor(static_cast<unsigned long>(healthDamage), &attacker);
    }
    if ((result.attackFlags & A_BLOOD) != 0)
    {
        PlayBlood(defender, result);
    }
    if (defender.IsDead())
    {
        result.results &=
            static_cast<std::uint8_t>(~(Character::RESULT_FEAR | Character::RESULT_STUN));
        result.moreResults &= static_cast<std::uint8_t>(~Character::MORE_SLOW);
    }
    if (result.Has(Character::RESULT_CRITICAL) && attacker.IsPlayer())
    {
        if (CameraLevel* camera = CameraLevel::ShakeableBy(&attacker))
        {
            camera->PlayAnim(camera->GetCritAnim(), 0, true);
        }
    }
}

/// A living defender's damage over time and the states the result puts it in.
void ApplyStates(Result& result, const Character& attacker, Character& defender)
{
    if (result.dotDuration > 0 && result.dotDamage > 0)
    {
        defender.PROPS_AddDot(static_cast<std::uint32_t>(result.dotDuration >> 8), result.dotDamage,
                              result.dotElement);
    }
    if (defender.IsPlayer() && defender.SM_IsIdle(false) && !result.Has(Character::RESULT_DODGE) &&
        !result.Has(Character::RESULT_BLOCK) && !result.Has(Character::RESULT_HURT))
    {
        result.results |= result.damage < 1 ? Character::RESULT_DODGE : Character::RESULT_HURT;
    }
    const std::uint32_t flags = result.attackFlags;
    if (result.Has(Character::RESULT_DODGE))
    {
        defender.SM_SetDodgingState(nullptr, false);
    }
    if (result.Has(Character::RESULT_BLOCK))
    {
        defender.SM_SetBlockingState(nullptr, false);
    }
    if (result.Has(Character::RESULT_HURT))
    {
        defender.SM_SetInjureState(
            reinterpret_cast<void*>(static_cast<std::intptr_t>((flags & (A_SKILL | A_SPELL)) != 0)),
            false);
    }
    if (result.Has(Character::RESULT_PUSH))
    {
        defender.SM_SetKnockBackState((flags & A_KNOCK_BACK_VARIANT) != 0, nullptr, false);
    }
    if (result.Has(Character::RESULT_STUN))
    {
        defender.SM_SetStunState(
            static_cast<std::uint32_t>(DurationOf(attacker, flags, A_STUN0, PROP_STUN_DURATION,
                                                  PROP_SKILL_STUN_DURATION) >>
                                       8),
            true, nullptr, false);
    }
    const std::int32_t fear =
        DurationOf(attacker, flags, A_FEAR0, PROP_FEAR_DURATION, PROP_SKILL_FEAR_DURATION) >> 8;
    if (result.Has(Character::RESULT_FEAR) && fear != 0)
    {
        defender.SM_SetScareState(static_cast<std::uint32_t>(fear), true, nullptr, false);
    }
    if ((result.moreResults & Character::MORE_SLOW) != 0)
    {
        defender.PROPS_DebuffSlow(static_cast<std::uint32_t>(
            DurationOf(attacker, flags, 1u << 15, PROP_SLOW_DURATION, PROP_SKILL_SLOW_DURATION) >>
            8));
    }
}

/// A player defender's counts of dodges, blocks and knock-downs, and their trophies.
void CountDefences(const Result& result, Character& defender)
{
    if (!defender.IsPlayer())
    {
        return;
    }
    if (result.Has(Character::RESULT_DODGE))
    {
        CountAndUnlock(defender, PROP_DODGE_COUNT, TROPHY_COUNT_DODGES, "epic_invisible");
    }
    if (result.Has(Character::RESULT_BLOCK))
    {
        CountAndUnlock(defender, PROP_BLOCK_COUNT, TROPHY_COUNT_BLOCKS, "epic_invincible");
    }
    if (result.Has(Character::RESULT_PUSH))
    {
        CountAndUnlock(defender, PROP_KNOCKED_DOWN_COUNT, TROPHY_COUNT_KNOCKED,
                       "knocked_down_50_times");
    }
}

/// The per-player statistics of a hit: hits taken, control, kills and damage dealt.
void CountStats(const Result& result, const Character& attacker, const Character& defender)
{
    CharacterHooks& hooks = CharacterHooks::Get();
    if (defender.IsPlayer())
    {
        hooks.IncreaseStat(STAT_HIT, 1, defender);
    }
    if (!attacker.IsPlayer())
    {
        return;
    }
    if (result.Has(Character::RESULT_FEAR) || result.Has(Character::RESULT_STUN) ||
        (result.moreResults & Character::MORE_SLOW) != 0)
    {
        hooks.IncreaseStat(STAT_CONTROL, 1, attacker);
    }
    if (defender.IsDead())
    {
        hooks.IncreaseStat(STAT_KILLS, 1, attacker);
    }
    hooks.IncreaseStat(STAT_DAMAGE, std::max(result.damage, 0) >> 8, attacker);
}

}  // namespace

void Character::F_ApplyResult(AttackResult& result, Character* attacker, Character* defender,
                              bool fromNetwork)
{
    ASSERT(attacker != nullptr && "attacker");
    ASSERT(defender != nullptr && "defender");
    if (attacker == nullptr || defender == nullptr)
    {
        return;
    }
    if (IsOnline() && !fromNetwork)
    {
        if (attacker->IsRemotelyUpdated())
        {
            return;
        }
        SendResult(result, *attacker, defender, true);
    }
    const bool missed = result.Has(RESULT_MISS) || result.Has(RESULT_DODGE);
    attacker->m_consecutiveHits =
        missed ? 0 : static_cast<std::uint16_t>(attacker->m_consecutiveHits + 1);
    const bool godOption =
        Singleton<Application>::s_inst.IsSavedOptionOn("GOD") && defender->IsPlayer();
    if (!godOption && !defender->m_godMode)
    {
        ApplyDamage(result, *attacker, *defender);
    }
    // Leech gives health and mana back (24.8), no further than the maximum.
    if (result.leechHP > 0)
    {
        attacker->RegenHP(result.leechHP);
    }
    if (result.leechMP > 0)
    {
        attacker->RegenMP(result.leechMP);
    }
    if (!defender->IsDead())
    {
        ApplyStates(result, *attacker, *defender);
        CountDefences(result, *defender);
    }
    defender->CancelSneaking();
    ScrollingCombatText(*attacker, *defender, result);
    CombatSound(attacker, *defender, result);
    if ((result.attackFlags & A_DOT) == 0)
    {
        attacker->OnCombatResults(attacker, defender, &result);
        defender->OnCombatResults(attacker, defender, &result);
    }
    CountStats(result, *attacker, *defender);
}

void Character::F_ApplyResult(AttackResult& result, GameObject* attacker, Character* defender,
                              bool fromNetwork)
{
    ASSERT(defender != nullptr && "defender");
    if (defender == nullptr)
    {
        return;
    }
    if (attacker != nullptr && IsOnline() && !fromNetwork && !attacker->IsRemotelyUpdated())
    {
        SendResult(result, *attacker, defender, false);
    }
    if (!defender->m_godMode && result.damage > 0)
    {
        if ((result.attackFlags & A_BLOOD) != 0)
        {
            PlayBlood(*defender, result);
        }
        defender->m_knockBackVariant = 0;
        if (!defender->IsRemotelyUpdated())
        {
            defender->HitFor(static_cast<unsigned long>(result.damage), attacker);
        }
        if (defender->IsDead())
        {
            result.results &= static_cast<std::uint8_t>(~(RESULT_FEAR | RESULT_STUN));
            result.moreResults &= static_cast<std::uint8_t>(~MORE_SLOW);
        }
    }
    if (!defender->IsDead() && result.Has(RESULT_HURT))
    {
        defender->SM_SetInjureState(nullptr, false);
    }
    defender->CancelSneaking();
    if (!defender->IsFollower() && result.damage >= 256)
    {
        CharacterHooks::Get().PlayScrollingCombatValue("anim_sct_normaldamage",
                                                       TextPosition(*defender), result.damage >> 8,
                                                       defender->IsPlayer() ? RED : WHITE);
    }
    CombatSound(nullptr, *defender, result);
    defender->OnCombatResults(attacker, &result);
}

// ---- Results from the network ----

bool Character::ApplyNetworkResult(const void* received, int sender)
{
    const auto* message = static_cast<const CMsgAttackResult*>(received);
    const ::Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    ObjectManager* manager = ObjectManager::GetInstance();
    if (message == nullptr || !message->m_intact)
    {
        return Refuse(sender, "short record");
    }
    if (level == nullptr || manager == nullptr || level->m_loadStep != ::Level::LOAD_STEP_DONE ||
        message->m_levelId != level->m_levelIndex)
    {
        return Refuse(sender, "not for the running level");
    }
    GameObject* attacker = manager->GetObjectHandleByNetworkId(message->m_attackerId);
    Character* defender =
        message->m_defenderId != CMsgAttackResult::NO_DEFENDER
            ? static_cast<Character*>(manager->GetObjectHandleByNetworkId(message->m_defenderId))
            : nullptr;
    if (attacker == nullptr || defender == nullptr)
    {
        return Refuse(sender, "unknown attacker or defender");
    }
    if (!manager->IsDrivenBy(attacker, sender))
    {
        return Refuse(sender, "the sender does not drive the attacker");
    }
    if (message->m_characterAttacker > 1 ||
        (message->m_characterAttacker == 1) != attacker->IsCharacter())
    {
        return Refuse(sender, "attacker kind");
    }
    AttackResult result;
    std::memcpy(&result, message->m_words, sizeof(result));
    if (!InRange(result))
    {
        return Refuse(sender, "result word out of range");
    }
    if (message->m_characterAttacker == 1)
    {
        F_ApplyResult(result, static_cast<Character*>(attacker), defender, true);
    }
    else
    {
        F_ApplyResult(result, attacker, defender, true);
    }
    return true;
}

void Character::ProcessAttackResults()
{
    CMessaging* messaging = CMessaging::Get();
    if (messaging == nullptr)
    {
        return;
    }
    while (CMessage* message = messaging->GetMessageFromQueue("CMsgAttackResult"))
    {
        // The own copy that loopback delivers was applied when it was sent.
        if (!message->IsFromMe())
        {
            (void)ApplyNetworkResult(message, message->senderMemberId);
        }
        message->done = true;
    }
}
