// The thirteen objective kinds and their factory. A kind number read from the design data
// indexes the factory only after a range check: an unknown kind makes no objective and is
// logged with the quest or event that holds it.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Triggers/TriggerZone.h"
#include "Game/Quests/Objective.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/Quests/TalkMarker.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <memory>

namespace
{

using QuestSupport::RunningLevel;

/// The running level's row of the level list, -1 without a level.
std::int32_t RunningLevelRow()
{
    const Level* level = RunningLevel();
    return level != nullptr ? level->m_levelIndex : -1;
}

bool LevelMatches(std::int32_t level)
{
    return level == -1 || level == RunningLevelRow();
}

const std::list<Character*>* LevelCharacters()
{
    const ObjectManager* objects = Singleton<Application>::s_inst.m_objectManager;
    return objects != nullptr ? &objects->GetCharacters() : nullptr;
}

/// The first character of the level whose character row is row; null when none.
Character* FirstCharacterOfRow(std::int32_t row)
{
    if (const auto* characters = LevelCharacters())
    {
        for (Character* character : *characters)
        {
            if (character != nullptr && character->SafeGetCharPropsId() == row)
            {
                return character;
            }
        }
    }
    return nullptr;
}

/// The squared distance between a and b on the three axes.
float SquaredDistance(const Point3D<float>& a, const Point3D<float>& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// ---- Automatic ----

class Objective_Automatic final : public Objective
{
public:
    void Compile() override
    {
        m_valid = true;
        Complete();
    }
    void Register() override {}
    void Unregister() override {}
};

// ---- Kill and clear ----

/// Kinds 0, 1, 10 and 11: kills of characters whose row (or template row) is EnemyType.
class ObjectiveTemplate_KillCharacter final : public Objective_SavedQty
{
public:
    ObjectiveTemplate_KillCharacter(bool byTemplate, bool clear)
        : m_byTemplate(byTemplate), m_clear(clear)
    {
    }

    /// A kill's goal is the record's, known in every level; a clear's is the targets the
    /// level holds, known only once compiled in it (0 before).
    std::int32_t GetGoal() const override { return m_clear ? m_targetCount : m_record->Value; }

    /// The nearest living targets to the local hero, as many as are still wanted (unordered).
    void GetPositions(std::vector<Point3D<float>>& positions) const override
    {
        positions.clear();
        const std::int32_t wanted = m_targetCount - m_count;
        const auto* characters = LevelCharacters();
        if (wanted < 1 || characters == nullptr)
        {
            return;
        }
        const Character* hero =
            LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, false);
        const Point3D<float> from = hero != nullptr ? hero->GetPosition() : Point3D<float>();
        std::vector<float> distances;
        const std::int32_t type = EnemyType();
        for (Character* character : *characters)
        {
            if (character == nullptr || character->IsDead() || !Matches(character, type))
            {
                continue;
            }
            const float distance = SquaredDistance(character->GetPosition(), from);
            if (static_cast<std::int32_t>(positions.size()) < wanted)
            {
                positions.push_back(character->GetPosition());
                distances.push_back(distance);
                continue;
            }
            const auto farthest = std::max_element(distances.begin(), distances.end());
            if (*farthest > distance)
            {
                positions[static_cast<std::size_t>(farthest - distances.begin())] =
                    character->GetPosition();
                *farthest = distance;
            }
        }
    }

    void Compile() override
    {
        const std::int32_t level = m_clear ? m_record->OID1 : m_record->OID2;
        const std::int32_t type = EnemyType();
        if (!LevelMatches(level))
        {
            return;
        }
        std::int32_t present = 0;
        if (const auto* characters = LevelCharacters())
        {
            for (Character* character : *characters)
            {
                present += character != nullptr && Matches(character, type) ? 1 : 0;
            }
        }
        // A plain type absent from the level may still arrive with a spawn of its cached kind.
        const bool cached =
            !m_byTemplate && present == 0 && Character::HasCharOIDInCache(type) != 0;
        if (m_clear)
        {
            m_targetCount = present > 0 ? present : cached ? 1 : 0;
            m_valid = m_targetCount > 0;
        }
        else
        {
            m_targetCount = m_record->Value;
            m_valid = m_targetCount > 0 && (present > 0 || cached);
        }
        if (m_valid && m_count >= m_targetCount)
        {
            Complete();
            Unregister();
        }
    }

protected:
    void handleEvent(const QuestEvent& event) override
    {
        if (event.m_subject == EnemyType())
        {
            CountEvent(event);
        }
    }

private:
    std::int32_t EnemyType() const { return m_clear ? m_record->OID2 : m_record->OID1; }
    bool Matches(Character* character, std::int32_t type) const
    {
        return (m_byTemplate ? character->SafeGetCharPropsTemplateId()
                             : character->SafeGetCharPropsId()) == type;
    }

    bool m_byTemplate;
    bool m_clear;
    std::int32_t m_targetCount = 0;
};

// ---- Interactions ----

/// Kinds 2, 3, 5, 7, 8 and 9: interactions with the object (or, talking, the character row)
/// Object, Qty times.
class ObjectiveTemplate_InteractWith : public Objective_SavedQty
{
public:
    std::int32_t GetGoal() const override { return m_record->Value; }

    void Compile() override
    {
        m_target = m_record->OID1;
        if (m_target == -1)
        {
            return;
        }
        m_valid = true;
        if (m_count >= GetGoal())
        {
            Complete();
            Unregister();
        }
    }

protected:
    void handleEvent(const QuestEvent& event) override
    {
        if (event.m_subject == m_target)
        {
            CountEvent(event);
        }
    }

    std::int32_t m_target = -1;
};

/// Kind 5: also marks the character to talk to while the objective listens or shows a marker.
class Objective_TalkToNPC final : public ObjectiveTemplate_InteractWith
{
public:
    void Register() override
    {
        ObjectiveTemplate_InteractWith::Register();
        SetMarkerFlag(true);
    }
    void Unregister() override
    {
        ObjectiveTemplate_InteractWith::Unregister();
        SetMarkerFlag(false);
    }
    void InstallObjectiveMarker(int priority, int questState) override
    {
        RemoveObjectiveMarker();
        SetMarkerFlag(true);
        if (const Character* npc = MarkedCharacter())
        {
            m_marker.Show(*npc, priority, questState);
        }
    }
    void RemoveObjectiveMarker() override
    {
        SetMarkerFlag(false);
        m_marker.Hide();
    }

private:
    /// The character to talk to when the objective is valid and of the talk kind; null else.
    Character* MarkedCharacter() const
    {
        return m_valid && m_record->Type == KIND_TALK_TO_NPC ? FirstCharacterOfRow(m_target)
                                                             : nullptr;
    }
    void SetMarkerFlag(bool set) const
    {
        if (Character* npc = MarkedCharacter())
        {
            npc->m_hasTalkQuestMarker = set;
        }
    }

    TalkMarker m_marker;
};

// ---- Zone ----

/// Kind 4: a player (or a character of row Character) enters the zone named Object.
class Objective_MoveInZone final : public Objective_EventReceiver
{
public:
    void Compile() override
    {
        ObjectManager* objects = Singleton<Application>::s_inst.m_objectManager;
        const char* name = m_record->Str2 != nullptr ? m_record->Str2 : "";
        m_zone = objects != nullptr
                     ? static_cast<GameObject*>(objects->GetObjectByName(name, -1, false, nullptr))
                     : nullptr;
        if (m_zone == nullptr)
        {
            return;
        }
        const std::int32_t row = m_record->OID2;
        m_valid = row == -1 || FirstCharacterOfRow(row) != nullptr ||
                  Character::HasCharOIDInCache(row) != 0;
    }

    /// The zone when it is in the level, else the first exit toward the objective's level.
    void GetPositions(std::vector<Point3D<float>>& positions) const override
    {
        positions.clear();
        if (m_zone != nullptr)
        {
            positions.push_back(m_zone->GetPosition());
            return;
        }
        const ObjectManager* objects = Singleton<Application>::s_inst.m_objectManager;
        if (objects == nullptr)
        {
            return;
        }
        for (const auto& [id, entry] : objects->GetObjects())
        {
            const auto* exit = dynamic_cast<const TriggerZoneExitLevel*>(entry.object);
            if (exit != nullptr && exit->GetTargetLevel() == m_record->OID1)
            {
                positions.push_back(exit->GetPosition());
                return;
            }
        }
    }

protected:
    void handleEvent(const QuestEvent& event) override
    {
        const auto& entry = static_cast<const QE_MoveInZone&>(event);
        if (entry.m_zone != m_zone)
        {
            return;
        }
        if (entry.m_object != nullptr || !entry.m_fromNetwork)
        {
            auto* character = dynamic_cast<Character*>(entry.m_object);
            const std::int32_t row = character != nullptr ? character->SafeGetCharPropsId() : -1;
            const bool player = entry.m_object != nullptr && entry.m_object->IsPlayer();
            if (m_record->OID2 == -1 ? !(player || row == -1) : row != m_record->OID2)
            {
                return;
            }
        }
        Complete();
        Unregister();
        event.m_counted = !event.m_fromNetwork;
    }

private:
    GameObject* m_zone = nullptr;
};

// ---- Gathering ----

/// Kind 12: the owner holds Qty items of the row Loot; stays registered once complete.
class Objective_GatherLoot final : public Objective_EventReceiver
{
public:
    std::int32_t GetGoal() const override { return m_record->Value; }
    std::int32_t GetCount() const override { return m_count; }

    void Compile() override
    {
        const std::int32_t loot = m_record->OID2;
        if (loot == -1 || GetGoal() <= 0)
        {
            return;
        }
        if (RunningLevel() == nullptr)
        {
            ReportAssertFailure("lvl != 0", __FILE__, __LINE__);
            return;
        }
        if (!LevelMatches(m_record->OID1))
        {
            return;
        }
        if (m_owner == nullptr)
        {
            ReportAssertFailure("m_owner != 0", __FILE__, __LINE__);
            return;
        }
        m_count = HeldQuantity();
        m_valid = true;
        if (m_count >= GetGoal())
        {
            Complete();
        }
    }

    void Register() override
    {
        const bool wasRegistered = m_registered;
        Objective_EventReceiver::Register();
        if (m_valid && !wasRegistered)
        {
            ++m_owner->m_activeQuestGatheredItemIds[m_record->OID2];
        }
    }

    void Unregister() override
    {
        const bool wasRegistered = m_registered;
        Objective_EventReceiver::Unregister();
        if (!m_valid || !wasRegistered)
        {
            return;
        }
        auto& watched = m_owner->m_activeQuestGatheredItemIds;
        const auto entry = watched.find(m_record->OID2);
        if (entry == watched.end())
        {
            ReportAssertFailure("iter != m_activeQuestGatheredItemIds.end()", __FILE__, __LINE__);
            return;
        }
        if (--entry->second == 0)
        {
            watched.erase(entry);
        }
    }

protected:
    void handleEvent(const QuestEvent& event) override
    {
        if (event.m_subject != m_record->OID2 || event.m_object != m_owner)
        {
            return;
        }
        if (event.m_fromNetwork)
        {
            m_count = std::min(event.m_count, GetGoal());
        }
        else
        {
            m_count = HeldQuantity();
            event.m_counted = true;
            event.m_count = m_count;
        }
        if (m_count >= GetGoal())
        {
            Complete();
        }
    }

private:
    std::int32_t HeldQuantity() const
    {
        const ItemInstance* item = m_owner->FindItem(m_record->OID2);
        return item != nullptr ? item->GetQty() : 0;
    }

    std::int32_t m_count = 0;
};

}  // namespace

std::unique_ptr<Objective> CreateObjective(const Structs::v2QuestObjectiveStub& record,
                                           const char* owner)
{
    std::unique_ptr<Objective> objective;
    switch (record.Type)
    {
        case 0:
            objective = std::make_unique<ObjectiveTemplate_KillCharacter>(false, false);
            break;
        case 1:
            objective = std::make_unique<ObjectiveTemplate_KillCharacter>(false, true);
            break;
        case 2:
        case 3:
        case 7:
        case 8:
        case 9:
            objective = std::make_unique<ObjectiveTemplate_InteractWith>();
            break;
        case 4:
            objective = std::make_unique<Objective_MoveInZone>();
            break;
        case 5:
            objective = std::make_unique<Objective_TalkToNPC>();
            break;
        case 6:
            objective = std::make_unique<Objective_Automatic>();
            break;
        case 10:
            objective = std::make_unique<ObjectiveTemplate_KillCharacter>(true, false);
            break;
        case 11:
            objective = std::make_unique<ObjectiveTemplate_KillCharacter>(true, true);
            break;
        case 12:
            objective = std::make_unique<Objective_GatherLoot>();
            break;
        default:
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "quests: %s: objective kind %d is not one of 0 to %d; "
                                      "refused",
                                      owner != nullptr ? owner : "?", static_cast<int>(record.Type),
                                      Objective::KIND_COUNT - 1);
            return nullptr;
    }
    objective->SetRecord(record.Type, &record);
    return objective;
}
