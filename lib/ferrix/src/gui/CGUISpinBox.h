#pragma once

#include "ferrix/gui/IGUISpinBox.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::gui
{

class IGUIButton;

/// The spin box: an edit box holding the value as text and two buttons at its right that add
/// or subtract the step. The value is read back from the text every time it is needed.
class CGUISpinBox : public IGUISpinBox
{
public:
    /// text may be null; it is shown as given (neither formatted nor checked).
    CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent,
                core::s32 id, const core::rect<core::s32>& rectangle);
    ~CGUISpinBox() override;

    bool onEvent(const SEvent& event) override;
    /// Shows text reformatted and within the range.
    void setText(const wchar_t* text) override;
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    IGUIEditBox* getEditBox() const override;
    void setValue(core::f32 value) override;
    core::f32 getValue() const override;
    void setRange(core::f32 min, core::f32 max) override;
    core::f32 getMin() const override { return m_rangeMin; }
    core::f32 getMax() const override { return m_rangeMax; }
    void setStepSize(core::f32 step) override { m_stepSize = step; }
    void setDecimalPlaces(core::s32 places) override;
    core::f32 getStepSize() const override { return m_stepSize; }
    /// Brings a value outside the range to the nearer bound, once.
    virtual void verifyValueRange();

    IGUIButton* getUpButton() const { return m_spinUpButton.get(); }
    IGUIButton* getDownButton() const { return m_spinDownButton.get(); }

private:
    /// Shows value in the current format without a range check.
    void showValue(core::f32 value);

    boost::intrusive_ptr<IGUIEditBox> m_editBox;
    boost::intrusive_ptr<IGUIButton> m_spinUpButton;
    boost::intrusive_ptr<IGUIButton> m_spinDownButton;
    core::f32 m_stepSize = 1.0f;
    core::f32 m_rangeMin;
    core::f32 m_rangeMax;
    /// printf format of a value, built from the decimal places.
    core::stringc m_formatString = "%f";
    core::s32 m_decimalPlaces = -1;
};

/// The number at the start of an 8-bit text: an optional "-", digits, and after a "." up to 15
/// further digits (later ones are skipped) and an optional exponent "e", "-" and digits.
/// Reading stops at the first character that does not fit; no number reads as 0.
core::f32 readSpinBoxNumber(const char* text);

}  // namespace ferrix::gui
