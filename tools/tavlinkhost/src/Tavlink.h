#pragma once

#include "Tavlink/TrophyUnlockPopup.h"
#include "ferrix/IEventReceiver.h"
#include "ferrix/video/SColor.h"

#include <array>

class tavlinkViewController;

namespace ferrix
{
namespace gui
{
class CGUIEnvironment;
class IGUIButton;
class IGUIEditBox;
}  // namespace gui
namespace video
{
class C2DDriver;
}  // namespace video
}  // namespace ferrix

/// The portal's test host: for each of the eight portal languages a button that opens the
/// portal, one that opens the leaderboard view and one that opens the achievements view, and a
/// field with a button that announces a trophy in the unlock banner. Drawn with the engine's
/// GUI; it receives the GUI's button clicks as the device's event receiver. Main thread only.
class Tavlink : public ferrix::IEventReceiver
{
public:
    /// The view's side, in points.
    static constexpr int VIEW_SIZE_PT = 480;
    static constexpr int LANGUAGE_COUNT = 8;
    static constexpr int BUTTON_PT = 40;
    /// The y of the portal, leaderboard and achievements rows.
    static constexpr int PORTAL_ROW_Y_PT = 60;
    static constexpr int LEADERBOARD_ROW_Y_PT = 150;
    static constexpr int ACHIEVEMENTS_ROW_Y_PT = 240;
    /// The trophy field and its colour (the digits are white).
    static constexpr PortalRect TROPHY_FIELD = {5, 280, 90, 40};
    static constexpr ferrix::video::SColor FIELD_COLOUR{255, 96, 125, 139};

    /// gui and portal are not owned and must outlive the host.
    Tavlink(ferrix::gui::CGUIEnvironment& gui, tavlinkViewController& portal);

    /// Builds the captions, the three rows of buttons, the trophy field and its button; signs
    /// in to Game Center, sets the portal's language to English and hosts the unlock banner.
    void loadView();

    /// The buttons' actions: column is the language.
    void startTAVLINKViewController(int column);
    void startLeaderboardController(int column);
    void startAchievementsController(int column);
    /// Announces the trophy whose number is in the field (nothing for a field without one).
    void ShowUnlock();

    /// The GUI's button clicks; true when one of the host's buttons was clicked.
    bool onEvent(const ferrix::SEvent& event) override;
    /// Draws the unlock banner and a line naming the open view over the GUI (inside a 2D frame).
    void Draw(ferrix::video::C2DDriver& driver);

    [[nodiscard]] const PopupHostView& bannerView() const { return m_bannerView; }
    /// The trophy field (not owned; null before loadView).
    [[nodiscard]] ferrix::gui::IGUIEditBox* trophyField() const { return trophyTextView; }

private:
    ferrix::gui::CGUIEnvironment& m_gui;
    tavlinkViewController& m_portal;
    std::array<ferrix::gui::IGUIButton*, LANGUAGE_COUNT> lang_buttons{};
    std::array<ferrix::gui::IGUIButton*, LANGUAGE_COUNT> lang_buttons_leaderboard{};
    std::array<ferrix::gui::IGUIButton*, LANGUAGE_COUNT> lang_buttons_trophies{};
    ferrix::gui::IGUIButton* unlockTrophie = nullptr;
    ferrix::gui::IGUIEditBox* trophyTextView = nullptr;
    PopupHostView m_bannerView;
};
