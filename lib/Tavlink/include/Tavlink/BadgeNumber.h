#pragma once

#include <string>

/// The counter drawn on a portal tab: nothing for 0, else a red or blue plate whose width grows
/// with the number of digits, with the count on it. Main thread only.
class BadgeNumber
{
public:
    /// Sets the count and redraws.
    void drawWithCount(int count) { m_count = count; }
    void setBRed(bool red) { m_bRed = red; }
    void setTopRightX(int xPt) { m_topRightX = xPt; }
    /// The tab (index 0-3) whose action a touch on the badge fires.
    void setOnButton(int tab) { m_onButton = tab; }

    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] bool bRed() const { return m_bRed; }
    [[nodiscard]] int topRightX() const { return m_topRightX; }
    [[nodiscard]] int onButton() const { return m_onButton; }
    /// The plate image drawn: "badge1.png" for 1-9, "badge2.png" for 10-99, "badge3.png" from
    /// 100 ("_blue" before ".png" when not red); "" when nothing is drawn (0 or below).
    [[nodiscard]] std::string imageName() const;
    /// The text drawn on the plate ("" when nothing is drawn).
    [[nodiscard]] std::string text() const;

private:
    int m_count = 0;
    int m_topRightX = 0;
    int m_onButton = -1;
    bool m_bRed = false;
};
