#pragma once

#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Level/Level.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/States/GSLevel.h"
#include "support/ProjectileWorld.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/// A level file of the sample bundle loaded through all its steps, as the game loads it, with
/// the local player's hero made of the class row heroClass ("" for the default class).
class SampleLevelWorld : public ProjectileWorld
{
protected:
    ~SampleLevelWorld() override
    {
        PlayerSavegame::s_newGameClass.clear();
        m_loaded.reset();
        GSLevel::s_level = &m_level;
    }

    /// Loads file (a bundle path) to its last step; withSave: as a level of the level list in
    /// slot 0, with its level save restored, entered from a level of hub previousHub (-1: from
    /// no level). False when a step fails.
    [[nodiscard]] bool LoadLevel(const char* file, const char* heroClass, bool withSave = false,
                                 int previousHub = -1)
    {
        PlayerSavegame::s_newGameClass = heroClass;
        m_loaded = withSave ? std::make_unique<Level>(file, 0, 0, 0, 0, true, false, previousHub, 0)
                            : std::make_unique<Level>();
        m_loaded->m_fileOpener = &OpenBundleFile;
        m_loaded->m_name = file;
        GSLevel::s_level = m_loaded.get();
        for (int guard = 0; guard < 1000; ++guard)
        {
            if (m_loaded->m_loadStep == Level::LOAD_STEP_END_OF_LOADING_SCREEN)
            {
                m_loaded->EndLoadingScreen();
            }
            else if (m_loaded->_LoadProcess())
            {
                return true;
            }
        }
        return false;
    }
    /// The local player's character; not owned.
    Character* Hero() { return LocalPlayerCharacter(&m_players, true); }
    template <class T = GameObject>
    T* Named(const char* name)
    {
        return static_cast<T*>(m_manager.GetObjectByName(name, -1, false).GetObject());
    }

    std::unique_ptr<Level> m_loaded;
};
