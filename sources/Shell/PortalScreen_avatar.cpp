// The avatar chooser's picker over the portal: the picture folder's pictures by name, one a
// row, under a title bar naming the folder. A tap on a row picks that picture; Cancel (or
// Escape) closes the picker without a choice.
#include "Shell/PortalScreen.h"
#include "Shell/PortalScreenLayout.h"

#include "Tavlink/ChooseAvatarViewController.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/tavlinkViewController.h"

#include <algorithm>
#include <filesystem>

using PortalLayout::Inside;

namespace
{

constexpr int TITLE_PT = 17;
constexpr int NAME_PT = 17;

}  // namespace

int PortalScreen::AvatarListHeightPt() const
{
    const ChooseAvatarViewController* chooser = m_portal.avatarViewController();
    return chooser == nullptr
               ? 0
               : static_cast<int>(chooser->pictures().size()) * PortalLayout::LIST_ROW_PT;
}

void PortalScreen::DrawAvatarPicker()
{
    const ChooseAvatarViewController& chooser = *m_portal.avatarViewController();
    m_canvas.Fill(PortalLayout::WHOLE, PortalColours::WHITE);
    m_canvas.Fill(PortalLayout::MAIL_BAR, PortalColours::BAR);
    const std::string title = std::filesystem::path(chooser.libraryFolder()).filename().string();
    m_canvas.Write(title, {80, 0, 160, 50},
                   {.sizePt = TITLE_PT,
                    .bold = true,
                    .colour = PortalColours::WHITE,
                    .centred = true,
                    .shrinkToFit = true});
    DrawButton(PortalLayout::MAIL_BAR_LEFT, TavlinkText(TXT_TAVLINK_CANCEL, m_portal.language()),
               true);
    const PortalRect list = PortalLayout::AVATAR_LIST;
    m_pickerScroll = std::clamp(m_pickerScroll, 0, std::max(0, AvatarListHeightPt() - list.h));
    m_canvas.SetClip(list);
    const std::vector<std::string>& pictures = chooser.pictures();
    for (std::size_t row = 0; row < pictures.size(); ++row)
    {
        const int top = list.y + static_cast<int>(row) * PortalLayout::LIST_ROW_PT - m_pickerScroll;
        if (top + PortalLayout::LIST_ROW_PT < list.y || top >= list.y + list.h)
        {
            continue;
        }
        m_canvas.Write(pictures[row], {10, top, 300, PortalLayout::LIST_ROW_PT},
                       {.sizePt = NAME_PT, .colour = PortalColours::TEXT, .shrinkToFit = true});
        m_canvas.Fill({0, top + PortalLayout::LIST_ROW_PT - 1, 320, 1}, PortalColours::LINE);
    }
    m_canvas.ClearClip();
}

void PortalScreen::TapAvatarPicker(int xPt, int yPt)
{
    ChooseAvatarViewController& chooser = *m_portal.avatarViewController();
    if (Inside(PortalLayout::MAIL_BAR_LEFT, xPt, yPt))
    {
        chooser.cancel();
        return;
    }
    if (!Inside(PortalLayout::AVATAR_LIST, xPt, yPt))
    {
        return;
    }
    const int row =
        (yPt - PortalLayout::AVATAR_LIST.y + m_pickerScroll) / PortalLayout::LIST_ROW_PT;
    if (row >= 0 && static_cast<std::size_t>(row) < chooser.pictures().size())
    {
        chooser.choosePicture(static_cast<std::size_t>(row));
    }
}
