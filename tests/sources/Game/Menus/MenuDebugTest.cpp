// The debug overlay's toggle file, its damaged forms read in a memory-limited child, and the
// lobby's list refresh over the sample bundle's shared movie.
#include "Game/Menus/MenuDebug.h"

#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMultiplayerLobbyMulti.h"
#include "GameTestPaths.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/SaveFolder.h"

#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/character.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

/// The toggles 0, 3, 6, ... on.
void SetPattern(MenuDebugHUD& overlay)
{
    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        overlay.SetToggle(i, i % 3 == 0);
    }
}

/// The toggles as "1" and "0".
std::string Toggles(const MenuDebugHUD& overlay)
{
    std::string bits;
    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        bits += overlay.GetToggle(i) ? '1' : '0';
    }
    return bits;
}

std::string Count(std::uint32_t count)
{
    return std::string{static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF),
                       static_cast<char>((count >> 16) & 0xFF),
                       static_cast<char>((count >> 24) & 0xFF)};
}

TEST(MenuDebugHUDTest, TheToggleFileRoundTripsACountOf22AndOneBytePerToggle)
{
    const testing_support::SaveFolder saves;
    MenuDebugHUD& overlay = *MenuDebugHUD::GetInstance();
    SetPattern(overlay);
    ASSERT_TRUE(overlay.SaveToFile());
    std::ifstream in(saves / MenuDebugHUD::TOGGLE_FILE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string expected = Count(22);
    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        expected += static_cast<char>(i % 3 == 0 ? 1 : 0);
    }
    EXPECT_EQ(bytes, expected);

    const std::string saved = Toggles(overlay);
    for (std::size_t i = 0; i < MenuDebugHUD::TOGGLE_COUNT; ++i)
    {
        overlay.SetToggle(i, !overlay.GetToggle(i));
    }
    ASSERT_TRUE(overlay.LoadFromFile());
    EXPECT_EQ(Toggles(overlay), saved);
}

TEST(MenuDebugHUDTest, ADamagedOrMissingToggleFileKeepsTheTogglesWithOneLogLine)
{
    const testing_support::SaveFolder saves;
    const std::string path = saves / MenuDebugHUD::TOGGLE_FILE;
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        256u << 20,
        [&path]() -> std::string
        {
            struct Case
            {
                const char* what;
                bool write;
                std::string bytes;
                bool read;
                const char* log;  ///< a piece of the one log line, "" for none
            };
            const std::string allOn(MenuDebugHUD::TOGGLE_COUNT, '\x07');
            const Case cases[] = {
                {"no file", false, "", false, ""},
                {"empty", true, "", false, "short count"},
                {"three bytes", true, "\x16\0\0", false, "short count"},
                {"count 21", true, Count(21) + allOn.substr(1), false, "count is not 22"},
                {"count 2^32-1", true, Count(0xFFFFFFFFu) + allOn, false, "count is not 22"},
                {"toggles cut short", true, Count(22) + allOn.substr(5), false,
                 "short toggle list"},
                {"any non-zero byte is on", true, Count(22) + allOn, true, ""},
            };
            std::string report;
            MenuDebugHUD& overlay = *MenuDebugHUD::GetInstance();
            for (const Case& c : cases)
            {
                std::remove(path.c_str());
                if (c.write)
                {
                    std::ofstream(path, std::ios::binary) << c.bytes;
                }
                SetPattern(overlay);
                const std::string before = Toggles(overlay);
                std::string log;
                bool read = false;
                {
                    const testing_support::CapturingLogger logger;
                    read = overlay.LoadFromFile();
                    log = logger.text();
                }
                const std::string after = Toggles(overlay);
                const bool kept = after == before;
                const bool logged = *c.log == '\0' ? log.empty()
                                                   : log.find(c.log) != std::string::npos &&
                                                         log.find(MenuDebugHUD::TOGGLE_FILE) == 0 &&
                                                         log.find('\n') == log.size() - 1;
                if (read != c.read || kept == c.read || !logged ||
                    (c.read && after != std::string(MenuDebugHUD::TOGGLE_COUNT, '1')))
                {
                    report += std::string(c.what) + ": read " + (read ? "yes" : "no") +
                              ", toggles " + after + ", log [" + log + "]\n";
                }
            }
            return report;
        },
        60);
    ASSERT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "");
}

/// The lobby's count of list refreshes in the shared movie; -1 when unset.
double Refreshes(Folio* shared)
{
    quire::as_value value;
    return shared->GetFlashRoot()->get_member(quire::qu_stringi("playerListUpdates"), &value)
               ? value.to_number()
               : -1.0;
}

TEST(MenuMultiplayerLobbyMultiTest, TheLobbyRefreshesItsPlayersListOnEveryUpdateWhileShown)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
    MenuManager menus;
    while (!menus.Init())
    {
    }
    Folio* shared = menus.m_multiMenuManager.GetMovie(MenuManager::MOVIE_SHARED);
    ASSERT_NE(shared, nullptr);
    shared->Update(1, false);
    MenuMultiplayerLobbyMulti* lobby = MenuMultiplayerLobbyMulti::GetInstance();
    ASSERT_EQ(lobby->GetMovie(), shared);
    EXPECT_EQ(Refreshes(shared), 0.0);
    menus.PushMenu(MenuMultiplayerLobbyMulti::NAME);
    for (int frame = 0; frame < 3; ++frame)
    {
        menus.Update(false);
    }
    EXPECT_EQ(Refreshes(shared), 3.0);
    menus.PopMenu(MenuMultiplayerLobbyMulti::NAME);
    menus.Update(false);
    EXPECT_EQ(Refreshes(shared), 3.0);
}

}  // namespace
