#pragma once

#include "Game/Menus/MenuBase.h"

#include <cstdint>
#include <vector>

/// The loading screen ("menu_Loading") until the flash menus arrive: on "onProgress" it reads
/// the running level's loading progress as its movie's progress bar would and keeps each value
/// shown; once it has shown 100% for a whole frame it ends the loading screen, as the movie's
/// end-loading command does after its last frame. Owned by the menu manager; main thread only.
class MenuLoading : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_Loading";

    MenuLoading() : MenuBase(NAME) {}

    /// A new showing starts with no progress shown.
    void Show() override;
    /// "onProgress": shows the running level's progress; other functions do nothing.
    void InvokeASCallback(const char* function) override;
    /// At the second update that finds 100% shown, ends the running level's loading screen.
    void Update() override;

    /// The progress values shown since the menu was last shown, in order.
    const std::vector<std::int32_t>& GetShownProgress() const { return m_shown; }

private:
    std::vector<std::int32_t> m_shown;
    /// 100% has been shown for one update.
    bool m_fullShown = false;
};
