#pragma once

#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Singleton.h"
#include "support/CharacterRows.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"

#include <cstdint>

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
        Character* hero = Character::CreatePlayer(0, 0, 0, "PlayerCharacter0", false, false);
        m_players.GetLocalPlayer(0, true)->m_character = hero;
        return hero;
    }
    /// A character of the given AI row, whatever its character row; not owned.
    Character* MakeOfAI(const char* name, std::int32_t ai)
    {
        Character* character = MakeCharacter(name, "Goblin");
        SetAIRow(*character, ai);
        return character;
    }

    const SampleArrays m_arrays;
};
