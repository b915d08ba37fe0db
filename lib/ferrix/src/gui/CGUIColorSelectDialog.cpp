#include "gui/CGUIColorSelectDialog.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "gui/GUIColorRing.h"
#include "gui/GUIEventPost.h"
#include "gui/GUISkinCheck.h"

#include <string>

namespace ferrix::gui
{

using core::rect;
using core::s32;

namespace
{

constexpr s32 WIDTH_PX = 350;
constexpr s32 HEIGHT_PX = 300;
constexpr s32 RING_SIZE_PX = 128;
constexpr const char* RING_TEXTURE_NAME = "#colorring";

/// One value row: label, edit box text, unit, place in the dialog and value range.
struct SRowTemplate
{
    const wchar_t* label;
    const wchar_t* initial;
    const wchar_t* unit;
    s32 x;
    s32 y;
    s32 minimum;
    s32 maximum;
};

constexpr SRowTemplate Template[] = {
    {L"A:", L"0", nullptr, 20, 165, 0, 255},    {L"R:", L"0", nullptr, 20, 205, 0, 255},
    {L"G:", L"0", nullptr, 20, 230, 0, 255},    {L"B:", L"0", nullptr, 20, 255, 0, 255},
    {L"H:", L"0", L"\u00b0", 180, 205, 0, 360}, {L"S:", L"0", L"%", 180, 230, 0, 100},
    {L"L:", L"0", L"%", 180, 255, 0, 100},
};

}  // namespace

CGUIColorSelectDialog::CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment,
                                             IGUIElement* parent, s32 id)
    : IGUIColorSelectDialog(EGUIET_COLOR_SELECT_DIALOG, environment, parent, id,
                            centredIn(parent, WIDTH_PX, HEIGHT_PX))
{
    setText(title);
    m_buttons.add(environment, this, WIDTH_PX);

    video::IVideoDriver* driver = environment->getVideoDriver();
    video::CTextureManager* textures = driver != nullptr ? driver->getTextureManager() : nullptr;
    if (textures != nullptr)
    {
        const core::u16 ringId = textures->getId(RING_TEXTURE_NAME);
        if (ringId != video::CTextureManager::INVALID_ID)
            m_ringTexture = textures->get(ringId);
        else
            buildColorRing({RING_SIZE_PX, RING_SIZE_PX}, 1);
    }
    m_ringImage = environment->addImage(m_ringTexture, {20, 20}, true, this, -1, nullptr);
    m_ringImage->setSubElement(true);

    for (const SRowTemplate& row : Template)
    {
        const s32 x = row.x, y = row.y;
        if (row.label != nullptr)
            environment
                ->addStaticText(row.label, rect<s32>(x, y, x + 15, y + 20), false, false, this, -1,
                                false)
                ->setSubElement(true);
        if (row.unit != nullptr)
            environment
                ->addStaticText(row.unit, rect<s32>(x + 52, y, x + 67, y + 20), false, false, this,
                                -1, false)
                ->setSubElement(true);
        SBatteryItem item;
        item.Edit = environment->addEditBox(row.initial, rect<s32>(x + 15, y, x + 50, y + 20), true,
                                            this, -1);
        item.Edit->setSubElement(true);
        item.Scrollbar =
            environment->addScrollBar(true, rect<s32>(x + 70, y + 4, x + 130, y + 16), this, -1);
        item.Scrollbar->setSubElement(true);
        item.Scrollbar->setMax(row.maximum - row.minimum);
        item.Scrollbar->setSmallStep(1);
        item.minimum = row.minimum;
        m_battery.push_back(item);
    }
    (void)bringToFront(m_buttons.cancel.get());
    (void)bringToFront(m_buttons.ok.get());
}

CGUIColorSelectDialog::~CGUIColorSelectDialog() = default;

void CGUIColorSelectDialog::buildColorRing(core::dimension2d<s32> size, s32 supersampling)
{
    video::IVideoDriver* driver = Environment->getVideoDriver();
    const boost::intrusive_ptr<video::CImage> image = buildColorRingImage(size, supersampling);
    if (driver == nullptr || !image)
        return;
    const bool mipmaps = (driver->getOptions() & video::EDO_TEXTURE_OPTION) != 0;
    driver->setOption(video::EDO_TEXTURE_OPTION, false);
    m_ringTexture =
        driver->getTextureManager()->addTexture(RING_TEXTURE_NAME, image, true, video::ETL_LINEAR);
    driver->setOption(video::EDO_TEXTURE_OPTION, mipmaps);
}

void CGUIColorSelectDialog::showBarValue(const IGUIElement* bar)
{
    for (const SBatteryItem& item : m_battery)
    {
        if (item.Scrollbar.get() == bar)
        {
            const std::wstring value = std::to_wstring(item.Scrollbar->getPos() + item.minimum);
            item.Edit->setText(value.c_str());
            return;
        }
    }
}

bool CGUIColorSelectDialog::onEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT)
    {
        switch (event.GUIEvent.Kind)
        {
            case EGUI_EVENT_KIND::buttonClicked:
            {
                const s32 answer = m_buttons.answerOf(event.GUIEvent.Caller);
                if (answer < 0)
                    break;
                (void)postToParent(this, static_cast<EGUI_EVENT_KIND>(answer));
                // The parent's reference may be the last one; this call still runs here.
                const boost::intrusive_ptr<IGUIElement> keep(this);
                remove();
                return true;
            }
            case EGUI_EVENT_KIND::scrollBarChanged:
                showBarValue(event.GUIEvent.Caller);
                return true;
            case EGUI_EVENT_KIND::focusLost:
                m_drag.stop();
                break;
            default:
                break;
        }
    }
    else if (m_drag.onMouse(*this, Environment, event, true))
        return true;
    return IGUIElement::onEvent(event);
}

void CGUIColorSelectDialog::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    drawDialogFrame(*this, *skin, Text.c_str());
    IGUIElement::draw();
}

}  // namespace ferrix::gui
