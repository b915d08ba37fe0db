#pragma once

#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Singleton.h"
#include "support/CharacterRows.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

/// A running level with the sample bundle's design data, in which characters are made through
/// the object manager from their character-table rows.
class CharacterWorld : public ObjectWorld
{
protected:
    /// The characters' animation sets go with the world.
    ~CharacterWorld() override { Singleton<AnimSetManager>::s_inst.Flush(); }

    /// The row of the character table named name (-1 when absent).
    static std::int32_t Row(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::CharacterTable>(name);
    }
    /// A character of row rowName, initialised as a level would; not owned.
    Character* MakeCharacter(const char* name, const char* rowName)
    {
        auto* character = Make<Character>("Character", name);
        character->m_charPropsName = rowName;
        character->InitPost();
        return character;
    }
    /// A hero made as the game makes a player's, taken by local player 0; not owned.
    Character* MakeLocalHero()
    {
        Character* hero = Character::CreatePlayer(0, 0, 0, "PlayerCharacter_0", false, false);
        m_players.GetLocalPlayer(0, false).m_character = hero;
        return hero;
    }
    /// Level updates that remove the characters deleted; a player's character that the
    /// manager lets go rather than frees (its player keeps it) is freed here in the player's
    /// place, so no character outlives the test.
    void RemoveDeleted(const std::vector<Character*>& deleted)
    {
        std::vector<int> ids;
        for (const Character* c : deleted)
        {
            ids.push_back(c->GetId());
        }
        const auto removed = [&]
        {
            return std::none_of(ids.begin(), ids.end(),
                                [&](int id) { return m_manager.GetObjects().count(id) != 0; });
        };
        for (int update = 0; update < MAX_REMOVAL_UPDATES && !removed(); ++update)
        {
            m_manager.Update(1.0f);
        }
        for (std::size_t i = 0; i < deleted.size(); ++i)
        {
            if (m_manager.GetObjects().count(ids[i]) == 0)
            {
                const std::unique_ptr<Character> letGo(deleted[i]);
            }
        }
    }
    /// A character of the given AI row, whatever its character row; not owned.
    Character* MakeOfAI(const char* name, std::int32_t ai)
    {
        Character* character = MakeCharacter(name, "Goblin");
        SetAIRow(*character, ai);
        return character;
    }

    /// The removal waits out each object's deletion countdown.
    static constexpr int MAX_REMOVAL_UPDATES = 8;

    const SampleArrays m_arrays;
};
