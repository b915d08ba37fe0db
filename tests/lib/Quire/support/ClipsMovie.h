#pragma once

#include "QuireTestPaths.h"
#include "quire/player.h"
#include "quire/qu_file.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"
#include "support/ActionRecorder.h"

#include "Game/Menus/MenuFileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace quire_test
{

/// A writer-made movie of the test movies' folder loaded by a player (through the game's file
/// callbacks) whose action blocks an ActionRecorder records. The clips movie is described in
/// fixtures/clips_movie.json.
struct LoadedClipsMovie
{
    explicit LoadedClipsMovie(const char* file = "clips_movie.swf")
    {
        EXPECT_TRUE(MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR));
        quire::register_file_opener_callback([](const char* path)
                                             { return new quire::qu_file(path, "rb"); });
        owner = new quire::player;
        owner->set_action_executor(&recorder);
        movieRoot = owner->load_file(file);
    }
    ~LoadedClipsMovie()
    {
        movieRoot = nullptr;
        owner->clear_unused_instances();
        owner->clear_heap();
        // Clips freed with the heap return to the pools holding their movies.
        owner->clear_unused_instances();
        owner->clear_library();
        EXPECT_TRUE(MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR));
        quire::register_file_opener_callback(nullptr);
    }

    quire::sprite_instance* Clip() const
    {
        return static_cast<quire::sprite_instance*>(movieRoot->get_root_movie());
    }
    /// The child of clip (the root clip when null) named name; not owned.
    quire::character* Child(const char* name, quire::sprite_instance* clip = nullptr) const
    {
        return (clip != nullptr ? clip : Clip())
            ->get_display_list()
            .get_character_by_name(quire::qu_string(name));
    }
    void Advance() const { Clip()->advance(1.0f / 30.0f); }

    ActionRecorder recorder;
    quire::smart_ptr<quire::player> owner;
    quire::smart_ptr<quire::root> movieRoot;
};

}  // namespace quire_test
