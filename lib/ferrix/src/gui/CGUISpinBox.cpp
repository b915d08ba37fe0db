// The spin box keeps no value of its own: every operation reads the edit box's text afresh.
// Clamping happens once per call: a bound that the format cannot show exactly may read back
// just outside the range, and clamping again would never settle.
#include "gui/CGUISpinBox.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Printer.h"
#include "gui/GUIEventPost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ferrix::gui
{

using core::f32;
using core::s32;

namespace
{

constexpr s32 DEFAULT_BUTTON_WIDTH_PX = 16;
/// A formatted value is cut to this many characters.
constexpr std::size_t MAX_TEXT_LENGTH = 99;
/// More places than a float has digits only pads with zeros; the cap keeps every formatted
/// value well inside MAX_TEXT_LENGTH.
constexpr s32 MAX_DECIMAL_PLACES = 30;
/// Digits of a fraction that take part in the value; p(k) = 10^-k for k up to 15.
constexpr std::size_t FRACTION_DIGITS = 15;
constexpr std::array<double, FRACTION_DIGITS + 1> FRACTION_FACTORS = {
    0.0,  1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
    1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
/// An exponent beyond this already gives infinity or zero.
constexpr double MAX_EXPONENT = 400.0;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

f32 readSpinBoxNumber(const char* text)
{
    const char* p = text != nullptr ? text : "";
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Accumulated in double precision, so a long integer part loses precision rather than
    // wrapping around.
    double value = 0.0;
    for (; isDigit(*p); ++p)
        value = value * 10.0 + (*p - '0');
    if (*p == '.')
    {
        ++p;
        core::u64 fraction = 0;
        std::size_t digits = 0;
        for (; isDigit(*p); ++p)
        {
            if (digits < FRACTION_DIGITS)
            {
                fraction = fraction * 10 + static_cast<core::u64>(*p - '0');
                ++digits;
            }
        }
        value += static_cast<double>(fraction) * FRACTION_FACTORS[digits];
        if (*p == 'e')
        {
            ++p;
            const bool negativeExponent = *p == '-';
            if (negativeExponent)
                ++p;
            double exponent = 0.0;
            for (; isDigit(*p); ++p)
                exponent = std::min(MAX_EXPONENT, exponent * 10.0 + (*p - '0'));
            value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
        }
    }
    return static_cast<f32>(negative ? -value : value);
}

// ---- Construction ----

CGUISpinBox::CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent,
                         s32 id, const core::rect<s32>& rectangle)
    : IGUISpinBox(EGUIET_SPIN_BOX, environment, parent, id, rectangle),
      m_rangeMin(std::numeric_limits<f32>::lowest()),
      m_rangeMax(std::numeric_limits<f32>::max())
{
    const s32 w = rectangle.getWidth();
    const s32 h = rectangle.getHeight();
    IGUISkin* skin = environment->getSkin();
    const s32 bw = skin != nullptr ? skin->getSize(EGDS_SCROLLBAR_SIZE) : DEFAULT_BUTTON_WIDTH_PX;
    IGUISpriteBank* bank = skin != nullptr ? skin->getSpriteBank() : nullptr;

    m_spinDownButton = environment->addButton({w - bw, h / 2 + 1, w, h}, this, -1);
    m_spinDownButton->setSubElement(true);
    m_spinDownButton->setTabStop(false);
    m_spinDownButton->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight,
                                   EGUI_ALIGNMENT::center, EGUI_ALIGNMENT::lowerRight);
    m_spinUpButton = environment->addButton({w - bw, 0, w, h / 2}, this, -1);
    m_spinUpButton->setSubElement(true);
    m_spinUpButton->setTabStop(false);
    m_spinUpButton->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight,
                                 EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::center);
    if (bank != nullptr)
    {
        const video::SColor symbol = skin->getColor(EGDC_WINDOW_SYMBOL);
        const auto icon = [skin](EGUI_DEFAULT_ICON which)
        { return static_cast<s32>(skin->getIcon(which)); };
        for (IGUIButton* button : {m_spinDownButton.get(), m_spinUpButton.get()})
            button->setSpriteBank(bank);
        for (const EGUI_BUTTON_STATE state : {EGBS_BUTTON_UP, EGBS_BUTTON_DOWN})
        {
            m_spinDownButton->setSprite(state, icon(EGDI_SMALL_CURSOR_DOWN), symbol);
            m_spinUpButton->setSprite(state, icon(EGDI_SMALL_CURSOR_UP), symbol);
        }
    }
    else
    {
        m_spinDownButton->setText(L"-");
        m_spinUpButton->setText(L"+");
    }
    m_editBox = environment->addEditBox(text, {0, 0, w - bw - 1, h}, true, this, -1);
    m_editBox->setSubElement(true);
    m_editBox->setAlignment(EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight,
                            EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight);
}

CGUISpinBox::~CGUISpinBox() = default;

// ---- Value ----

IGUIEditBox* CGUISpinBox::getEditBox() const
{
    return m_editBox.get();
}

void CGUISpinBox::showValue(f32 value)
{
    char buffer[MAX_TEXT_LENGTH + 1] = "";
    // snprintf cuts the value at the buffer's end; the format holds one float conversion.
    (void)std::snprintf(buffer, sizeof(buffer), m_formatString.c_str(), static_cast<double>(value));
    wchar_t wide[MAX_TEXT_LENGTH + 1] = L"";
    for (std::size_t i = 0; i <= MAX_TEXT_LENGTH; ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(buffer[i]));
    m_editBox->setText(wide);
}

void CGUISpinBox::setValue(f32 value)
{
    showValue(value);
    verifyValueRange();
}

f32 CGUISpinBox::getValue() const
{
    const wchar_t* text = m_editBox->getText();
    if (text == nullptr)
        return 0.0f;
    core::stringc narrow;
    for (; *text != 0; ++text)
        narrow.push_back(static_cast<char>(*text & 0xFF));
    return readSpinBoxNumber(narrow.c_str());
}

void CGUISpinBox::setRange(f32 min, f32 max)
{
    m_rangeMin = min;
    m_rangeMax = max;
    verifyValueRange();
}

void CGUISpinBox::verifyValueRange()
{
    const f32 value = getValue();
    if (value < m_rangeMin)
        showValue(m_rangeMin);
    else if (value > m_rangeMax)
        showValue(m_rangeMax);
}

void CGUISpinBox::setDecimalPlaces(s32 places)
{
    m_decimalPlaces = std::clamp(places, -1, MAX_DECIMAL_PLACES);
    m_formatString = "%f";
    if (m_decimalPlaces != -1)
        m_formatString = "%." + std::to_string(m_decimalPlaces) + "f";
    setValue(getValue());
}

void CGUISpinBox::setText(const wchar_t* text)
{
    m_editBox->setText(text);
    setValue(getValue());
}

const wchar_t* CGUISpinBox::getText() const
{
    return m_editBox->getText();
}

// ---- Events ----

bool CGUISpinBox::onEvent(const SEvent& event)
{
    if (IsEnabled && event.EventType == EET_GUI_EVENT)
    {
        const EGUI_EVENT_KIND kind = event.GUIEvent.Kind;
        const IGUIElement* caller = event.GUIEvent.Caller;
        bool changed = false;
        if (kind == EGUI_EVENT_KIND::buttonClicked && caller == m_spinUpButton.get())
        {
            setValue(getValue() + m_stepSize);
            changed = true;
        }
        else if (kind == EGUI_EVENT_KIND::buttonClicked && caller == m_spinDownButton.get())
        {
            setValue(getValue() - m_stepSize);
            changed = true;
        }
        else if (kind == EGUI_EVENT_KIND::editBoxEnter && caller == m_editBox.get())
        {
            verifyValueRange();
            changed = true;
        }
        if (changed)
        {
            (void)postToParent(this, EGUI_EVENT_KIND::spinBoxChanged);
            return true;
        }
    }
    return IGUISpinBox::onEvent(event);
}

// ---- Attributes ----

void CGUISpinBox::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* options) const
{
    IGUISpinBox::serializeAttributes(out, options);
    out->addFloat("Min", getMin());
    out->addFloat("Max", getMax());
    out->addFloat("Step", getStepSize());
    out->addInt("DecimalPlaces", m_decimalPlaces);
}

void CGUISpinBox::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* options)
{
    IGUISpinBox::deserializeAttributes(in, options);
    setRange(in->getFloat("Min"), in->getFloat("Max"));
    setStepSize(in->getFloat("Step"));
    const s32 places = in->getInt("DecimalPlaces");
    if (places < -1 || places > MAX_DECIMAL_PLACES)
        os::Printer::log("Spin box decimal places out of range; cut", "DecimalPlaces", ELL_WARNING);
    setDecimalPlaces(places);
}

}  // namespace ferrix::gui
