// The global functions every Lua script gets, in their binding order: files, the integer store
// and redirections (LuaScript.cpp), fixed point, the game's shared random sequence, bit
// operations, design-data lookups, level scripts, players, the running level, objects by class,
// music and sounds. Each reads only the arguments it was given: with fewer, or of another kind,
// it returns nothing and changes nothing. Objects reach Lua as ids (Utils/sfc/script/lua), so an
// object table kept past its object's life names nothing here.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/TextNumberFormat.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/LuaScript.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

namespace lua = sfc::script::lua;
using Kind = lua::Value::Kind;

namespace
{

/// One 24.8 fixed-point unit: 256 is 1.0.
constexpr int FIXED_SHIFT = 8;
constexpr float FIXED_UNIT = 0.00390625f;
/// "GetGameObjectsByType" answers at most this many objects per call.
constexpr std::uint32_t MAX_OBJECTS_BY_TYPE = 15;
/// "GetCurrentLevelRange" difficulty arguments.
constexpr std::int32_t DIFFICULTY_HARD = 1;
constexpr std::int32_t DIFFICULTY_NIGHTMARE = 2;

Level* RunningLevel()
{
    return App().GetCurrentLevel();
}

bool AllNumbers(const lua::Arguments& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        if (!arguments.is(i, Kind::KIND_NUMBER))
        {
            return false;
        }
    }
    return true;
}

bool TwoStrings(const lua::Arguments& arguments)
{
    return arguments.is(0, Kind::KIND_STRING) && arguments.is(1, Kind::KIND_STRING);
}

/// The row of Arrays::Sounds named by the first argument, or -1.
std::int32_t SoundRow(const lua::Arguments& arguments)
{
    return arguments.size() > 0
               ? Arrays::GetMemberIDByString<Arrays::Sounds>(arguments.at(0)->getString())
               : -1;
}

/// The offset a draw gives over span (hi - lo, as unsigned): no draw for 0. A span that is
/// "negative" exceeds every seed, so the offset is the seed itself.
std::uint32_t DrawOffset(std::uint32_t span)
{
    if (span == 0)
    {
        ++Random::s_debugRandomCounters[0];
        return 0;
    }
    return Random::Draw(false) % span;
}

// ---- Fixed point ----

void ToFixed(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() >= 1)
    {
        const auto bits = static_cast<std::uint32_t>(arguments.integerAt(0));
        results.pushInteger(static_cast<std::int32_t>(bits << FIXED_SHIFT));
    }
}

void FromFixed(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() >= 1)
    {
        const std::int32_t value = arguments.integerAt(0);
        results.pushInteger(value >> FIXED_SHIFT);
        results.add().setNumber(static_cast<float>(value) * FIXED_UNIT);
    }
}

void MulFixed(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() >= 2)
    {
        const std::uint32_t product = static_cast<std::uint32_t>(arguments.integerAt(0)) *
                                      static_cast<std::uint32_t>(arguments.integerAt(1));
        results.pushInteger(static_cast<std::int32_t>(product) >> FIXED_SHIFT);
    }
}

void DivFixed(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() < 2)
    {
        return;
    }
    const std::int32_t dividend = arguments.integerAt(0);
    const std::int32_t divisor = arguments.integerAt(1) >> FIXED_SHIFT;
    // A divisor below one unit, or the one quotient that does not fit, gives no result.
    if (divisor == 0 || (dividend == std::numeric_limits<std::int32_t>::min() && divisor == -1))
    {
        return;
    }
    results.pushInteger(dividend / divisor);
}

// ---- Random numbers ----

void Rand(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() >= 2)
    {
        const std::int32_t lo = arguments.integerAt(0);
        const std::uint32_t span =
            static_cast<std::uint32_t>(arguments.integerAt(1)) - static_cast<std::uint32_t>(lo);
        const std::int64_t value = static_cast<std::int64_t>(lo) + DrawOffset(span);
        results.add().setNumber(static_cast<float>(value));
    }
}

void RandF(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() >= 2)
    {
        const float lo = arguments.at(0)->getNumber();
        const std::int32_t span =
            TextNumberFormat::TruncateToInt32(arguments.at(1)->getNumber() - lo);
        const std::uint32_t offset = DrawOffset(static_cast<std::uint32_t>(span));
        results.add().setNumber(lo + static_cast<float>(offset));
    }
}

// ---- Bit operations ----

void BitNot(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() == 1 && AllNumbers(arguments))
    {
        results.pushInteger(~arguments.integerAt(0));
    }
}

template <class Operation>
void Fold(const lua::Arguments& arguments, lua::ReturnValues& results, Operation operation)
{
    if (arguments.size() < 2 || !AllNumbers(arguments))
    {
        return;
    }
    std::int32_t value = arguments.integerAt(0);
    for (std::size_t i = 1; i < arguments.size(); ++i)
    {
        value = operation(value, arguments.integerAt(i));
    }
    results.pushInteger(value);
}

void BitAnd(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    Fold(arguments, results, [](std::int32_t a, std::int32_t b) { return a & b; });
}

void BitOr(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    Fold(arguments, results, [](std::int32_t a, std::int32_t b) { return a | b; });
}

void BitXOr(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() == 2)
    {
        Fold(arguments, results, [](std::int32_t a, std::int32_t b) { return a ^ b; });
    }
}

// ---- Design data and level scripts ----

void GetPyCst(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    const PyDataConstants* constants = App().m_constants;
    if (TwoStrings(arguments) && constants != nullptr)
    {
        results.pushInteger(
            constants->getConstant(arguments.at(0)->getString(), arguments.at(1)->getString()));
    }
}

void GetPyOID(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    const PyDataArrays* arrays = App().m_dataArrays;
    if (TwoStrings(arguments) && arrays != nullptr)
    {
        results.pushInteger(
            arrays->GetOID(arguments.at(0)->getString(), arguments.at(1)->getString()));
    }
}

void CallPyScript(const lua::Arguments& arguments, lua::ReturnValues&, void*)
{
    if (!arguments.is(0, Kind::KIND_STRING))
    {
        return;
    }
    ScriptManager& scripts = ScriptManager::s_inst;
    const int id = scripts.GetIDFromName(arguments.at(0)->getString(), true);
    if (id >= 0 && !scripts.IsScriptRunning(id))
    {
        scripts.StartScript(id, -1, false);
    }
}

// ---- Players and the running level ----

PlayerInfo* HostRecord()
{
    PlayerManager* players = App().m_playerManager;
    return players != nullptr ? &players->GetPlayer(0, false) : nullptr;
}

void GetNumPlayers(const lua::Arguments&, lua::ReturnValues& results, void*)
{
    const PlayerManager* players = App().m_playerManager;
    results.pushInteger(players != nullptr ? players->GetNumPlayers() : 0);
}

void GetHostPlayer(const lua::Arguments&, lua::ReturnValues& results, void*)
{
    const PlayerInfo* host = HostRecord();
    results.add().setUserData(host != nullptr ? host->m_character : nullptr);
}

void GetHostPlayerLevel(const lua::Arguments&, lua::ReturnValues& results, void*)
{
    const PlayerInfo* host = HostRecord();
    results.pushInteger(host != nullptr ? host->m_level.GetValue() : 0);
}

void GetHostPlayerDifficulty(const lua::Arguments&, lua::ReturnValues& results, void*)
{
    const Level* level = RunningLevel();
    results.pushInteger(level != nullptr ? level->m_difficulty : 0);
}

void GetCurrentLevelRange(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    const Level* level = RunningLevel();
    const Structs::LevelDeclaration* row =
        level != nullptr ? Arrays::RowAt<Arrays::LevelList>(level->m_levelIndex) : nullptr;
    // Without a running level, as for a level outside the level list.
    if (row == nullptr)
    {
        results.pushInteger(-1);
        results.pushInteger(-1);
        return;
    }
    const std::int32_t difficulty = arguments.is(0, Kind::KIND_NUMBER) ? arguments.integerAt(0) : 0;
    switch (difficulty)
    {
        case 0:
            results.pushInteger(row->MonsterLvlMin);
            results.pushInteger(row->MonsterLvlMax);
            return;
        case DIFFICULTY_HARD:
            results.pushInteger(row->MonsterLvlMinHard);
            results.pushInteger(row->MonsterLvlMaxHard);
            return;
        case DIFFICULTY_NIGHTMARE:
            results.pushInteger(row->MonsterLvlMinNightmare);
            results.pushInteger(row->MonsterLvlMaxNightmare);
            return;
        default:
            return;
    }
}

void GetGameObjectsByType(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (!arguments.is(0, Kind::KIND_STRING) || objects == nullptr)
    {
        return;
    }
    const std::string className = arguments.at(0)->getString();
    std::int32_t skip = arguments.is(1, Kind::KIND_NUMBER) ? arguments.integerAt(1) : 0;
    std::uint32_t appended = 0;
    for (const auto& [id, entry] : objects->GetObjects())
    {
        ObjectBase* object = entry.object;
        if (object == nullptr || !object->IsGameObject())
        {
            continue;
        }
        const char* objectClass = object->GetThisClassName();
        if (objectClass == nullptr || className != objectClass)
        {
            continue;
        }
        if (skip > 0)
        {
            --skip;
            continue;
        }
        results.add().setUserData(object);
        if (++appended == MAX_OBJECTS_BY_TYPE)
        {
            return;
        }
    }
}

void SetGameType(const lua::Arguments& arguments, lua::ReturnValues&, void*)
{
    Level* level = RunningLevel();
    if (!arguments.is(0, Kind::KIND_NUMBER) || level == nullptr)
    {
        return;
    }
    const std::int32_t gameType = arguments.integerAt(0);
    if (gameType < static_cast<std::int32_t>(Constants::GameTypes::COUNT))
    {
        level->SetGameType(gameType > 0 ? static_cast<std::uint32_t>(gameType) : 0u);
    }
}

void GetGameScript(const lua::Arguments&, lua::ReturnValues& results, void*)
{
    if (const Level* level = RunningLevel())
    {
        results.add().setString(level->GetMPGameScript());
    }
}

void OnTargetDied(const lua::Arguments& arguments, lua::ReturnValues& results, void*)
{
    if (arguments.size() < 1)
    {
        return;
    }
    const lua::UserData* local = LocalPlayerCharacter(App().m_playerManager, false);
    results.add().setBool(local != nullptr && arguments.at(0)->getUserData() == local);
}

// ---- Music and sounds ----

void PlayMusic(const lua::Arguments& arguments, lua::ReturnValues&, void*)
{
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    const std::int32_t row = arguments.size() >= 2 ? SoundRow(arguments) : -1;
    if (sounds == nullptr || row < 0)
    {
        return;
    }
    sounds->PlayMusic(row, true, false, arguments.integerAt(1));
    const Level* level = RunningLevel();
    if (level != nullptr && row == level->m_musicId)
    {
        sounds->SetMusicState(sounds->m_ambient ? "ambient" : "combat");
    }
}

void PlaySound(const lua::Arguments& arguments, lua::ReturnValues&, void*)
{
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (arguments.size() < 4 || sounds == nullptr)
    {
        return;
    }
    // The music stops even when the name then names no sound.
    if (arguments.at(3)->getBool())
    {
        sounds->StopMusic(0);
    }
    const std::int32_t row = SoundRow(arguments);
    if (row >= 0)
    {
        (void)sounds->Play(row, arguments.at(1)->getBool(), arguments.integerAt(2), 0, false);
    }
}

void StopSound(const lua::Arguments& arguments, lua::ReturnValues&, void*)
{
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    const std::int32_t row = arguments.size() >= 2 ? SoundRow(arguments) : -1;
    if (sounds != nullptr && row >= 0)
    {
        sounds->Stop(row, arguments.integerAt(1));
    }
}

void Trace(const lua::Arguments&, lua::ReturnValues&, void*) {}

}  // namespace

void LuaScript::BindGlobals()
{
    struct Global
    {
        const char* name;
        lua::Callback callback;
    };
    static constexpr Global GLOBALS[] = {
        {"Include", &_Include},
        {"Trace", &Trace},
        {"SetInt", &_SetInt},
        {"GetInt", &_GetInt},
        {"AddToVFTable", &_AddToVFTable},
        {"PushVFTable", &_PushVFTable},
        {"PopVFTable", &_PopVFTable},
        {"ToFixed", &ToFixed},
        {"FromFixed", &FromFixed},
        {"MulFixed", &MulFixed},
        {"DivFixed", &DivFixed},
        {"Rand", &Rand},
        {"RandF", &RandF},
        {"BitNot", &BitNot},
        {"BitAnd", &BitAnd},
        {"BitOr", &BitOr},
        {"BitXOr", &BitXOr},
        {"GetPyCst", &GetPyCst},
        {"GetPyStruct", &GetPyOID},
        {"GetPyOID", &GetPyOID},
        {"CallPyScript", &CallPyScript},
        {"GetNumPlayers", &GetNumPlayers},
        {"GetHostPlayer", &GetHostPlayer},
        {"GetHostPlayerLevel", &GetHostPlayerLevel},
        {"GetHostPlayerDifficulty", &GetHostPlayerDifficulty},
        {"GetCurrentLevelRange", &GetCurrentLevelRange},
        {"GetGameObjectsByType", &GetGameObjectsByType},
        {"SetGameType", &SetGameType},
        {"GetGameScript", &GetGameScript},
        {"OnTargetDied", &OnTargetDied},
        {"PlayMusic", &PlayMusic},
        {"PlaySound", &PlaySound},
        {"StopSound", &StopSound},
    };
    static_assert(std::size(GLOBALS) == GLOBAL_COUNT);
    for (const Global& global : GLOBALS)
    {
        m_binder.bindFunction(global.name, global.callback, this);
    }
}
