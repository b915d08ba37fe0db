// The first light tweaker of the running sample dungeon set through the project's debugger
// client: a fog colour sent by the client is the level's clear colour on the next frame. The
// game runs in a network namespace of its own, its debugger on the loopback there.
#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Shell/Screenshot.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/LevelGame.h"
#include "support/NetNamespace.h"

#include "ferrix/video/CImage.h"
#include "fxdbg/Decode.h"
#include "fxdbg/Tweak.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace debugger_session;

/// The game with its debugger listening, made inside the namespace's child.
class DebuggedGame : public LevelGame
{
public:
    DebuggedGame() : LevelGame(true, LOOPBACK) {}
    void TestBody() override {}
    using LevelGame::Frame;
    using LevelGame::StartLevel;
    using LevelGame::StartToFirstMenu;
};

/// The colour of the screen pixel (x, y), rows from the top; 0 without a picture.
ferrix::video::SColor PixelAt(int x, int y)
{
    const boost::intrusive_ptr<ferrix::video::CImage> shot =
        TakeScreenshot(*Singleton<Application>::s_inst.m_device->getVideoDriver());
    if (!shot)
    {
        return ferrix::video::SColor(0);
    }
    const ferrix::core::u8* p = shot->getData() + y * shot->getPitch() + x * 3;
    return ferrix::video::SColor(255, p[0], p[1], p[2]);
}

/// Sends request, then waits, running game frames, until the game answered a clock request
/// sent after it; the messages that came before that answer.
std::vector<fxdbg::Message> Exchange(DebuggedGame& game, fxdbg::Connection& client,
                                     std::uint32_t request,
                                     const std::vector<std::uint8_t>& payload)
{
    return whileRunning(
        [&] { game.Frame(); },
        [&]
        {
            std::vector<fxdbg::Message> messages;
            fxdbg::Message message;
            if (!client.send(request, payload) || !client.send(fxdbg::GET_TIME, {}))
            {
                return messages;
            }
            while (client.receive(message, ARRIVAL_MS) && message.type != fxdbg::TIME)
            {
                messages.push_back(message);
            }
            return messages;
        });
}

int TweakTheFogColour()
{
    Checks check;
    DebuggedGame game;
    check(game.StartToFirstMenu() && game.StartLevel("dungeon_crypt.mlx"), "the dungeon runs");
    std::unique_ptr<fxdbg::Connection> client = fxdbg::Connection::open(LOOPBACK, 7940, ANSWER_MS);
    ferrix::debugger::CDebugger* debugger = Singleton<Application>::s_inst.m_device->getDebugger();
    for (int frame = 0; frame < 100 && client != nullptr && !debugger->isConnected(); ++frame)
    {
        game.Frame();
    }
    check(client != nullptr && debugger->isConnected(), "the client connects");
    if (client == nullptr || GSLevel::s_level == nullptr)
    {
        return check.Result();
    }
    std::uint32_t id = 0;
    bool listed = false;
    for (const fxdbg::Message& message : Exchange(game, *client, fxdbg::GET_TWEAKABLES, {}))
    {
        fxdbg::Tweakable tweakable;
        if (fxdbg::decodeTweakableAdded(message, tweakable) && tweakable.name == "PlayerLight")
        {
            id = tweakable.id;
            listed = tweakable.document.find("m_fogColor") != std::string::npos;
        }
    }
    check(listed, "the player's light tweaker is listed with its fog colour");

    // A spot of the screen where only the cleared background shows: right of the corridor's
    // ground, below the HUD's skill buttons.
    const int x = 660;
    const int y = 440;
    check(PixelAt(x, y) == ferrix::video::SColor(255, 0, 0, 0), "the background starts black");
    std::vector<std::uint8_t> payload = fxdbg::u32Payload({id});
    const std::vector<std::uint8_t> document =
        fxdbg::valuesDocument({"color", "m_fogColor", "ffc81e28", "", ""});
    payload.insert(payload.end(), document.begin(), document.end());
    (void)Exchange(game, *client, fxdbg::SET_TWEAKABLE_VALUES, payload);
    const LevelConfig& config = *GSLevel::s_level->m_levelConfig;
    check(config.m_fogColor == Point3D<float>(200, 30, 40) &&
              config.m_clearColor == Point3D<float>(200, 30, 40),
          "the level's fog and clear colours follow");
    game.Frame();
    check(PixelAt(x, y) == ferrix::video::SColor(255, 200, 30, 40),
          "the next frame clears to the tweaked colour");
    return check.Result();
}

TEST(PlayerLightTweakerDebuggerTest, AFogColourSentByTheDebuggerClientShowsOnTheNextFrame)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(TweakTheFogColour));
}

}  // namespace
