// The world objects' sounds reach the speakers: each row's sound, played through the game's
// sound manager at the object's place, comes out of the mixer at its own tone.
#include "Game/Objects/Containers/DestructibleContainer.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Traps/TriggerTrap.h"
#include "support/SoundOutput.h"
#include "support/WorldObjectWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using WorldObjectSoundTest = WorldObjectWorld;

TEST_F(WorldObjectSoundTest, EachObjectSoundsItsRowsToneWhereItStands)
{
    const struct
    {
        const char* what;
        double toneHz;
        std::function<void()> act;
    } cases[] = {
        {"door opening", 607.0,
         [this]
         {
             Build<Door>("Door", "door",
                         {{"data", "Crypt_Door"}, {"opened", "0"}, {"dimensions", "100,400,300"}})
                 ->Open(false);
         }},
        {"door closing", 644.0,
         [this]
         {
             Build<Door>("Door", "open_door",
                         {{"data", "Crypt_Door"}, {"opened", "1"}, {"dimensions", "100,400,300"}})
                 ->Close(false);
         }},
        {"chest", 681.0,
         [this]
         {
             Build<OpenableContainer>("OpenableContainer", "chest", {{"data_desc", "Chest_Common"}})
                 ->Interact(nullptr);
         }},
        {"barrel", 1051.0,
         [this]
         {
             Build<DestructibleContainer>("DestructibleContainer", "barrel",
                                          {{"data_desc", "Barrel"}})
                 ->Interact(nullptr);
         }},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SoundOutput output(std::to_string(index++));
        ZellSoundManager* sounds = ZellSoundManager::GetInstance();
        ASSERT_NE(sounds, nullptr);
        sounds->SetListenerPos({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 100, 2000, 1.0f);
        c.act();
        output.Wait(0.5);
        const Capture capture = output.Finish();
        EXPECT_GT(capture.Rms(), 0.002);
        EXPECT_NEAR(capture.LoudFrequencyHz(), c.toneHz, 20.0);
    }
}

}  // namespace
