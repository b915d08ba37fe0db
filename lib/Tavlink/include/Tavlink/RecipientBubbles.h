#pragma once

#include "Tavlink/TrophyUnlockPopup.h"

#include <string>
#include <string_view>
#include <vector>

/// How a composer's recipients box lays its bubbles out.
struct RecipientBoxRules
{
    /// Text is measured within this width, in points.
    int measureWithinPt = 290;
    /// A bubble that would end beyond this x starts a new row.
    int wrapBeyondPt = 294;
    /// The box's height until the bubbles' rows need more, and its height from then on.
    int startHeightPt = 65;
    int grownHeightPt = 65;
    /// The box scrolls once the bubbles' rows end below this.
    int scrollBeyondPt = 65;
    /// The scrolled content's height below the last row's top.
    int contentBelowPt = 60;
    /// The add button follows the last row (else it stays on the first).
    bool addButtonFollowsRows = false;
};

/// The mail and message composers' recipients box rules.
[[nodiscard]] RecipientBoxRules MailRecipientBox();
[[nodiscard]] RecipientBoxRules MessageRecipientBox();

/// The width of text in the system font of size 17, in points (an estimate from its characters:
/// the desktop has no such font).
[[nodiscard]] int TavlinkTextWidthPt(std::string_view text);

/// A composer's recipients shown as a flowing row of coloured bubbles, one per recipient, with
/// the add button after them. Main thread only.
class RecipientBubbles
{
public:
    struct Bubble
    {
        std::string text;
        PortalRect frame;
    };

    static constexpr int BUBBLE_HEIGHT_PT = 25;
    static constexpr int ROW_STEP_PT = 30;
    static constexpr int MAX_BUBBLE_WIDTH_PT = 290;

    explicit RecipientBubbles(RecipientBoxRules rules);

    /// Appends a bubble showing text and lays it out.
    void Add(std::string text);
    /// Removes bubble index (nothing outside the list) and lays out again.
    void RemoveAt(std::size_t index);
    /// Removes every bubble; the box returns to its start.
    void Clear();
    /// Lays every bubble out from the start.
    void LayOut();

    [[nodiscard]] const std::vector<Bubble>& bubbles() const { return m_bubbles; }
    /// Where the next bubble (or a typed address) goes.
    [[nodiscard]] int cursorX() const { return m_cursorX; }
    [[nodiscard]] int cursorY() const { return m_cursorY; }
    [[nodiscard]] PortalRect box() const { return {0, 0, 320, m_boxHeight}; }
    [[nodiscard]] bool scrollEnabled() const { return m_scrollEnabled; }
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    [[nodiscard]] PortalRect addButton() const;
    [[nodiscard]] PortalRect addButtonTouchArea() const;
    /// Whether something width wide placed at the cursor would pass the wrap limit (it then
    /// starts a new row at x 8).
    [[nodiscard]] bool Wraps(int width) const { return m_cursorX + width > m_rules.wrapBeyondPt; }

private:
    void Place(Bubble& bubble);

    RecipientBoxRules m_rules;
    std::vector<Bubble> m_bubbles;
    int m_cursorX = 0;
    int m_cursorY = 0;
    int m_boxHeight = 0;
    int m_contentHeight = 0;
    bool m_scrollEnabled = false;
};
