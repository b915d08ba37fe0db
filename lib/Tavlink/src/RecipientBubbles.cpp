#include "Tavlink/RecipientBubbles.h"

#include <algorithm>

namespace
{

constexpr int START_X_PT = 40;
constexpr int START_Y_PT = 6;
constexpr int NEW_ROW_X_PT = 8;
constexpr int BUBBLE_GAP_PT = 5;
constexpr int BUBBLE_PADDING_PT = 20;
/// The estimate's width of one character of the system font of size 17.
constexpr int CHARACTER_WIDTH_PT = 9;

}  // namespace

RecipientBoxRules MailRecipientBox()
{
    return RecipientBoxRules{};
}

RecipientBoxRules MessageRecipientBox()
{
    RecipientBoxRules rules;
    rules.measureWithinPt = 320;
    rules.wrapBeyondPt = 292;
    rules.startHeightPt = 41;
    rules.grownHeightPt = 71;
    rules.scrollBeyondPt = 71;
    rules.contentBelowPt = 30;
    rules.addButtonFollowsRows = true;
    return rules;
}

int TavlinkTextWidthPt(std::string_view text)
{
    // One width per character: UTF-8 continuation bytes add nothing.
    const auto characters =
        std::count_if(text.begin(), text.end(),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return static_cast<int>(std::min<std::ptrdiff_t>(characters, 10000)) * CHARACTER_WIDTH_PT;
}

RecipientBubbles::RecipientBubbles(RecipientBoxRules rules) : m_rules(rules)
{
    Clear();
}

void RecipientBubbles::Clear()
{
    m_bubbles.clear();
    m_cursorX = START_X_PT;
    m_cursorY = START_Y_PT;
    m_boxHeight = m_rules.startHeightPt;
    m_contentHeight = m_boxHeight;
    m_scrollEnabled = false;
}

void RecipientBubbles::Add(std::string text)
{
    const int measured = std::min(TavlinkTextWidthPt(text), m_rules.measureWithinPt);
    Bubble bubble{std::move(text), {0, 0, 0, BUBBLE_HEIGHT_PT}};
    bubble.frame.w = std::min(measured + BUBBLE_PADDING_PT, MAX_BUBBLE_WIDTH_PT);
    m_bubbles.push_back(std::move(bubble));
    Place(m_bubbles.back());
}

void RecipientBubbles::RemoveAt(std::size_t index)
{
    if (index < m_bubbles.size())
    {
        m_bubbles.erase(m_bubbles.begin() + static_cast<std::ptrdiff_t>(index));
        LayOut();
    }
}

void RecipientBubbles::LayOut()
{
    std::vector<Bubble> bubbles = std::move(m_bubbles);
    Clear();
    m_bubbles = std::move(bubbles);
    for (Bubble& bubble : m_bubbles)
    {
        Place(bubble);
    }
}

void RecipientBubbles::Place(Bubble& bubble)
{
    if (Wraps(bubble.frame.w))
    {
        m_cursorX = NEW_ROW_X_PT;
        m_cursorY += ROW_STEP_PT;
    }
    bubble.frame.x = m_cursorX;
    bubble.frame.y = m_cursorY;
    m_cursorX += bubble.frame.w + BUBBLE_GAP_PT;
    if (m_cursorY + ROW_STEP_PT > m_boxHeight)
    {
        m_scrollEnabled = m_scrollEnabled || m_cursorY + ROW_STEP_PT > m_rules.scrollBeyondPt;
        m_contentHeight = m_cursorY + m_rules.contentBelowPt;
        m_boxHeight = m_rules.grownHeightPt;
    }
}

PortalRect RecipientBubbles::addButton() const
{
    return {296, m_rules.addButtonFollowsRows ? m_cursorY : START_Y_PT, 25, 25};
}

PortalRect RecipientBubbles::addButtonTouchArea() const
{
    return {288, (m_rules.addButtonFollowsRows ? m_cursorY : START_Y_PT) - 7, 40, 40};
}
