#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Lights/LightSetManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/States/GSLevel.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>

// Initialisation turns the level's (or the creator's) naming of a character into a working one:
// the row, the sheet, the model, the body, the sounds and effects, the place and, for a player,
// the save, the starting equipment and the skill bar. Both stages run once.

namespace
{

/// The class a player gets while the save holds none.
constexpr const char* DEFAULT_PLAYER_CLASS = "KnightPlayerBase";
/// The level loading step from which a level runs.
constexpr int LEVEL_RUNNING_STEP = 38;

Level* RunningLevel()
{
    Level* level = GSLevel::s_level;
    return level != nullptr && level->m_loadStep >= LEVEL_RUNNING_STEP ? level : nullptr;
}

}  // namespace

// ---- Rows ----

std::int16_t Character::SafeGetCharPropsId()
{
    if (m_charPropsId != -1)
    {
        return m_charPropsId;
    }
    if (IsPlayer())
    {
        std::int32_t row = -1;
        if (m_playerSavegame != nullptr)
        {
            m_playerSavegame->SG_Load(PlayerSavegame::LOAD_HEADER);
            row = SG_GetPlayerClass();
        }
        if (row == -1)
        {
            row = Arrays::GetMemberIDByString<Arrays::CharacterTable>(DEFAULT_PLAYER_CLASS);
        }
        if (m_playerSavegame != nullptr)
        {
            SG_SetPlayerClass(row);
        }
        m_charPropsId = static_cast<std::int16_t>(row);
        return m_charPropsId;
    }
    if (!m_charTemplate.empty())
    {
        const Structs::CharTemplate* tpl =
            Arrays::RowAt<Arrays::Charater_Templates>(SafeGetCharPropsTemplateId());
        if (tpl != nullptr && tpl->CharInfoSize > 0)
        {
            const std::uint32_t pick = Random::Draw(false) % tpl->CharInfoSize;
            m_charPropsId = static_cast<std::int16_t>(tpl->CharInfo[pick].Name);
        }
    }
    else if (!m_charPropsName.empty())
    {
        const std::int32_t row =
            Arrays::GetMemberIDByString<Arrays::CharacterTable>(m_charPropsName.c_str());
        if (row < 0)
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "Character %s: no character row \"%s\"; default values",
                                      m_name.c_str(), m_charPropsName.c_str());
        }
        else
        {
            m_charPropsId = static_cast<std::int16_t>(row);
        }
    }
    return m_charPropsId;
}

std::int16_t Character::SafeGetCharPropsTemplateId()
{
    if (!m_charTemplate.empty())
    {
        const std::int32_t row =
            Arrays::GetMemberIDByString<Arrays::Charater_Templates>(m_charTemplate.c_str());
        if (row < 0)
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "Character %s: no character template \"%s\"", m_name.c_str(),
                                      m_charTemplate.c_str());
        }
        m_charTemplateId = static_cast<std::int16_t>(row);
    }
    return m_charTemplateId;
}

bool Character::IsLocalPlayer() const
{
    return IsPlayer() && !IsRemotelyUpdated();
}

// ---- Stages ----

void Character::InitPost()
{
    if (m_initPostDone)
    {
        return;
    }
    m_initPostDone = true;
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    ObjectManager* objects = Singleton<Application>::s_inst.m_objectManager;
    if (!m_startingWaypoint.empty() && objects != nullptr)
    {
        if (const ObjectBase* waypoint =
                objects->GetObjectByName(m_startingWaypoint.c_str(), -1, false).GetObject();
            waypoint != nullptr && waypoint->IsGameObject())
        {
            GetController()->Cmd_MoveTo(static_cast<const GameObject*>(waypoint)->GetPosition());
        }
    }
    const std::int16_t row = SafeGetCharPropsId();
    LoadBaseProperties(row);
    RecalcProperties(true);
    // The design row names the body; the level's "dae" stays only for a row that names none.
    if (const char* model = GetCharModelName())
    {
        m_modelFile = model;
    }
    const PropertySheet& base = GetBaseSheet();
    m_scale = Point3D<float>(static_cast<float>(base[PROP_SCALE_X]) * 0.01f,
                             static_cast<float>(base[PROP_SCALE_X + 1]) * 0.01f,
                             static_cast<float>(base[PROP_SCALE_X + 2]) * 0.01f);
    GameObject::InitPost();
    if (!MeetCondition())
    {
        SetVisible(false);
        Delete();
        return;
    }
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_Load(PlayerSavegame::LOAD_INIT);
    }
    const Structs::AIProps* ai = GetCharAI();
    // A remote player and a monster row that asks for it load their script step by step
    // later; every other character loads it at the end of this stage.
    m_delayedLoad = IsPlayer() ? !IsLocalPlayer() : (ai != nullptr && ai->DelayedLoad);
    RegisterCharacterFXTable();
    CharAnimator::SetAnimationSet();
    _InitSounds();
    if (IsPlayer())
    {
        InitPostPlayer(row);
    }
    m_fadeInTime = static_cast<float>(PROPS_Get(PROP_FADE_IN));
    m_fadeOutTime = static_cast<float>(PROPS_Get(PROP_FADE_OUT));
    (void)SetInitialPosition(m_position);
    SetPosition(m_initialPosition, true);
    m_initialRotation = m_rotation;
    if (VisualObject* visual = GetVisualObject())
    {
        visual->ApplyMeshBox();
    }
    // An offline player revives where it came into the level until a checkpoint moves it.
    m_revivePosition = m_initialPosition;
    Revive(nullptr, true);
    _InitHpMp();
    if (!m_delayedLoad)
    {
        LoadScriptProcess();
        InitScriptProcess(false);
    }
    AddToGroup(this);
}

void Character::InitPostPlayer(std::int16_t row)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_Load(PlayerSavegame::LOAD_PROGRESS);
        if (const ::Level* level = RunningLevel())
        {
            SG_SetGameDifficulty(level->m_difficulty);
        }
    }
    if (IsLocalPlayer())
    {
        _InitEquipment();
        ResetGearsProperties();
        if (m_playerSavegame != nullptr)
        {
            m_playerSavegame->SG_TryQuestSync();
        }
    }
    LoadBaseProperties(row);
    LoadGearsProperties();
    RecalcProperties(true);
    if (IsLocalPlayer())
    {
        _InitSkillsSlots();
    }
    m_goldCap = GOLD_CAP;
    m_potionCap = std::max(PROPS_GetInt(PROP_MAX_POTIONS), 0);
    MakePlayerMarkers();
}

void Character::InitFinal()
{
    if (m_initFinalDone)
    {
        return;
    }
    m_initFinalDone = true;
    if (GetSpawnRoll() >= 0 || IsMarkedForDeletion())
    {
        return;
    }
    GameObject::InitFinal();
    if (IsFaerie() || IsFollower())
    {
        if (const Character* hero =
                LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true))
        {
            Point3D<float> facing;
            hero->GetLookAtVec(facing);
            SetPosition(hero->GetTargetPosition() + facing, true);
        }
    }
    if (VisualObject* visual = GetVisualObject())
    {
        visual->SetLightSet(
            LightSetManager::GetLightSetIdFromName(IsPlayer() ? "SceneLight" : "MonsterLight"));
    }
    AI_InitFinal();
    const int preset = GetPreSetAIState();
    if (preset == STATE_LIMBUS || preset == STATE_PRESPAWN)
    {
        SM_SetPreSpawnState();
    }
    else
    {
        SM_SetIdleState(false);
    }
    if (IsLocalPlayer())
    {
        RecalcProperties(true);
        m_potionCap = std::max(PROPS_GetInt(PROP_MAX_POTIONS), 0);
        SG_SetPlayerLevel(GetLevel());
        SG_Save();
    }
}

void Character::InitAll()
{
    InitPost();
    InitFinal();
}

void Character::InitSpawned(int characterRow, const Point3D<float>& position)
{
    m_charPropsId = static_cast<std::int16_t>(characterRow);
    m_isSpawned = true;
    (void)SetInitialPosition(position);
    SetPosition(m_initialPosition, true);
    InitPost();
    InitFinal();
    SetVisible(true);
    SM_SetSpawnState(false, false);
}

// ---- Parts ----

void Character::RegisterCharacterFXTable()
{
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    for (const std::int32_t set : {GetFXFootprint(), GetFXBlood(), GetFXBloodDeath()})
    {
        effects.RegisterFXSetToLoad(set);
    }
}

void Character::_InitHpMp()
{
    RegenHP(-1);
    RegenMP(-1);
}

void Character::_InitSounds()
{
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    const Structs::CharSounds* row = GetCharSounds();
    if (sounds == nullptr || row == nullptr)
    {
        return;
    }
    for (const auto& [list, size] :
         {std::pair{row->Hurt, row->HurtSize}, std::pair{row->Die, row->DieSize},
          std::pair{row->ImpactVsFlesh, row->ImpactVsFleshSize},
          std::pair{row->ImpactVsMetal, row->ImpactVsMetalSize}})
    {
        for (std::uint32_t i = 0; i < size; ++i)
        {
            sounds->LoadSound(list[i]);
        }
    }
}

void Character::_InitEquipment()
{
    if (!IsLocalPlayer())
    {
        return;
    }
    if (GetNumItems() == 0 && m_gold == 0)
    {
        AddLoot(GetLoot(), 0, 0, -1, false);
        for (int index = 0; index < GetNumItems(); ++index)
        {
            (void)EquipItemAuto(index);
        }
    }
}

void Character::_InitSkillsSlots()
{
    if (m_playerSavegame == nullptr || m_playerSavegame->SG_HasSkillSlots())
    {
        return;
    }
    // The skill bar of each equipment set starts with skill 0; sets are not swapped until
    // equipment sets arrive, so both land in the one bar.
    (void)m_playerSavegame->SG_SetSkillInSlot(0, 0);
    if (m_playerSavegame->SG_GetSkillLevel(0) == 0)
    {
        (void)IncSkill(0, false);
    }
}

void Character::InitializePlayerSavegame()
{
    m_ownedSavegame = std::make_unique<PlayerSavegame>();
    m_playerSavegame = m_ownedSavegame.get();
    m_playerSavegame->SG_StartNewGame();
    m_playerSavegame->SG_SetPlayer(this);
}
